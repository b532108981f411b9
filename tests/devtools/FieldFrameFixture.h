#pragma once
// Frames of one developer-GUI layout at (10, 20) lying under the mouse, with the keyboard,
// mouse and GUI statics fed by the test and the drawn vertices recorded instead of drawn.

#include "InlineRecorder.h"
#include "devtools/simgui.h"
#include "devtools/simgui_input_text.h"
#include "devtools/simgui_layout.h"
#include "input/state/Keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class FieldFrameFixture : public ::testing::Test
{
protected:
    static constexpr int kX = 10;
    static constexpr int kY = 20;

    FieldFrameFixture()
    {
        Reset();
        m_layout->flags = SIMGUI::Layout::FLAG_VERTICAL;
        SIMGUI::LayoutManager::s_me.under_mouse = common::WeakHandle<SIMGUI::Pane>( m_layout.get() );
    }
    ~FieldFrameFixture() override
    {
        SIMGUI::LayoutManager::s_me.under_mouse = common::WeakHandle<SIMGUI::Pane>();
        Reset();
    }

    // Opens the layout, runs the widgets, closes it and ends the frame; keys fed for the frame
    // are let go afterwards. The GUI draws of the frame (text aside) are kept in m_draws.
    void Frame( const std::function<void()>& widgets )
    {
        m_recorder.Take();
        m_layout->begin();
        widgets();
        m_layout->end();
        SIMGUI::tick_input_state();
        m_draws.clear();
        for ( InlineDraw_s& draw : m_recorder.Take() )
            if ( draw.preset == zon::VertexArraySpec::POSITION_4F_COLOR_4F )
                m_draws.push_back( std::move( draw ) );
        for ( auto& key : Keyboard().keys )
            key = {};
    }
    // The draws of the last frame with the primitive.
    int Count( int primitive ) const
    {
        int count = 0;
        for ( const InlineDraw_s& draw : m_draws )
            count += draw.primitive == primitive;
        return count;
    }

    // The key down for its first frame (held frames 1), or held for frames.
    static void Key( int code, int frames = 1 ) { Keyboard().keys[code] = { true, frames, frames == 1, false }; }
    // A key that types c: codes from 0x80 up, clear of the editing keys.
    static void Type( char c )
    {
        const int code = 0x80 | ( static_cast<unsigned char>( c ) & 0x7F );
        Keyboard().keyChar[code] = c;
        Key( code );
    }
    // pressed names the buttons that went down since the last frame whatever it held (1 left,
    // 2 right).
    static void Mouse( int x, int y, bool left, bool right = false, int pressed = 0 )
    {
        SIMGUI::set_mouse_pos( x, y );
        SIMGUI::left_mouse_down( left, ( pressed & 1 ) != 0 );
        SIMGUI::right_mouse_down( right, ( pressed & 2 ) != 0 );
    }

    // The first text queued on the layout so far this frame.
    std::string FirstText() const
    {
        const auto& queued = m_layout->font.queued();
        return queued.empty() ? "" : queued.front().text;
    }

    InlineRecorder m_recorder;
    std::vector<InlineDraw_s> m_draws;
    common::StrongHandle<SIMGUI::Layout> m_layout{ new SIMGUI::Layout( kX, kY, 600, 400 ) };

private:
    static framework::Keyboard& Keyboard() { return framework::Keyboard::_single_keyboard; }

    static void Reset()
    {
        Keyboard() = framework::Keyboard{};
        SIMGUI::s_active = SIMGUI::ID();
        SIMGUI::s_keyboard_read_unlock_countdown = 0;
        Mouse( 0, 0, false );
        Mouse( 0, 0, false );
        SIMGUI::s_input_text_current_text.clear();
        SIMGUI::s_input_text_cursor_pos = -1;
        SIMGUI::s_input_text_selection_id = SIMGUI::ID();
        SIMGUI::s_input_text_selection_start = -1;
        SIMGUI::s_input_text_selection_end = -1;
        SIMGUI::s_input_text_clipboard.clear();
        SIMGUI::s_input_text_blink_counter = 0;
        SIMGUI::shutdown(); // the debug font, whose load a frame's text tries
    }
};
