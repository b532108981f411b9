/*
 * Spans are summed as whole ticks or milliseconds and become seconds only in GetElapsedTime, so
 * rounding does not build up from span to span. Start stamps m_start, Stop adds the span to
 * m_accumulated, and reading a running stopwatch adds the open span without changing any state.
 */
#include "core/engine/Stopwatch.h"

#include "core/common/Platform.h"
#include "core/engine/Engine.h"

namespace kel
{

namespace
{
constexpr float kSecondsPerMillisecond = 0.001f;

bool EngineUsesHighResolutionTimer()
{
    // Without an engine there is no millisecond source, so the high-resolution timer is chosen.
    const Engine_c* engine = Engine_c::Get();
    return !engine || engine->UsesHighResolutionTimer();
}
} // namespace

Stopwatch_c::Stopwatch_c()
    : m_frequency( double( Platform_c::GetHiResTimerFreq() ) ),
      m_useHighResolutionTimer( EngineUsesHighResolutionTimer() )
{
}

s64 Stopwatch_c::GetSystemTime() const
{
    if ( m_useHighResolutionTimer )
        return s64( Platform_c::GetHiResTimerVal() );
    // Only a millisecond engine makes such a stopwatch; once it is gone time stands still.
    const Engine_c* engine = Engine_c::Get();
    // Callers subtract m_start, so the open span then reads as 0.
    return engine ? s64( engine->GetMilliseconds() ) : m_start;
}

s64 Stopwatch_c::GetSystemTimeDelta() const
{
    return GetSystemTime() - m_start;
}

void Stopwatch_c::Start()
{
    if ( m_running )
        return;
    m_start = GetSystemTime();
    m_running = true;
}

void Stopwatch_c::Stop()
{
    if ( !m_running )
        return; // a second stop must not count the same span again
    m_running = false;
    m_accumulated += GetSystemTime() - m_start;
}

void Stopwatch_c::Reset()
{
    m_start = GetSystemTime();
    m_accumulated = 0;
}

double Stopwatch_c::GetElapsedTime() const
{
    s64 ticks = m_accumulated;
    if ( m_running )
        ticks += GetSystemTime() - m_start;
    if ( m_useHighResolutionTimer )
        return double( ticks ) / m_frequency;
    // For example, 2500 milliseconds give about 2.5 seconds.
    return double( ticks ) * double( kSecondsPerMillisecond );
}

} // namespace kel
