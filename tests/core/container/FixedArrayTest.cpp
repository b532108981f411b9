/*
 * Checks that the fixed-size array stores its elements inline, constructs them and copies them by
 * value.
 */
#include "core/container/FixedArray.h"

#include <gtest/gtest.h>

#include <string>

using namespace kel;

TEST( FixedArray, ElementsAreInlineAndConstructed )
{
    FixedArray_c<int, 9> numbers;
    // Equal sizes leave no room for a stored count or pointer.
    static_assert( sizeof( numbers ) == 9 * sizeof( int ) );
    static_assert( FixedArray_c<int, 9>::Size() == 9 );
    int sum = 0;
    // Nothing was assigned yet, so the ints must start at zero.
    for ( int value : numbers )
        sum += value;
    EXPECT_EQ( sum, 0 );
    numbers[8] = 5;
    EXPECT_EQ( *( numbers.End() - 1 ), 5 );

    FixedArray_c<std::string, 3> names;
    names[1] = "middle";
    FixedArray_c<std::string, 3> copy = names;
    EXPECT_EQ( copy[0], "" );
    EXPECT_EQ( copy[1], "middle" );
}
