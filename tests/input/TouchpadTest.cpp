/*
 * Follows touches through the touchpad, from registration to removal. RegisterTouch adds a record
 * or moves the one with the same id, and Update then advances the phases: a new touch begins, one
 * registered again is held, and one not registered again ends and is removed an update later.
 * Further tests cover dead zones, the mapping from viewport to touch coordinates, and a touchpad
 * fed by mouse buttons. Where elements or a mouse are involved, an InputSystem_c must exist first,
 * because the pads reach both through it.
 */
#include "FakeDevices.h"

#include "input/InputSystem.h"
#include "input/TouchElement.h"
#include "input/Touchpad.h"
#include "input/VirtualTouchpad.h"

#include <gtest/gtest.h>

#include <cmath>

using kel::Rectangle_c;
using kel::TouchElement_c;
using kel::Touchpad_c;
using kel::TouchPoint_s;

namespace
{
Rectangle_c Box( float x, float y, float width, float height )
{
    Rectangle_c box( { x, y } );
    box.SetSize( width, height );
    return box;
}
} // namespace

TEST( Touchpad, PhasesThroughTheFrames )
{
    Touchpad_c pad;
    pad.RegisterTouch( 7, 10.0f, 20.0f );
    // The record can be found before any Update, but its touch has not begun yet.
    EXPECT_EQ( pad.GetTouchById( 7 )->phase, kel::kTouchPhaseNew );
    pad.Update( 0.25f );
    EXPECT_EQ( pad.GetTouchById( 7 )->phase, kel::kTouchPhaseBegan );
    EXPECT_EQ( pad.GetTouchById( 7 )->duration, 0.0f );

    // Touches are matched by id, so registering 8 before 7 makes no difference. Touch 7 moves from
    // 10, 20 to 13, 24, and its duration starts counting only now, as the frame it began in added
    // nothing.
    pad.RegisterTouch( 8, 0.0f, 0.0f );
    pad.RegisterTouch( 7, 13.0f, 24.0f );
    pad.Update( 0.25f );
    const TouchPoint_s* touch = pad.GetTouchById( 7 );
    EXPECT_EQ( touch->phase, kel::kTouchPhaseHeld );
    EXPECT_EQ( touch->duration, 0.25f );
    EXPECT_EQ( touch->delta.x, 3.0f );
    EXPECT_EQ( touch->delta.y, 4.0f );
    EXPECT_EQ( touch->startPosition.x, 10.0f );

    // Touch 7 is left out, so it ends. Its record still counts in GetTouchCount for this update
    // but no longer as active.
    pad.RegisterTouch( 8, 0.0f, 0.0f );
    pad.Update( 0.25f );
    EXPECT_EQ( pad.GetTouchById( 7 )->phase, kel::kTouchPhaseEnded );
    EXPECT_EQ( pad.GetTouchCount(), 2 );
    EXPECT_EQ( pad.GetActiveTouchCount(), 1 );

    // Removing touch 7 frees index 0 and touch 8 moves there from index 1, so an index must not be
    // kept across an Update; the id stays valid.
    pad.RegisterTouch( 8, 0.0f, 0.0f );
    pad.Update( 0.25f );
    EXPECT_EQ( pad.GetTouchById( 7 ), nullptr );
    ASSERT_EQ( pad.GetTouchCount(), 1 );
    EXPECT_EQ( pad.GetTouch( 0 )->id, 8 ); // the last record took the removed one's index
    EXPECT_EQ( pad.GetTouch( 1 ), nullptr );
    EXPECT_EQ( pad.GetTouch( -1 ), nullptr );
}

TEST( Touchpad, SixTouchesAtMostAndKnownIdsOnlyMove )
{
    Touchpad_c pad;
    for ( int id = 0; id < Touchpad_c::kMaxTouches; ++id )
        pad.RegisterTouch( id, float( id ), 0.0f );
    pad.RegisterTouch( 99, 1.0f, 1.0f );
    EXPECT_EQ( pad.GetTouchCount(), 6 );
    EXPECT_EQ( pad.GetTouchById( 99 ), nullptr );
    // A full pad still accepts a known id, since this moves an existing record and needs no free
    // place. The start position keeps its first value.
    pad.RegisterTouch( 2, 50.0f, 60.0f );
    EXPECT_EQ( pad.GetTouchCount(), 6 );
    EXPECT_EQ( pad.GetTouchById( 2 )->position.x, 50.0f );
    EXPECT_EQ( pad.GetTouchById( 2 )->startPosition.x, 2.0f );
}

