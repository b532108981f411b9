// The palette index of a colour's red channel.

#include "lib/nimbus_display/MeshPalette.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// One palette entry spans 10/255 of red, so 20/255 gives 1 and 30/255 gives 2; values beyond
// either end, infinity included, stay within 0 to 7, and NaN gives 0.
TEST( MeshPalette, RedPicksOneOfEightColours )
{
    const struct
    {
        float red;
        int index;
    } cases[] = {
        { 0.0f, 0 },
        { 10.0f / 255, 0 },
        { 20.0f / 255, 1 },
        { 30.0f / 255, 2 },
        { 80.0f / 255, 7 },
        { 90.0f / 255, 7 }, // clamped
        { 1.0f, 7 },
        { -1.0f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 7 },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( lumo2d::MeshPaletteIndex( c.red ), c.index ) << c.red;
}

} // namespace
