#pragma once
// The frame lock: pads a frame to at least kMinFrameMilliseconds after its start by sleeping
// in 1 ms steps, so a frame ends within about a millisecond of the mark; a slower frame is
// never delayed. Time comes from a FrameClock_c, the monotonic clock unless a test gives
// its own. Main thread only.

#include "core/common/Types.h"

namespace framework
{

// The time source of the frame lock.
class FrameClock_c
{
public:
    virtual ~FrameClock_c() = default;
    // Milliseconds of a monotonic clock.
    virtual kel::u64 NowMilliseconds() const = 0;
    virtual void SleepMicroseconds( kel::u32 microseconds ) const = 0;
};

// The process's monotonic clock (the platform's high-resolution timer).
const FrameClock_c& GetMonotonicFrameClock();

class FrameLock_c
{
public:
    static constexpr kel::u32 kMinFrameMilliseconds = 16;

    explicit FrameLock_c( const FrameClock_c& clock = GetMonotonicFrameClock() ) : m_clock( clock ) {}

    // Takes the frame's start from the clock.
    void Start() { m_frameStart = m_clock.NowMilliseconds(); }
    // Sleeps until kMinFrameMilliseconds have passed since the start; returns at once when
    // the clock reads earlier than the start.
    void Wait() const;

    kel::u64 GetFrameStart() const { return m_frameStart; }

private:
    const FrameClock_c& m_clock; // outlives the lock
    kel::u64 m_frameStart = 0;   // milliseconds on m_clock
};

} // namespace framework
