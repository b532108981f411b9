/*
 * Times one clear on the GPU and polls for the result, first when it may still be pending, then
 * after glFinish, when status 0 must come with ordered times.
 */
#include "graphics/gl/GlTimeQuery.h"
#include "GlObjectTestContext.h"
#include "core/container/IntrusivePtr.h"

using namespace kel;

using GlTimeQueryTest = GlObjectTestContext;

TEST_F( GlTimeQueryTest, TimesArriveAfterTheGpuFinishes )
{
    if ( !m_driverCaps.timerQuery )
        GTEST_SKIP() << "no timer queries";
    IntrusivePtr_c<GlTimeQuery_c> query( new GlTimeQuery_c() );
    query->Begin();
    glClear( GL_COLOR_BUFFER_BIT );
    query->End();
    u64 begin = 0;
    u64 end = 0;
    u64 frequency = 0;
    const int early = query->GetTimes( begin, end, frequency );
    EXPECT_TRUE( early == 0 || early == 1 );
    EXPECT_EQ( frequency, 1000000000u );

    glFinish();
    // Starting at 1 forces at least one poll; the limit of 100 turns a result that never arrives
    // into a failed assertion instead of a hang.
    int status = 1;
    for ( int poll = 0; poll < 100 && status != 0; ++poll )
        status = query->GetTimes( begin, end, frequency );
    ASSERT_EQ( status, 0 );
    EXPECT_GT( begin, 0u );
    EXPECT_GE( end, begin );
    u64 elapsed = ~u64( 0 );
    EXPECT_EQ( query->GetElapsed( elapsed ), 0 );
    EXPECT_EQ( elapsed, end - begin );
}
