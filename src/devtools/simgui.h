#pragma once
// The developer GUI's shared state: widget identity, the mouse fed by the host, the one active
// widget, the keyboard read lock, the colour-set stack and colour setters, and the per-frame
// host calls. Coordinates are viewport pixels, origin top-left, y down. Main thread only.

#include "core/maths/Vector.h"

#include <vector>

class gmMachine;

namespace framework
{
class Mouse;
}

namespace SIMGUI
{

// A widget's identity across frames: a pointer-sized key and an index. (null, 0) is empty.
struct ID
{
    const void* key = nullptr;
    int index = 0;

    ID() = default;
    ID( const void* k, int i ) : key( k ), index( i ) {}
    bool operator==( const ID& other ) const = default;
    bool empty() const { return key == nullptr && index == 0; }
};

// Text marks and edges, widget faces, pressed widgets and active title bars, field backgrounds.
// The alpha components are stored but never used.
struct ColorSet
{
    math::v4 white = { 1.0f, 1.0f, 1.0f, 1.0f };
    math::v4 normal = { 0.5f, 0.5f, 0.5f, 1.0f };
    math::v4 active = { 0.25f, 0.25f, 1.0f, 1.0f };
    math::v4 passive = { 0.25f, 0.25f, 0.25f, 1.0f };
};

// [SECTION] Input state, fed by the host.
extern int s_mouse_x;
extern int s_mouse_y;
extern int s_prev_mouse_x;
extern int s_prev_mouse_y;
extern bool s_left_mouse_button_cur_down;
extern bool s_left_mouse_button_prev_down;
extern bool s_right_mouse_button_cur_down;
extern bool s_right_mouse_button_prev_down;
// Down this frame and the last, but let go and pressed again in between.
extern bool s_left_mouse_button_pressed_again;
extern bool s_right_mouse_button_pressed_again;

// Went down this frame (after being up at the last frame or in between), or up this frame.
inline bool left_mouse_pressed()
{
    return ( s_left_mouse_button_cur_down && !s_left_mouse_button_prev_down ) ||
           s_left_mouse_button_pressed_again;
}
inline bool left_mouse_released()
{
    return !s_left_mouse_button_cur_down && s_left_mouse_button_prev_down;
}
inline bool right_mouse_pressed()
{
    return ( s_right_mouse_button_cur_down && !s_right_mouse_button_prev_down ) ||
           s_right_mouse_button_pressed_again;
}
inline bool right_mouse_released()
{
    return !s_right_mouse_button_cur_down && s_right_mouse_button_prev_down;
}
// Let go since the last frame: up now, or let go and pressed again in between. A widget that
// took the mouse on a press has its click then.
inline bool left_mouse_let_go()
{
    return !s_left_mouse_button_cur_down || s_left_mouse_button_pressed_again;
}

// The widget holding the mouse capture or the keyboard focus; empty when none.
extern ID s_active;

// Frames until the keyboard read lock clears; the lock itself is a byte of the framework keyboard.
extern int s_keyboard_read_unlock_countdown;
// Set by an active text field at the end of each frame: lock on, countdown 2.
void lock_keyboard_read();
bool is_keyboard_read_locked();

// [SECTION] Colours.
extern std::vector<ColorSet> s_color_set;
extern float s_gui_z; // z of every GUI vertex, 1
extern float s_gui_a; // alpha of every GUI colour, 1
extern math::v4 text_color;

void PushColorSet( const ColorSet& set );
// Nothing on an empty stack.
void PopColorSet();
// The wrapper's current colour from the top set (or the defaults) with alpha s_gui_a; the
// active title colour has half that alpha.
void gl_white_color();
void gl_normal_color();
void gl_active_color();
void gl_active_title_color();
void gl_normal_passive_color();
// (r, g, b, s_gui_a x a).
void gl_custom_color( float r, float g, float b, float a );
void set_text_color( float r, float g, float b, float a );

// [SECTION] Host calls, in frame order: feed the mouse, draw windows, post_draw, tick_input_state.
void set_mouse_pos( int x, int y );
// The button's state this frame; pressed: it went down (after being up) since the last frame,
// a new press even when it was down at the last frame too.
void left_mouse_down( bool down, bool pressed = false );
void right_mouse_down( bool down, bool pressed = false );
// The framework mouse as the GUI reads it (buttons up while the scripts' mouse is blocked): fed
// at the start of a frame through the three calls above, or fed again later in the frame (a
// played mouse), which changes only the current state.
void feed_mouse( const framework::Mouse& mouse, bool frameStart );
// Draws every registered top-level layout.
void draw();
// The window found under the mouse while drawing becomes the under-mouse window.
void post_draw();
// End of frame: the buttons' previous states catch up; the read lock counts down.
void tick_input_state();
// Releases the debug font's texture and program.
void shutdown();
void clear_focus();

// The machine script layouts run their callbacks on; set by the script registration.
extern gmMachine* g_PMachine;

} // namespace SIMGUI
