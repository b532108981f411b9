// The stick response curve at its knots, inside both segments, beyond full travel and for
// negative inputs.

#include "input/script/StickResponse.h"

#include <gtest/gtest.h>

namespace
{

TEST( StickResponseTest, Values )
{
    const struct
    {
        float x, value;
    } cases[] = {
        { 0.0f, 0.0f }, { 0.3f, 0.2875f },   { 0.6f, 0.3f },    { 0.8f, 0.45f },  { 1.0f, 1.0f },
        { 2.0f, 1.0f }, { -0.3f, -0.2875f }, { -0.8f, -0.45f }, { -5.0f, -1.0f },
    };
    for ( const auto& c : cases )
        EXPECT_NEAR( nimbus_input::StickResponse( c.x ), c.value, 1e-6f ) << c.x;
}

// Both segments give 0.3 at the knot, and the upper one reaches 1 at full travel.
TEST( StickResponseTest, SegmentsMeet )
{
    EXPECT_NEAR( nimbus_input::StickResponse( 0.59999f ), 0.3f, 1e-5f );
    EXPECT_NEAR( nimbus_input::StickResponse( 0.99999f ), 1.0f, 1e-4f );
}

} // namespace
