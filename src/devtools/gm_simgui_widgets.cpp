// The widget functions of the table Z: sliders, check box, text, button, text field, texture
// view and separator.

#include "devtools/gm_simgui_internal.h"
#include "devtools/simgui_float_slider.h"
#include "devtools/simgui_input_text.h"
#include "devtools/simgui_mouse_sliders.h"
#include "devtools/simgui_objects.h"
#include "devtools/simgui_slider.h"
#include "devtools/simgui_views.h"
#include "input/script/KeyboardShortcut.h"
#include "render/TextureBinding.h"
#include "script/gmThread.h"
#include "script/support/ScriptArgs.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace SIMGUI::script
{

namespace
{

// Logs "expecting %d to %d params" (or "expecting %d or %d params" for two counts) unless the
// call passes lo to hi arguments.
bool ParamCount( gmThread* thread, int lo, int hi )
{
    const int count = thread->GetNumParams();
    if ( count >= lo && count <= hi )
        return true;
    // Two neighbouring counts read better with "or": 4 and 5 log "4 or 5", while 4 and 6 log "4 to
    // 6".
    if ( hi == lo + 1 )
        LogCallError( thread, "expecting %d or %d params", lo, hi );
    else
        LogCallError( thread, "expecting %d to %d params", lo, hi );
    return false;
}

// An optional number: fallback when absent, the converted number when given, false after the
// parameter message for any other value.
bool OptNumber( const ScriptArgs& args, int index, const char* name, float fallback, float& value )
{
    // The fallback is stored first, so an absent argument succeeds with value already set. When
    // this returns false the caller must give up the call.
    value = fallback;
    return !args.given( index ) || args.number( index, name, value );
}

} // namespace

// Z.SIMGUISliderFloat( var, limit_lo, limit_hi, name, _width, _snap_step )
int gmfSliderFloat( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( !ParamCount( thread, 4, 6 ) )
        return GM_EXCEPTION;
    float value = 0.0f;
    float lo = 0.0f;
    float hi = 0.0f;
    float snap = 1.0f;
    const char* name = nullptr;
    // The snap step is checked strictly here, so a wrong type ends the call. The width is not in
    // this list; it goes through LooseSize further down, with 600 as its fallback.
    if ( !args.number( 0, "var", value ) || !args.number( 1, "limit_lo", lo ) ||
         !args.number( 2, "limit_hi", hi ) || !args.string( 3, "name", name ) ||
         !OptNumber( args, 5, "_snap_step", 1.0f, snap ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    // The name serves as both id and label, so two sliders in one layout need different names to
    // be told apart.
    slider( NameId( *layout, name ), value, lo, hi, name, LooseSize( thread->Param( 4 ), 600 ), snap, -1,
            0.0f );
    // The value is pushed on each successful call, moved or not, so a script can assign the result
    // straight back to its variable.
    thread->PushFloat( value );
    return GM_OK;
}

// Z.SIMGUISliderInt( value, lo, hi, name, _width, _snap_step ): thumb 1 when the range is narrow
// against the width.
int gmfSliderInt( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( !ParamCount( thread, 4, 6 ) )
        return GM_EXCEPTION;
    const char* name = nullptr;
    float width = 600.0f;
    float snap = 1.0f;
    // Here width and snap step are the strictly checked ones, while the value and its limits are
    // read loosely below, with 0 as the fallback.
    if ( !args.string( 3, "name", name ) || !OptNumber( args, 4, "_width", 600.0f, width ) ||
         !OptNumber( args, 5, "_snap_step", 1.0f, snap ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    int value = LooseInt( thread->Param( 0 ), 0 );
    const int lo = LooseInt( thread->Param( 1 ), 0 );
    const int hi = LooseInt( thread->Param( 2 ), 0 );
    const int pixels = WidgetSize( width );
    // The difference is taken in long long because two int limits can lie further apart than an
    // int can hold. With 600 pixels, 0..100 gives 200 < 600 and so 1; 0..300 gives 600 < 600,
    // which is false, and so 0.
    const int thumb = 2 * std::llabs( static_cast<long long>( hi ) - lo ) < pixels ? 1 : 0;
    slider( NameId( *layout, name ), value, lo, hi, name, pixels, snap, thumb );
    thread->PushInt( value );
    return GM_OK;
}

// Z.SIMGUILogSlider( var, limit_lo, limit_hi, name, width )
int gmfLogSlider( gmThread* thread )
{
    SCRIPT_ARGS;
    // There is no snap step, so the width at index 4 is the last argument allowed.
    if ( !ParamCount( thread, 4, 5 ) )
        return GM_EXCEPTION;
    float value = 0.0f;
    float lo = 0.0f;
    float hi = 0.0f;
    const char* name = nullptr;
    if ( !args.number( 0, "var", value ) || !args.number( 1, "limit_lo", lo ) ||
         !args.number( 2, "limit_hi", hi ) || !args.string( 3, "name", name ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    log_slider( NameId( *layout, name ), value, lo, hi, name, LooseSize( thread->Param( 4 ), 600 ) );
    thread->PushFloat( value );
    return GM_OK;
}

// Z.SIMGUICheckBox( value, name, show_label, shortcut key name ): the new value when toggled,
// else the value as given.
int gmfCheckBox( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    // The name is required even when the label is hidden, because the id is made from it.
    if ( !args.string( 1, "name", name ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    nimbus_input::KeyboardShortcut shortcut;
    const gmVariable& key = thread->Param( 3 );
    // Only a string is parsed as a key name. For any other value the widget gets a null pointer in
    // place of the shortcut.
    if ( key.m_type == GM_STRING )
        shortcut.parse( key.GetCString() );
    bool ticked = LooseInt( thread->Param( 0 ), 0 ) != 0;
    const char* label = args.optInteger( 2, 1 ) != 0 ? name : "";
    // Without a toggle the argument itself goes back, so its type and value survive: a 5 stays 5,
    // and turns into 0 only when the box is unticked.
    if ( check_box( NameId( *layout, name ), ticked, label, key.m_type == GM_STRING ? &shortcut : nullptr ) )
        thread->PushInt( ticked ? 1 : 0 );
    else
        thread->Push( thread->Param( 0 ) );
    return GM_OK;
}

// Z.SIMGUIText( text )
int gmfText( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* text = nullptr;
    if ( !args.string( 0, "text", text ) )
        return GM_EXCEPTION;
    // The layout is only tested for here; static_text is not given it.
    if ( OpenLayout( thread ) == nullptr )
        return GM_EXCEPTION;
    static_text( text );
    return GM_OK;
}

// Z.SIMGUIButton( label, id name, shortcut key name ): 1 when clicked.
int gmfButton( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* label = nullptr;
    if ( !args.string( 0, "label", label ) )
        return GM_EXCEPTION;
    // The label doubles as the id by default. A separate id keeps the button's identity when its
    // label changes, or tells apart two buttons with the same label.
    const char* idName = label;
    if ( args.given( 1 ) && !args.string( 1, "id", idName ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    nimbus_input::KeyboardShortcut shortcut;
    const gmVariable& key = thread->Param( 2 );
    if ( key.m_type == GM_STRING )
        shortcut.parse( key.GetCString() );
    // The shortcut is a local object, so the pointer is good only for the length of this call.
    const bool clicked =
        button( NameId( *layout, idName ), label, key.m_type == GM_STRING ? &shortcut : nullptr );
    thread->PushInt( clicked ? 1 : 0 );
    return GM_OK;
}

// Z.SIMGUIInputText( text, name, write_back, numeric, width, hide_label ): the field's text.
int gmfInputText( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* text = nullptr;
    const char* name = nullptr;
    if ( !args.string( 0, "text", text ) || !args.string( 1, "name", name ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    const size_t length = std::strlen( text );
    // Leaves room for 256 more characters and the terminator: "abc" gets 260 bytes. The zero fill
    // matters because the copy below leaves out the terminating null.
    std::vector<char> buffer( length + 257, '\0' );
    std::memcpy( buffer.data(), text, length );
    const InputTextFlags kind = args.optInteger( 3, 0 ) != 0 ? INPUT_TEXT_NUMERIC : INPUT_TEXT_ANY;
    // The field edits the buffer in place and is told its full size, terminator included.
    input_text( NameId( *layout, name ), buffer.data(), int( buffer.size() ), name,
                args.optInteger( 2, 0 ) != 0, kind, WidgetSize( float( args.optInteger( 4, 400 ) ) ),
                args.optInteger( 5, 0 ) != 0, false );
    // The script string has to be made here, because the buffer is freed when the function
    // returns.
    thread->PushNewString( buffer.data() );
    return GM_OK;
}

// Z.SIMGUITexture( texture, width, height, flag )
int gmfTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    zon::Texture2DObject* texture = args.object<zon::Texture2DObject>( 0, "texture", "zon::Texture2DObject" );
    // The texture is checked first, so a wrong object ends the call before the layout is asked
    // for.
    if ( texture == nullptr || OpenLayout( thread ) == nullptr )
        return GM_EXCEPTION;
    // The handle holds the texture for the duration of the call. Width and height are read
    // loosely, with 0 as their fallback.
    static_texture( common::StrongHandle<zon::TextureObject>( texture ), LooseSize( thread->Param( 1 ), 0 ),
                    LooseSize( thread->Param( 2 ), 0 ), args.optInteger( 3, 0 ) != 0 );
    return GM_OK;
}

int gmfSeparator( gmThread* thread )
{
    if ( OpenLayout( thread ) == nullptr )
        return GM_EXCEPTION;
    separator();
    return GM_OK;
}

int gmfClearFocus( gmThread* )
{
    // Works without a layout, so a script can call it outside any window.
    clear_focus();
    return GM_OK;
}

int gmfRequestFocusHere( gmThread* thread )
{
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    // The request is made on the layout itself, so unlike gmfClearFocus this call fails when there
    // is none.
    layout->focusItemFocusRequest( -1 );
    return GM_OK;
}

} // namespace SIMGUI::script
