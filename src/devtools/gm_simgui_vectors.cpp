// The vector editors of the table Z: SIMGUISliderXYZW, SIMGUIColorDirect and SIMGUIInputColorHex.

#include "devtools/gm_simgui_internal.h"
#include "devtools/simgui_float_slider.h"
#include "devtools/simgui_input_text.h"
#include "devtools/simgui_objects.h"
#include "devtools/simgui_slider.h"
#include "devtools/simgui_views.h"
#include "display/HsvColor.h"
#include "script/gmThread.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <string>

namespace SIMGUI::script
{

namespace
{

// The letters are appended to the widget name so that each slider gets its own id: "pos" gives
// "posx", "posy", "posz" and "posw".
constexpr char kComponentNames[] = "xyzw";
constexpr int kColorNameChars = 63;

// Pushes a new vector4 of the components.
int PushVector4( gmThread* thread, const float* c )
{
    // Reads four floats, so c must point to at least four. The edit reaches the script through
    // this new object, and callers push it whether or not a slider moved.
    thread->PushUser( gmVector4Alloc( thread, c[0], c[1], c[2], c[3] ) );
    return GM_OK;
}

// Keeps the layout's vertical-flow flag, cleared, until the scope ends.
class FlowSaver
{
public:
    // Only the vertical bit is remembered, not the whole flag word.
    explicit FlowSaver( Layout& layout )
        : m_layout( layout ), m_vertical( layout.flags & Layout::FLAG_VERTICAL )
    {
        m_layout.flags &= ~unsigned( Layout::FLAG_VERTICAL );
    }
    // A copy would write the saved bit back a second time from its own destructor, so copying is
    // ruled out.
    FlowSaver( const FlowSaver& ) = delete;
    FlowSaver& operator=( const FlowSaver& ) = delete;
    // Replaces just the vertical bit. Other flags changed inside the scope survive, while a
    // vertical flag set there is overwritten by the saved one.
    ~FlowSaver() { m_layout.flags = ( m_layout.flags & ~unsigned( Layout::FLAG_VERTICAL ) ) | m_vertical; }

private:
    // Held by reference, so the layout must outlive the saver.
    Layout& m_layout;
    unsigned m_vertical;
};

} // namespace

// Z.SIMGUISliderXYZW( vec, name, width ): four sliders 0..1 side by side, value display off.
int gmfSliderXYZW( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( thread->GetNumParams() != 2 && thread->GetNumParams() != 3 )
    {
        LogCallError( thread, "expecting 2 or 3 params" );
        return GM_EXCEPTION;
    }
    math::v4 vec;
    const char* name = nullptr;
    // Arguments are checked before the layout is fetched, so a bad call leaves flow and slider
    // display untouched.
    if ( !args.vector( 0, "vec", vec ) || !args.string( 1, "name", name ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    // This is the width of one slider, not of the row: 150 gives four sliders of 150, about 600 in
    // all.
    const int width = LooseSize( thread->Param( 2 ), 150 );
    float c[4] = { vec.x, vec.y, vec.z, vec.w };
    {
        const FlowSaver flow( *layout );
        // The switch outlives this call and is turned back on after the loop. A return added in
        // between would leave later sliders without their values.
        display_slider_value( false );
        for ( int i = 0; i < 4; ++i )
        {
            const std::string id = std::string( name ) + kComponentNames[i];
            // The slider edits c[i] in place, in snaps of 0.1. Only the last one carries the
            // label, so the name shows once for the row.
            slider( NameId( *layout, id.c_str() ), c[i], 0.0f, 1.0f, i == 3 ? name : "", width, 0.1f, -1,
                    0.0f );
        }
        display_slider_value( true );
    }
    return PushVector4( thread, c );
}

// Z.SIMGUIColorDirect( colour, name, _width, show_alpha, hsv ): a swatch and 0..255 sliders, then
// the name.
int gmfColorDirect( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( thread->GetNumParams() < 2 || thread->GetNumParams() > 5 )
    {
        LogCallError( thread, "expecting 2 to 5 params" );
        return GM_EXCEPTION;
    }
    math::v4 colour;
    const char* name = nullptr;
    float widthArg = 600.0f;
    if ( !args.vector( 0, "vec", colour ) || !args.string( 1, "name", name ) ||
         ( args.given( 2 ) && !args.number( 2, "_width", widthArg ) ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    const int width = WidgetSize( widthArg );
    // Takes off 20 for the swatch, splits the rest in four and leaves 8 as a gap: 600 gives 580 /
    // 4 - 8 = 137. The split stays at four when the alpha slider is hidden.
    const int sliderWidth = ( width - 20 ) / 4 - 8;
    const bool alpha = args.optInteger( 3, 1 ) != 0;
    float c[4] = { colour.x, colour.y, colour.z, colour.w };
    {
        const FlowSaver flow( *layout );
        // Only the swatch is converted from HSV. The sliders and the returned vector keep the
        // components in the space the script passed in.
        const math::v4 swatch =
            args.optInteger( 4, 0 ) != 0 ? processing::hsv_color( c[0], c[1], c[2], c[3] ).rgba() : colour;
        const float rgb[3] = { swatch.x, swatch.y, swatch.z };
        color_square( NameId( *layout, name ), rgb, name, 20, 20 );
        // Without the alpha slider c[3] is never touched, so w is returned exactly as given.
        for ( int i = 0; i < ( alpha ? 4 : 3 ); ++i )
        {
            const std::string id = std::string( name ) + kComponentNames[i];
            // The component is on the 0..255 scale only while its slider runs: 0.5 is shown as
            // 127.5 and then scaled back.
            c[i] *= 255.0f;
            slider( NameId( *layout, id.c_str() ), c[i], 0.0f, 255.0f, "", sliderWidth, 8.0f, 0, 0.0f );
            c[i] *= 1.0f / 255.0f;
        }
        // The name starts at x = width whether three or four sliders were drawn. The vertical flag
        // is set for the name alone, as the saver restores the earlier one at the end of the
        // scope.
        layout->setCursor( width, layout->cursor_y );
        layout->flags |= Layout::FLAG_VERTICAL;
        static_text( std::string( name ).substr( 0, kColorNameChars ).c_str() );
    }
    return PushVector4( thread, c );
}

// Z.SIMGUIInputColorHex( colour, label, id name, flag ): the colour as eight hex digits.
int gmfInputColorHex( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v4 colour;
    const char* label = nullptr;
    const char* idName = nullptr;
    if ( !args.vector( 0, "vec", colour ) || !args.string( 1, "label", label ) ||
         !args.string( 2, "id", idName ) )
        return GM_EXCEPTION;
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    // The hex field edits components on the 0..255 scale, so 1.0 goes in as 255, or FF. The result
    // is read from scaled and divided back below.
    math::v4 scaled = { colour.x * 255.0f, colour.y * 255.0f, colour.z * 255.0f, colour.w * 255.0f };
    input_color_hex( NameId( *layout, idName ), scaled, label, args.optInteger( 3, 1 ) != 0 );
    const float c[4] = { scaled.x * ( 1.0f / 255.0f ), scaled.y * ( 1.0f / 255.0f ),
                         scaled.z * ( 1.0f / 255.0f ), scaled.w * ( 1.0f / 255.0f ) };
    return PushVector4( thread, c );
}

} // namespace SIMGUI::script
