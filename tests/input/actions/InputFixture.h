#pragma once
// An input system with a fake keyboard and mouse, fake gamepads put in on demand, and one
// frame of the input system per Frame call.

#include "input/FakeDevices.h"
#include "input/InputSystem.h"

#include <gtest/gtest.h>

namespace kel_test
{

class ConfigurableGamepad_c : public FakeGamepad_c
{
public:
    bool IsConfigurableController() const override { return configurable; }
    bool IsMappedController() const override { return mapped; }

    bool configurable = true;
    bool mapped = true;
};

class InputFixture : public ::testing::Test
{
protected:
    InputFixture()
    {
        system.SetKeyboard( keyboard );
        system.SetMouse( mouse );
    }

    // Puts a new fake pad in the slot and returns it.
    ConfigurableGamepad_c* AddPad( int slot, bool configurable = false )
    {
        ConfigurableGamepad_c* pad = new ConfigurableGamepad_c;
        pad->configurable = configurable;
        system.SetGamepad( slot, pad );
        return pad;
    }
    void Frame() { system.Update( 1.0f / 60.0f ); }

    kel::InputSystem_c system;
    FakeKeyboard_c* keyboard = new FakeKeyboard_c; // owned by the system
    FakeMouse_c* mouse = new FakeMouse_c;
};

} // namespace kel_test
