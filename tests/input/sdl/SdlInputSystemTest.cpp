// The SDL input system: its devices, typed text from SDL's events, and shutting SDL's parts
// down with pads still open.

#include "input/sdl/SdlInputSystem.h"
#include "input/Gamepad.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/Touchpad.h"
#include "input/sdl/SdlGamepad.h"
#include "input/sdl/SdlKeyboard.h"
#include "input/sdl/SdlMouse.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Queues one SDL text event. SDL runs its event watches inside SDL_PushEvent, so a watching system
// has the text as soon as this returns and needs no pump. The copy stops one byte short of the
// buffer, and the zeroed event supplies the terminator. A failed ASSERT_EQ leaves only this
// helper, not the calling test.
void PushText( const char* text )
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    std::strncpy( event.text.text, text, sizeof( event.text.text ) - 1 );
    ASSERT_EQ( SDL_PushEvent( &event ), 1 ) << SDL_GetError();
}

TEST( SdlInputSystemTest, CreatesEveryDeviceAndReadsThemEachUpdate )
{
    kel::SdlInputSystem_c* system = kel::SdlInputSystem_c::Create();
    ASSERT_EQ( kel::InputSystem_c::Get(), system );
    ASSERT_NE( dynamic_cast<kel::SdlKeyboard_c*>( system->GetKeyboard() ), nullptr );
    ASSERT_NE( dynamic_cast<kel::SdlMouse_c*>( system->GetMouse() ), nullptr );
    EXPECT_NE( system->GetTouchpad(), nullptr );
    for ( int slot = 0; slot < kel::InputSystem_c::kGamepadCount; ++slot )
        EXPECT_NE( dynamic_cast<kel::SdlGamepad_c*>( system->GetGamepad( slot ) ), nullptr ) << slot;

    // A lambda without captures converts to the plain function pointer that s_GetState holds. The
    // fixed answer makes the checks below independent of the real mouse.
    kel::SdlMouse_c::s_GetState = []( int* x, int* y ) -> Uint32
    {
        *x = 5;
        *y = 6;
        return SDL_BUTTON_LMASK;
    };
    // The mouse is never updated directly here, so the values checked below show that the system's
    // Update reached it.
    system->Update( 1.0f / 60.0f );
    // The pointer is static and outlives this system, so the real source goes back before the next
    // test.
    kel::SdlMouse_c::s_GetState = SDL_GetMouseState;
    EXPECT_TRUE( system->GetMouse()->IsValid() );
    EXPECT_TRUE( system->GetMouse()->IsButtonPressed( kel::Mouse_c::kButtonLeft ) );
    EXPECT_EQ( system->GetMouse()->GetPosition( kel::Mouse_c::kAxisY ), 6 );
    delete system;
    EXPECT_EQ( kel::InputSystem_c::Get(), nullptr );
}

TEST( SdlInputSystemTest, TypedTextComesFromTextEvents )
{
    ASSERT_EQ( SDL_InitSubSystem( SDL_INIT_EVENTS ), 0 ) << SDL_GetError();
    kel::SdlInputSystem_c* system = kel::SdlInputSystem_c::Create();
    PushText( "h" );
    PushText( "\xC3\xA9" );     // é
    PushText( "\xEF\x9C\x80" ); // a private-use key: ignored
    EXPECT_STREQ( system->GetInputString().c_str(), "h\xC3\xA9" );
    delete system;
    // SDL's events are still up through this test's own SDL_InitSubSystem, so the push succeeds
    // with the system already gone.
    PushText( "x" ); // no longer watched
    SDL_QuitSubSystem( SDL_INIT_EVENTS );
}

TEST( SdlInputSystemTest, ShutdownClosesOpenPadsBeforeSdlStops )
{
    // Another user of SDL's events, whose part must stay up.
    ASSERT_EQ( SDL_InitSubSystem( SDL_INIT_EVENTS ), 0 ) << SDL_GetError();
    kel::SdlInputSystem_c* system = kel::SdlInputSystem_c::Create();
    SDL_VirtualJoystickDesc desc;
    std::memset( &desc, 0, sizeof( desc ) );
    // SDL refuses a description whose version doesn't match. The fields left zeroed above count as
    // not provided.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    const int index = SDL_JoystickAttachVirtualEx( &desc );
    ASSERT_GE( index, 0 ) << SDL_GetError();
    system->Update( 1.0f / 60.0f );
    // An id of -1 means that no pad is open in the slot. Without this check, the -1 expected after
    // Shutdown would also hold if the pad had never been opened.
    ASSERT_NE( static_cast<kel::SdlGamepad_c*>( system->GetGamepad( 0 ) )->GetInstanceId(), -1 );

    // The engine shuts a system down and then deletes it, which shuts it down again.
    system->Shutdown();
    EXPECT_EQ( static_cast<kel::SdlGamepad_c*>( system->GetGamepad( 0 ) )->GetInstanceId(), -1 );
    delete system;
    EXPECT_EQ( SDL_WasInit( SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC ), 0u );
    // SDL counts the inits of each subsystem, so the one taken at the top of this test keeps
    // events running after the system has released its own parts.
    EXPECT_NE( SDL_WasInit( SDL_INIT_EVENTS ), 0u );
    SDL_QuitSubSystem( SDL_INIT_EVENTS );
}

} // namespace
