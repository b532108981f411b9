/*
 * Draws text, buttons and check boxes and reports their clicks within the same call. Each widget
 * measures its text, gets a box from widget_box(), draws, and advances the layout cursor by its
 * size plus a gap. A click spans frames through the shared s_active: the press stores the widget's
 * identity there and the release clears it. The forms taking x and y wrap the plain ones in
 * PushCursor() and PopCursor().
 */
#include "devtools/simgui_objects.h"

#include "devtools/simgui_layout.h"
#include "devtools/simgui_widget.h"
#include "input/state/Keyboard.h"

#include <cstdarg>
#include <cstdio>

namespace SIMGUI
{

namespace
{
constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;
constexpr int kKeyAlt = 0x12;
constexpr int kCheckSize = 20;

const char* OrEmpty( const char* text )
{
    return text != nullptr ? text : "";
}
} // namespace

void static_text( const char* text )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return;
    int w = 0, h = 0;
    layout->font.get_size( w, h, OrEmpty( text ) );
    const Box box = widget_box( *layout, w, h );
    queue_text( *layout, box.x0 + 2, box.y0 + 2, text );
    layout->advance( w + 10, h + 8 );
}

void static_text( const std::string& text )
{
    static_text( text.c_str() );
}

void static_text( int x, int y, const char* text )
{
    // Tested before the push, so the cursor is never pushed without an open layout.
    if ( Layout::GetCurrent() == nullptr )
        return;
    Layout::PushCursor( x, y );
    static_text( text );
    Layout::PopCursor();
}

void static_text( int x, int y, const std::string& text )
{
    static_text( x, y, text.c_str() );
}

void static_text_printf( const char* format, ... )
{
    char buffer[1024];
    va_list args;
    va_start( args, format );
    std::vsnprintf( buffer, sizeof( buffer ), OrEmpty( format ), args );
    va_end( args );
    // The finished text goes on as plain text, so a percent sign in it is not read as a format
    // again.
    static_text( buffer );
}

bool keyboard_shortcut_press( const nimbus_input::KeyboardShortcut* shortcut )
{
    if ( shortcut == nullptr || ( shortcut->key == 0 && shortcut->modifiers == 0 ) )
        return false;
    // Modifiers need only be down, while the key itself must have been pressed this frame, so
    // holding the combination does not repeat it. Modifiers the shortcut does not ask for are
    // ignored: one for a key alone also fires with Control held.
    const framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
    const bool locked = is_keyboard_read_locked();
    if ( ( shortcut->modifiers & kShortcutControl ) && ( !keyboard.key( kKeyControl ).down || locked ) )
        return false;
    if ( ( shortcut->modifiers & kShortcutShift ) && ( !keyboard.key( kKeyShift ).down || locked ) )
        return false;
    if ( ( shortcut->modifiers & kShortcutAlt ) && !keyboard.key( kKeyAlt ).down )
        return false;
    return !locked && keyboard.key( shortcut->key ).pressed;
}

bool button( const ID& id, const char* label, const nimbus_input::KeyboardShortcut* shortcut )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return false;
    int w = 0, h = 0;
    layout->font.get_size( w, h, OrEmpty( label ) );
    const Box box = widget_box( *layout, w + 4, h + 4 );
    const bool hover = is_hover( *layout, box );
    bool clicked = false;
    // The click ends when the button is let go; pressed again at once, it starts another.
    if ( s_active == id && left_mouse_let_go() )
    {
        s_active = ID();
        // Letting go outside the box ends the hold without a click, so a press can be taken back
        // by moving away.
        clicked = hover;
    }
    if ( hover && left_mouse_pressed() )
        s_active = id;
    // The active colour shows only while a release would count as a click.
    if ( s_active == id && hover )
        gl_active_color();
    else
        gl_normal_color();
    gl_draw_solid( box );
    queue_text( *layout, box.x0 + 2, box.y0 + 2, label );
    layout->advance( w + 4 + 6, h + 4 + 4 );
    return clicked || keyboard_shortcut_press( shortcut );
}

bool check_box( const ID& id, bool& value, const char* label, const nimbus_input::KeyboardShortcut* shortcut )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        return false;
    const Box box = widget_box( *layout, kCheckSize, kCheckSize );
    bool toggled = false;
    // As a button's click.
    if ( s_active == id && left_mouse_let_go() )
    {
        s_active = ID();
        toggled = true;
    }
    if ( is_hover( *layout, box ) && left_mouse_pressed() )
        s_active = id;
    if ( s_active == id )
        gl_active_color();
    else
        gl_normal_color();
    // Click and shortcut are merged into one flag, so both in the same frame flip the value once,
    // not twice. The flip comes before the drawing, so the cross already shows the new state.
    toggled = keyboard_shortcut_press( shortcut ) || toggled;
    if ( toggled )
        value = !value;
    gl_draw_solid( box );
    if ( value )
    {
        gl_white_color();
        gl_line2d( float( box.x0 ), float( box.y0 ), float( box.x1 ), float( box.y1 ), 1.0f );
        gl_line2d( float( box.x0 ), float( box.y1 ), float( box.x1 ), float( box.y0 ), 1.0f );
    }
    int w = 0, h = 0;
    layout->font.get_size( w, h, OrEmpty( label ) );
    queue_text( *layout, box.x0 + 22, box.y0 + 2, label );
    // The box takes 20, the gap to the label 2 and the trailing gap 6: a label 50 wide advances by
    // 78. Without a label the gap before it is dropped, which leaves 26.
    layout->advance( w > 0 ? w + 28 : 26, 24 );
    return toggled;
}

bool check_box( const ID& id, int x, int y, bool& value, const char* label,
                const nimbus_input::KeyboardShortcut* shortcut )
{
    if ( Layout::GetCurrent() == nullptr )
        return false;
    Layout::PushCursor( x, y );
    const bool toggled = check_box( id, value, label, shortcut );
    Layout::PopCursor();
    return toggled;
}

} // namespace SIMGUI
