// The frame lock on a clock that the test drives: sleeping advances it by the time slept
// plus whatever the frame's work is made to cost.

#include "host/app/FrameLock.h"

#include <gtest/gtest.h>

namespace
{

class TestClock_c : public framework::FrameClock_c
{
public:
    kel::u64 NowMilliseconds() const override { return m_microseconds / 1000; }
    void SleepMicroseconds( kel::u32 microseconds ) const override
    {
        m_microseconds += microseconds;
        ++m_sleeps;
    }
    void Advance( kel::u64 milliseconds ) { m_microseconds += milliseconds * 1000; }

    mutable kel::u64 m_microseconds = 5000000; // the clock
    mutable int m_sleeps = 0;                  // SleepMicroseconds calls
};

struct Case_s
{
    kel::u64 workMilliseconds; // the frame's own duration
    kel::u64 wantMilliseconds; // the frame's duration after the wait
    int wantSleeps;            // 1 ms sleeps the wait takes
};

TEST( FrameLockTest, PadsShortFramesToSixteenMillisecondsAndNeverDelaysLongOnes )
{
    const Case_s kCases[] = {
        { 0, 16, 16 }, { 3, 16, 13 }, { 15, 16, 1 },
        { 16, 16, 0 }, { 20, 20, 0 }, // a slow frame is not made slower
    };
    for ( const Case_s& c : kCases )
    {
        TestClock_c clock;
        framework::FrameLock_c lock( clock );
        lock.Start();
        clock.Advance( c.workMilliseconds );
        lock.Wait();
        EXPECT_EQ( clock.NowMilliseconds() - lock.GetFrameStart(), c.wantMilliseconds ) << c.workMilliseconds;
        EXPECT_EQ( clock.m_sleeps, c.wantSleeps ) << c.workMilliseconds;
    }
}

TEST( FrameLockTest, ClockBehindTheFrameStartReturnsAtOnce )
{
    TestClock_c clock;
    framework::FrameLock_c lock( clock );
    lock.Start();
    clock.m_microseconds -= 2000;
    lock.Wait();
    EXPECT_EQ( clock.m_sleeps, 0 );
}

} // namespace
