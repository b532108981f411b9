/*
 * Holds the input and colour state that widgets read while they draw. At the start of a frame
 * feed_mouse shifts the current mouse state into the previous one and stores the new; widgets
 * compare the two to find presses and releases. tick_input_state closes the frame by levelling
 * both states and counting down the keyboard lock. The colour setters take the top colour set and
 * pass it on with the GUI's own alpha.
 */
#include "devtools/simgui.h"

#include "devtools/DebugFont.h"
#include "input/state/Keyboard.h"
#include "input/state/Mouse.h"
#include "render/zon/GlWrap.h"

namespace SIMGUI
{

int s_mouse_x = 0;
int s_mouse_y = 0;
int s_prev_mouse_x = 0;
int s_prev_mouse_y = 0;
bool s_left_mouse_button_cur_down = false;
bool s_left_mouse_button_prev_down = false;
bool s_right_mouse_button_cur_down = false;
bool s_right_mouse_button_prev_down = false;
bool s_left_mouse_button_pressed_again = false;
bool s_right_mouse_button_pressed_again = false;
ID s_active;
int s_keyboard_read_unlock_countdown = 0;
std::vector<ColorSet> s_color_set;
float s_gui_z = 1.0f;
float s_gui_a = 1.0f;
math::v4 text_color = { 1.0f, 1.0f, 1.0f, 1.0f };
gmMachine* g_PMachine = nullptr;

namespace
{
const ColorSet s_default_set;

const ColorSet& top_set()
{
    // The reference may point into the stack's storage, so it must not be kept across a push or
    // pop.
    return s_color_set.empty() ? s_default_set : s_color_set.back();
}

void set_colour( const math::v4& rgb, float alpha )
{
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
        wrap->color( { rgb.x, rgb.y, rgb.z, alpha } );
}
} // namespace

void lock_keyboard_read()
{
    framework::Keyboard::_single_keyboard.readLock = 1;
    // The tick ending this frame leaves 1 and the next one unlocks, so a field that locks again
    // each frame never lets the lock lapse.
    s_keyboard_read_unlock_countdown = 2;
}

bool is_keyboard_read_locked()
{
    return framework::Keyboard::_single_keyboard.readLock != 0;
}

void PushColorSet( const ColorSet& set )
{
    s_color_set.push_back( set );
}

void PopColorSet()
{
    if ( !s_color_set.empty() )
        s_color_set.pop_back();
}

void gl_white_color()
{
    set_colour( top_set().white, s_gui_a );
}

void gl_normal_color()
{
    set_colour( top_set().normal, s_gui_a );
}

void gl_active_color()
{
    set_colour( top_set().active, s_gui_a );
}

void gl_active_title_color()
{
    set_colour( top_set().active, s_gui_a * 0.5f );
}

void gl_normal_passive_color()
{
    set_colour( top_set().passive, s_gui_a );
}

void gl_custom_color( float r, float g, float b, float a )
{
    // The 0.0f is a filler: set_colour replaces the fourth component with the alpha passed beside
    // it.
    set_colour( { r, g, b, 0.0f }, s_gui_a * a );
}

void set_text_color( float r, float g, float b, float a )
{
    text_color = { r, g, b, a };
}

void set_mouse_pos( int x, int y )
{
    s_prev_mouse_x = s_mouse_x;
    s_prev_mouse_y = s_mouse_y;
    s_mouse_x = x;
    s_mouse_y = y;
}

namespace
{
// A button's current state and its press again; the previous state is the caller's.
void set_button( bool& current, bool& pressedAgain, bool previous, bool down, bool pressed )
{
    current = down;
    // A button let go and pressed within one frame is down in both states and shows no edge; this
    // flag keeps that press from being lost.
    pressedAgain = down && previous && pressed;
}
} // namespace

void left_mouse_down( bool down, bool pressed )
{
    // The previous state has to be saved before set_button overwrites the current one.
    s_left_mouse_button_prev_down = s_left_mouse_button_cur_down;
    set_button( s_left_mouse_button_cur_down, s_left_mouse_button_pressed_again,
                s_left_mouse_button_prev_down, down, pressed );
}

void right_mouse_down( bool down, bool pressed )
{
    s_right_mouse_button_prev_down = s_right_mouse_button_cur_down;
    set_button( s_right_mouse_button_cur_down, s_right_mouse_button_pressed_again,
                s_right_mouse_button_prev_down, down, pressed );
}

void feed_mouse( const framework::Mouse& mouse, bool frameStart )
{
    // A blocked mouse reads as both buttons up, so a button held when the block begins is seen as
    // released.
    const bool open = !mouse.isScriptBlocked();
    const bool left = open && mouse.isDown( framework::Mouse::kLeft );
    const bool right = open && mouse.isDown( framework::Mouse::kRight );
    const bool leftPressed = open && mouse.wasPressed( framework::Mouse::kLeft );
    const bool rightPressed = open && mouse.wasPressed( framework::Mouse::kRight );
    if ( frameStart )
    {
        set_mouse_pos( mouse.x(), mouse.y() );
        left_mouse_down( left, leftPressed );
        right_mouse_down( right, rightPressed );
        return;
    }
    // A later feed leaves the previous states alone, so edges are still measured from the last
    // frame: up then and down now remains a press.
    s_mouse_x = mouse.x();
    s_mouse_y = mouse.y();
    set_button( s_left_mouse_button_cur_down, s_left_mouse_button_pressed_again,
                s_left_mouse_button_prev_down, left, leftPressed );
    set_button( s_right_mouse_button_cur_down, s_right_mouse_button_pressed_again,
                s_right_mouse_button_prev_down, right, rightPressed );
}

void tick_input_state()
{
    s_left_mouse_button_prev_down = s_left_mouse_button_cur_down;
    s_right_mouse_button_prev_down = s_right_mouse_button_cur_down;
    s_left_mouse_button_pressed_again = false;
    s_right_mouse_button_pressed_again = false;
    // A countdown already at 0 is left alone, so the lock is cleared on the step from 1 to 0 and
    // at no other tick.
    if ( s_keyboard_read_unlock_countdown > 0 && --s_keyboard_read_unlock_countdown == 0 )
        framework::Keyboard::_single_keyboard.readLock = 0;
}

void shutdown()
{
    debug_gui_nimbus::Shutdown();
}

void clear_focus()
{
    s_active = ID();
}

} // namespace SIMGUI
