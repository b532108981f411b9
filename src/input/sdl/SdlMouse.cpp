/*
 * Combines polled and event-driven mouse input. UpdateDevice takes position and held buttons from
 * SDL's state, but the wheel has no state to poll, so its watch adds steps into m_wheelSteps until
 * the next update hands them on and clears them. The button watch reports presses at once,
 * including those released before the next poll.
 */
#include "input/sdl/SdlMouse.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>

#include <algorithm>
#include <cstdint>

namespace kel
{

namespace
{
// The engine button of each SDL button read.
struct SdlButton_s
{
    Uint8 sdlButton;
    int button;
};
constexpr SdlButton_s kButtons[] = {
    { SDL_BUTTON_LEFT, Mouse_c::kButtonLeft },
    { SDL_BUTTON_MIDDLE, Mouse_c::kButtonMiddle },
    { SDL_BUTTON_RIGHT, Mouse_c::kButtonRight },
};
} // namespace

SdlMouse_c::StateSource_t SdlMouse_c::s_GetState = SDL_GetMouseState;

int SDL_MOUSE_Wheel_Filter( void* mouse, SDL_Event* event )
{
    if ( event->type == SDL_MOUSEWHEEL )
    {
        SdlMouse_c* target = static_cast<SdlMouse_c*>( mouse );
        target->OnMouseWheel( Mouse_c::kAxisX, event->wheel.x );
        target->OnMouseWheel( Mouse_c::kAxisY, event->wheel.y );
    }
    return 0;
}

int SDL_MOUSE_Button_Filter( void* mouse, SDL_Event* event )
{
    if ( event->type != SDL_MOUSEBUTTONDOWN )
        return 0;
    for ( const SdlButton_s& entry : kButtons )
    {
        if ( entry.sdlButton == event->button.button )
            static_cast<SdlMouse_c*>( mouse )->OnButtonDown( entry.button );
    }
    return 0;
}

SdlMouse_c::SdlMouse_c()
{
    SDL_AddEventWatch( SDL_MOUSE_Wheel_Filter, this );
    SDL_AddEventWatch( SDL_MOUSE_Button_Filter, this );
}

SdlMouse_c::~SdlMouse_c()
{
    // SDL would go on calling the watches with this pointer, so both go before the object does.
    SDL_DelEventWatch( SDL_MOUSE_Button_Filter, this );
    SDL_DelEventWatch( SDL_MOUSE_Wheel_Filter, this );
}

void SdlMouse_c::OnMouseWheel( int axis, int steps )
{
    if ( axis < 0 || axis >= kAxisCount )
        return;
    // Added in 64 bits and clamped, so a sum past the 32-bit range stays at its limit instead of
    // overflowing.
    const s64 sum = s64( m_wheelSteps[axis] ) + steps;
    m_wheelSteps[axis] = s32( std::clamp<s64>( sum, INT32_MIN, INT32_MAX ) );
}

bool SdlMouse_c::UpdateDevice()
{
    int x = 0;
    int y = 0;
    const Uint32 buttons = s_GetState( &x, &y );
    SetPosition( x, y );
    // SDL_BUTTON turns a button number into its mask bit: left 1 gives 1, middle 2 gives 2, right
    // 3 gives 4.
    for ( const SdlButton_s& entry : kButtons )
        SetButtonDown( entry.button, ( buttons & SDL_BUTTON( entry.sdlButton ) ) != 0 );
    // Must come before the loop that clears the steps. Steps of 2 and -2 between updates cancel,
    // and then neither wheel button is down.
    SetButtonDown( kButtonWheelUp, m_wheelSteps[kAxisY] > 0 );
    SetButtonDown( kButtonWheelDown, m_wheelSteps[kAxisY] < 0 );
    for ( int axis = 0; axis < kAxisCount; ++axis )
    {
        SetWheel( axis, m_wheelSteps[axis] );
        m_wheelSteps[axis] = 0;
    }
    return true;
}

} // namespace kel
