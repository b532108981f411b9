#pragma once
// A frame clock that only the main loop's waits move: each sleep advances it by the time slept.

#include "host/app/FrameLock.h"

class TestFrameClock_c : public framework::FrameClock_c
{
public:
    kel::u64 NowMilliseconds() const override { return m_microseconds / 1000; }
    void SleepMicroseconds( kel::u32 microseconds ) const override { m_microseconds += microseconds; }

    mutable kel::u64 m_microseconds = 0;
};
