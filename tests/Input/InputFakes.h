#pragma once
// Devices whose state a test sets by hand; each update hands the set state to the base.

#include "Input/Gamepad.h"
#include "Input/Keyboard.h"
#include "Input/Mouse.h"

#include <map>
#include <set>

namespace kel
{

class FakeKeyboard_c : public Keyboard_c
{
public:
    bool UpdateDevice() override
    {
        for ( int key : down )
            SetKeyDown( key );
        return true;
    }
    std::set<int> down; // key codes
};

class FakeMouse_c : public Mouse_c
{
public:
    bool UpdateDevice() override
    {
        for ( int button : down )
            SetButtonDown( button );
        SetPosition( x, y );
        return true;
    }
    std::set<int> down; // button ids
    int x = 0;
    int y = 0;
};

class FakeGamepad_c : public Gamepad_c
{
public:
    void UpdateDevice() override
    {
        SetConnected( true );
        for ( int button : down )
            SetButtonDown( button );
        for ( const auto& [axis, value] : axes )
            SetAxis( axis, value );
    }
    std::set<int> down; // button ids
    std::map<int, float> axes;
};

} // namespace kel
