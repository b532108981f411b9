#pragma once
// Bounded busy wait for a condition that another thread is about to make true. Handing work
// over between running threads takes well under a microsecond, waking a thread blocked in the
// kernel tens of microseconds; spinning a little first saves that, and the bound keeps an
// idle thread from burning its core: past it the caller blocks.

#include "Core/Common/Platform.h"

namespace kel
{

// Tells the processor this is a spin loop (saves power and the pipeline flush on exit).
inline void PauseProcessor()
{
#if defined( __i386__ ) || defined( __x86_64__ )
    __builtin_ia32_pause();
#elif defined( __aarch64__ )
    __asm__ __volatile__( "yield" );
#endif
}

// Polls ready(), pausing the processor between tries at first and yielding the core later.
// True as soon as ready() holds; false when the budget is spent and the caller should block.
template <typename Ready_t> bool SpinUntil( Ready_t ready )
{
    // Pausing for 2 µs covers a hand-over between running threads (under 1 µs); yielding on
    // up to 100 µs covers a kernel wake-up (10-50 µs) and the gap between a liquid step's job
    // stages, and lets a loaded core serve other threads first instead of burning it.
    constexpr u64 kPauseNanoseconds = 2000; // timer ticks are nanoseconds
    constexpr u64 kSpinNanoseconds = 100000;
    if ( ready() )
        return true;
    u64 start = Platform_c::GetHiResTimerVal();
    for ( u64 elapsed = 0; elapsed < kSpinNanoseconds; elapsed = Platform_c::GetHiResTimerVal() - start )
    {
        if ( elapsed < kPauseNanoseconds )
            PauseProcessor();
        else
            Platform_c::YieldThread();
        if ( ready() )
            return true;
    }
    return false;
}

} // namespace kel
