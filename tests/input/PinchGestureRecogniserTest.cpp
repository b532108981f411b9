#include "input/PinchGestureRecogniser.h"

#include "input/InputSystem.h"
#include "input/Touchpad.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kel;

namespace
{
struct Touch_s
{
    int id;
    float x;
    float y;
};

class PinchGestureRecogniserTest : public ::testing::Test
{
protected:
    PinchGestureRecogniserTest() { m_input.SetAutotestTouchpad( &m_touchpad ); }

    // One frame with these touches registered.
    void Frame( const std::vector<Touch_s>& touches )
    {
        for ( const Touch_s& touch : touches )
            m_touchpad.RegisterTouch( touch.id, touch.x, touch.y );
        m_input.Update( 1.0f / 60.0f );
        m_pinch.ProcessInput();
    }
    bool Active() const
    {
        float length;
        return m_pinch.GetPinchLengthDelta( length );
    }

    InputSystem_c m_input;
    Touchpad_c m_touchpad;
    PinchGestureRecogniser_c m_pinch;
};
} // namespace

TEST_F( PinchGestureRecogniserTest, TwoTouchesMovingApartPinchOutward )
{
    Frame( { { 1, 10, 0 }, { 2, 20, 0 } } );
    ASSERT_TRUE( Active() );
    Frame( { { 1, 9, 0 }, { 2, 21, 0 } } );
    float length = 0.0f;
    PinchGestureRecogniser_c::Vector2_t delta = {};
    ASSERT_TRUE( m_pinch.GetPinchLengthDelta( length ) );
    ASSERT_TRUE( m_pinch.GetPinchDelta( delta ) );
    EXPECT_FLOAT_EQ( length, 2.0f );
    EXPECT_FLOAT_EQ( delta.x, 2.0f );
    EXPECT_FLOAT_EQ( delta.y, 0.0f );

    Frame( { { 1, 9, 0 } } ); // the second touch ends; its record stays one update
    EXPECT_TRUE( Active() );
    Frame( { { 1, 9, 0 } } );
    EXPECT_FALSE( Active() );
    EXPECT_FALSE( m_pinch.GetPinchDelta( delta ) );
}

TEST_F( PinchGestureRecogniserTest, AThirdTouchStopsThePinchOnlyWhenItBegins )
{
    Frame( { { 1, 0, 0 }, { 2, 10, 0 }, { 3, 20, 0 } } );
    EXPECT_FALSE( Active() ); // three began

    Frame( { { 3, 20, 0 } } ); // 1 and 2 end, 3 is held
    EXPECT_FALSE( Active() );
    // The ended records leave and the new ones take their places, so the held touch
    // comes last: it is ignored.
    Frame( { { 3, 20, 0 }, { 4, 0, 0 }, { 5, 10, 0 } } );
    EXPECT_TRUE( Active() );
}

TEST_F( PinchGestureRecogniserTest, AHeldTouchBeforeTwoThatBeginTakesAPlace )
{
    Frame( { { 3, 20, 0 } } );
    Frame( { { 3, 20, 0 }, { 4, 0, 0 }, { 5, 10, 0 } } );
    EXPECT_FALSE( Active() );
}
