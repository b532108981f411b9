#pragma once
// Bounded busy wait for a condition that another thread is about to make true. Handing work
// over between running threads takes well under a microsecond, waking a thread blocked in the
// kernel tens of microseconds; spinning a little first saves that, and the bound keeps an
// idle thread from burning its core: past it the caller blocks.

#include "core/common/Platform.h"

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

// Spin budgets (timer ticks are nanoseconds). Pausing for 2 µs covers a hand-over between running
// threads (under 1 µs). A waiter for jobs it started yields on up to 100 µs, which covers a kernel
// wake-up (10-50 µs) and lets a loaded core serve other threads first instead of burning it. An
// idle worker spins only as long as the next job of a burst takes to come (a liquid step hands its
// next stage over within a few µs); after that, waking it costs less than spinning.
constexpr u64 kPauseNanoseconds = 2000;
constexpr u64 kWaiterSpinNanoseconds = 100000;
constexpr u64 kIdleWorkerSpinNanoseconds = 10000;

// Polls ready(), pausing the processor between tries at first and yielding the core later.
// True as soon as ready() holds; false when the budget is spent and the caller should block.
template <typename Ready_t> bool SpinUntil( Ready_t ready, u64 spinNanoseconds = kWaiterSpinNanoseconds )
{
    if ( ready() )
        return true;
    u64 start = Platform_c::GetHiResTimerVal();
    for ( u64 elapsed = 0; elapsed < spinNanoseconds; elapsed = Platform_c::GetHiResTimerVal() - start )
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
