/*
 * Checks which points a rectangle holds, given its centre and full size, with the edges counted as
 * inside, also after copying and through its base class.
 */
#include "core/maths/Rectangle.h"

#include <gtest/gtest.h>

using kel::Rectangle_c;

TEST( Rectangle, ContainsItsEdges )
{
    struct Case_s
    {
        float x, y;
        bool inside;
    };
    const Case_s cases[] = {
        { 1, 1, true }, // corner
        { -1, -1, true }, { 0, 0, true }, { 1.001f, 0, false }, { 0, -1.001f, false },
    };
    // Size 2 reaches 1 to each side of the centre.
    Rectangle_c square( { 0, 0 } );
    square.SetSize( 2, 2 );
    const Rectangle_c copy( square );
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( square.IsPointInside( { c.x, c.y } ), c.inside ) << c.x << ", " << c.y;
        EXPECT_EQ( copy.IsPointInside( { c.x, c.y } ), c.inside ) << c.x << ", " << c.y;
    }
}

TEST( Rectangle, SizeIsAroundTheCentre )
{
    Rectangle_c wide( { 10, 20 } );
    EXPECT_TRUE( wide.IsPointInside( { 10, 20 } ) ); // size 0 holds only the centre
    EXPECT_FALSE( wide.IsPointInside( { 10.001f, 20 } ) );
    wide.SetSize( 4, 1 );
    const kel::Shape_c& shape = wide;
    // Size 4 by 1 around (10, 20) spans 8 to 12 and 19.5 to 20.5, so this is a corner. Being true
    // through the base reference shows that the call reaches the rectangle's own test.
    EXPECT_TRUE( shape.IsPointInside( { 12, 20.5f } ) );
    EXPECT_FALSE( shape.IsPointInside( { 12, 21 } ) );
    EXPECT_FALSE( kel::Shape_c( { 0, 0 } ).IsPointInside( { 0, 0 } ) ); // a bare shape holds nothing
}
