#pragma once
// Devices whose backend state is set by the test: each UpdateDevice copies the fields below.

#include "input/Gamepad.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

#include <set>

namespace kel_test
{

class FakeKeyboard_c : public kel::Keyboard_c
{
public:
    bool UpdateDevice() override
    {
        for ( int key : down )
            SetKeyDown( key );
        return works;
    }

    std::set<int> down; // key codes held
    bool works = true;  // what UpdateDevice answers
};

class FakeMouse_c : public kel::Mouse_c
{
public:
    bool UpdateDevice() override
    {
        for ( int button : down )
            SetButtonDown( button );
        SetPosition( x, y );
        return works;
    }

    std::set<int> down;
    int x = 0;
    int y = 0;
    bool works = true;
};

class FakeGamepad_c : public kel::Gamepad_c
{
public:
    void UpdateDevice() override
    {
        SetConnected( connected );
        for ( int axis = 0; axis < kAxisCount; ++axis )
            SetAxis( axis, axes[axis] );
        for ( int button : down )
            SetButtonDown( button );
        ++updates;
    }

    bool connected = true;
    float axes[kAxisCount] = {};
    std::set<int> down;
    int updates = 0;
};

} // namespace kel_test
