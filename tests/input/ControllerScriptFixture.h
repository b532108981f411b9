#pragma once
// A script machine with the controller types and functions over an input system of fake
// devices: the keyboard and mouse in place, gamepads put in by the test. Frame runs the input
// system and the player controllers once. The couch co-op choice, the saved blocks, the
// vibration settings and the controllers' records start as at program start.

#include "input/FakeDevices.h"
#include "input/InputSystem.h"
#include "input/actions/SavedMappings.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/gm_controller.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/BinaryStreamerBinding.h"
#include "script/text/WStringBinding.h"

#include <gtest/gtest.h>

// A pad that reports itself configurable.
class ConfigurableGamepad_c : public kel_test::FakeGamepad_c
{
public:
    bool IsConfigurableController() const override { return true; }
};

class ControllerScriptTest : public ::testing::Test, public ScriptRunner
{
protected:
    ControllerScriptTest()
    {
        m_input.SetKeyboard( m_keyboard );
        m_input.SetMouse( m_mouse );
        gmBindStandardLibraries( &m_machine );
        gm_binary_stream_init( m_machine );
        gm_wstring_init( m_machine );
        gm_controller_init( m_machine );
        framework::PS_Controller::Init();
        ResetMappings();
        Frame(); // lets go of whatever an earlier test held
        for ( int player = 0; player < framework::PS_Controller::kControllerCount; ++player )
        {
            framework::PS_Controller::GetController( player ).clear();
            framework::PS_Controller::GetController( player ).setVibration( false );
        }
    }

    // The mappings a test loaded or changed are not left to the tests after it.
    ~ControllerScriptTest() override { ResetMappings(); }

    // The players' saved mapping blocks and couch co-op method as at start-up.
    static void ResetMappings()
    {
        framework::g_ActiveCouchCoopMethod = 0;
        for ( framework::MappingBlock_t* block :
              { &framework::gPlayer0GamepadMapping, &framework::gPlayer0KeyboardMapping,
                &framework::gPlayer0MouseMapping, &framework::gPlayer1GamepadMapping,
                &framework::gPlayer1KeyboardMapping, &framework::gPlayer1MouseMapping } )
            *block = framework::MappingBlock_t();
    }

    void Frame()
    {
        m_input.Update( 0.0f );
        framework::PS_Controller::Update();
    }

    // The Controller object held by the global.
    GM_Controller* Controller( const char* name )
    {
        return static_cast<GM_Controller*>(
            Global( name ).GetUserSafe( StrongWrapper<GM_Controller>::s_type_id ) );
    }

    kel::InputSystem_c m_input;
    kel_test::FakeKeyboard_c* m_keyboard = new kel_test::FakeKeyboard_c(); // owned by m_input
    kel_test::FakeMouse_c* m_mouse = new kel_test::FakeMouse_c();          // owned by m_input
};