TEST( Touchpad, DeadZoneTouchesNeverCountNorReachElements )
{
    kel::InputSystem_c input;
    TouchElement_c element( Box( 50.0f, 50.0f, 20.0f, 20.0f ), false, 3 );
    input.GetTouchElementCollection().AddTouchElement( &element );
    Touchpad_c pad;
    pad.AddDeadZone( Box( 0.0f, 0.0f, 10.0f, 10.0f ) );
    pad.RegisterTouch( 1, 2.0f, 2.0f );
    pad.Update( 0.016f );
    EXPECT_EQ( pad.GetActiveTouchCount(), 0 );
    // The touch is judged by where it began, so leaving the dead zone does not bring it back to
    // life.
    for ( int frame = 0; frame < 2; ++frame ) // moved out of the zone onto the element
    {
        pad.RegisterTouch( 1, 50.0f, 50.0f );
        pad.Update( 0.016f );
        EXPECT_FALSE( element.IsTouched() );
    }
    EXPECT_EQ( pad.GetActiveTouchCount(), 0 );
    EXPECT_FALSE( pad.IsAreaTouched( element.GetRectangle() ) );

    // A new id at the very same point does count, which shows that the first touch was ignored for
    // its origin and not for its position.
    pad.RegisterTouch( 2, 50.0f, 50.0f );
    pad.Update( 0.016f );
    EXPECT_TRUE( element.IsTouched() );
    EXPECT_TRUE( pad.IsElementTouched( element ) );
    // The two points are opposite corners and the edge belongs to the area: the touch at 50, 50
    // lies on the corner of the first area and just outside the second.
    EXPECT_TRUE( pad.IsAreaTouched( { 40.0f, 40.0f }, { 50.0f, 50.0f } ) );
    EXPECT_FALSE( pad.IsAreaTouched( { 40.0f, 40.0f }, { 49.0f, 49.0f } ) );
}

TEST( Touchpad, ViewportMappingRefusesZeroSizes )
{
    Touchpad_c pad;
    // The origin is subtracted before scaling: (500 - 100) / 800 and (250 - 50) / 400 both give
    // 0.5.
    pad.SetViewport( 100.0f, 50.0f, 800.0f, 400.0f, 1.0f, 1.0f );
    pad.RegisterTouch( 1, 500.0f, 250.0f );
    EXPECT_FLOAT_EQ( pad.GetTouchById( 1 )->position.x, 0.5f );
    EXPECT_FLOAT_EQ( pad.GetTouchById( 1 )->position.y, 0.5f );

    pad.SetBaseTouchPadResolution( 0.0f, 480.0f ); // would make every position not a number
    // The zero width refuses the whole call, origin included. The old mapping still gives (900 -
    // 100) / 800 = 1, where an origin of 0 would have given 1.125.
    pad.SetViewport( 0.0f, 0.0f, 0.0f, 400.0f, 1.0f, 1.0f );
    pad.RegisterTouch( 2, 900.0f, 450.0f );
    EXPECT_FLOAT_EQ( pad.GetTouchById( 2 )->position.x, 1.0f );
    EXPECT_FALSE( std::isnan( pad.GetTouchById( 2 )->position.y ) );

    // A valid resolution also replaces the viewport mapping, so 33 comes out as 33 and not as (33
    // - 100) / 800.
    pad.SetBaseTouchPadResolution( 640.0f, 480.0f );
    EXPECT_EQ( pad.GetBaseWidth(), 640.0f );
    pad.RegisterTouch( 3, 33.0f, 44.0f );
    EXPECT_EQ( pad.GetTouchById( 3 )->position.x, 33.0f );
}

TEST( VirtualTouchpad, HeldButtonsBeginAFreshTouchEveryFrame )
{
    kel::InputSystem_c input;
    // The system takes over the mouse and the pad; the test keeps the pointers only to change the
    // buttons and read the touches between frames.
    kel_test::FakeMouse_c* mouse = new kel_test::FakeMouse_c;
    input.SetMouse( mouse );
    kel::VirtualTouchpad_c* pad = new kel::VirtualTouchpad_c;
    input.SetTouchpad( pad );

    mouse->down = { kel::Mouse_c::kButtonLeft };
    mouse->x = 30;
    mouse->y = 40;
    // The system updates the mouse before the touchpad, so the pad sees this frame's buttons. A
    // held button keeps its id, but its touch never becomes held and has no delta.
    for ( int frame = 0; frame < 3; ++frame )
    {
        input.Update( 0.016f );
        ASSERT_EQ( pad->GetTouchCount(), 1 );
        EXPECT_EQ( pad->GetTouch( 0 )->phase, kel::kTouchPhaseBegan );
        EXPECT_EQ( pad->GetTouch( 0 )->id, 0 );
        EXPECT_EQ( pad->GetTouch( 0 )->delta.x, 0.0f );
        EXPECT_EQ( pad->GetTouch( 0 )->position.x, 30.0f );
    }
    mouse->down = { kel::Mouse_c::kButtonLeft, kel::Mouse_c::kButtonRight };
    input.Update( 0.016f );
    ASSERT_EQ( pad->GetTouchCount(), 2 );
    EXPECT_EQ( pad->GetTouchById( 1 )->phase, kel::kTouchPhaseBegan ); // the right button's

    mouse->down = {};
    input.Update( 0.016f );
    EXPECT_EQ( pad->GetTouchCount(), 0 ); // released buttons leave no ended touch
    mouse->down = { kel::Mouse_c::kButtonLeft };
    input.Update( 0.016f );
    EXPECT_NE( pad->GetTouchById( 2 ), nullptr ); // a new press takes the next id
}

TEST( VirtualTouchpad, WithoutAMouseNothingHappens )
{
    kel::InputSystem_c input;
    kel::VirtualTouchpad_c pad;
    // Even a touch registered by hand is gone after the update.
    pad.RegisterTouch( 1, 0.0f, 0.0f );
    pad.Update( 0.016f );
    EXPECT_EQ( pad.GetTouchCount(), 0 );
}
