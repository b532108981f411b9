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

// Polls ready() with a processor pause between tries, then yields the core a few times.
// True as soon as ready() holds; false when the budget is spent and the caller should block.
template <typename Ready_t> bool SpinUntil( Ready_t ready )
{
    // 50 µs: above a kernel wake-up (10-50 µs) and the gap between two job stages of a
    // liquid step, so hand-overs within a step never sleep; an idle thread wastes no more.
    constexpr u64 kSpinNanoseconds = 50000; // timer ticks are nanoseconds
    constexpr int kYieldCount = 4;          // lets other runnable threads go first before blocking
    if ( ready() )
        return true;
    u64 start = Platform_c::GetHiResTimerVal();
    do
    {
        PauseProcessor();
        if ( ready() )
            return true;
    } while ( Platform_c::GetHiResTimerVal() - start < kSpinNanoseconds );
    for ( int yield = 0; yield < kYieldCount; ++yield )
    {
        if ( ready() )
            return true;
        Platform_c::YieldThread();
    }
    return ready();
}

} // namespace kel
