#pragma once
// The developer GUI on the recording null device with its inline draws recorded, helpers to
// feed the mouse and keyboard one frame at a time, and every GUI static reset after each test
// (the debug font released with the device it was made on).

#include "InlineRecorder.h"
#include "devtools/simgui.h"
#include "devtools/simgui_layout.h"
#include "devtools/simgui_slider.h"
#include "input/state/Keyboard.h"
#include "render/VertexArrayDeviceFixture.h"

class SimguiFixture : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        zon::GlWrap::_context->viewport( 0, 0, 640, 360 );
    }

    void TearDown() override
    {
        using namespace SIMGUI;
        Layout::s_layout_stack.clear();
        Layout::s_cursor_stack.clear();
        LayoutManager::s_me = LayoutManager();
        s_active = ID();
        s_mouse_x = s_mouse_y = s_prev_mouse_x = s_prev_mouse_y = 0;
        s_left_mouse_button_cur_down = s_left_mouse_button_prev_down = false;
        s_right_mouse_button_cur_down = s_right_mouse_button_prev_down = false;
        s_left_mouse_button_pressed_again = s_right_mouse_button_pressed_again = false;
        s_keyboard_read_unlock_countdown = 0;
        framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
        for ( framework::Keyboard::Key_s& key : keyboard.keys )
            key = {};
        keyboard.readLock = 0;
        display_slider_value( true );
        ctrl_edit_slider_value( true );
        s_slider_input_text_ids[0] = s_slider_input_text_ids[1] = ID();
        shutdown(); // the debug font, made on this test's device
        VertexArrayDeviceFixture::TearDown();
    }

    // One frame of mouse input: position and button states, the previous ones kept as the host
    // feeds them; pressed names the buttons that went down since the last frame whatever it held
    // (1 left, 2 right).
    static void Mouse( int x, int y, bool left, bool right = false, int pressed = 0 )
    {
        SIMGUI::tick_input_state();
        SIMGUI::set_mouse_pos( x, y );
        SIMGUI::left_mouse_down( left, ( pressed & 1 ) != 0 );
        SIMGUI::right_mouse_down( right, ( pressed & 2 ) != 0 );
    }

    // A key held for its first frame (pressed and repeating).
    static void Press( int code, char typed = 0 )
    {
        framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
        keyboard.keys[code] = { true, 1, true, false };
        if ( typed != 0 )
            keyboard.keyChar[code] = typed;
    }

    static void ReleaseKeys()
    {
        for ( framework::Keyboard::Key_s& key : framework::Keyboard::_single_keyboard.keys )
            key = {};
    }

    static void PutUnderMouse( SIMGUI::Layout& layout )
    {
        SIMGUI::LayoutManager::s_me.under_mouse = common::WeakHandle<SIMGUI::Pane>( &layout );
    }

    // One frame of the widget inside layout, which lies under the mouse; the widget's result.
    template <class Widget> static auto InLayoutFrame( SIMGUI::Layout& layout, Widget widget )
    {
        PutUnderMouse( layout );
        layout.begin();
        const auto result = widget();
        layout.end();
        return result;
    }

    InlineRecorder m_recorder;
};
