/*
 * Implements the frame wait on top of a clock interface, with the platform timer as the default
 * clock.
 */
#include "host/app/FrameLock.h"

#include "core/common/Platform.h"

namespace framework
{

namespace
{

class MonotonicFrameClock_c : public FrameClock_c
{
public:
    kel::u64 NowMilliseconds() const override
    {
        // Dividing the ticks, never multiplying them, keeps the count exact for any uptime.
        return kel::Platform_c::GetHiResTimerVal() / ( kel::Platform_c::GetHiResTimerFreq() / 1000u );
    }
    void SleepMicroseconds( kel::u32 microseconds ) const override
    {
        kel::Platform_c::SleepThread( microseconds );
    }
};

} // namespace

const FrameClock_c& GetMonotonicFrameClock()
{
    // Built on the first call and kept until exit, so locks can hold a reference to it.
    static const MonotonicFrameClock_c s_clock;
    return s_clock;
}

void FrameLock_c::Wait() const
{
    kel::u64 now = m_clock.NowMilliseconds();
    // Both times are unsigned, so an earlier reading would wrap to a huge difference.
    if ( now < m_frameStart )
        return;
    while ( kel::u32( now - m_frameStart ) < kMinFrameMilliseconds )
    {
        // Sleeps can overrun, so the clock is read again.
        m_clock.SleepMicroseconds( 1000 );
        now = m_clock.NowMilliseconds();
        if ( now < m_frameStart )
            return;
    }
}

} // namespace framework
