#include "core/maths/Rand1.h"

#include <gtest/gtest.h>

// Relies on being the first draw of the process, which holds when CTest runs each test
// on its own.
TEST( Rand1, FirstValues )
{
    const float expected[] = { -0.22637f, 0.29363f, -0.25719f };
    for ( float value : expected )
        EXPECT_NEAR( math::Rand1(), value, 1e-5f );
    for ( int i = 0; i < 1000; ++i )
    {
        const float value = math::Rand1();
        EXPECT_GE( value, -1.0f );
        EXPECT_LE( value, 1.0f );
    }
}
