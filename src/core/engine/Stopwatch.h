#pragma once
// The timer the engine measures frames with. It counts ticks of the high-resolution timer,
// or the engine's milliseconds when the engine does not use that timer (the choice is
// copied from the engine at construction). Elapsed time is what has accumulated over the
// stopped spans plus, while running, the time since the last start or reset.

#include "core/common/Types.h"

namespace kel
{

class Stopwatch_c
{
public:
    // Not running, nothing accumulated.
    Stopwatch_c();

    // Starts counting from now; nothing when already running.
    void Start();
    // Stops and adds the span since the last start or reset; nothing when not running.
    void Stop();
    // Restarts the current span at now and drops what had accumulated; running is unchanged.
    void Reset();
    // Seconds counted so far.
    double GetElapsedTime() const;
    // Now, in ticks or milliseconds.
    s64 GetSystemTime() const;
    // Now minus the last start or reset, in the same unit.
    s64 GetSystemTimeDelta() const;
    bool IsRunning() const { return m_running; }

private:
    double m_frequency;            // ticks per second of the high-resolution timer
    s64 m_start = 0;               // time of the last start or reset
    s64 m_accumulated = 0;         // ticks or milliseconds of the stopped spans
    bool m_useHighResolutionTimer; // false: the engine's milliseconds
    bool m_running = false;
};

} // namespace kel
