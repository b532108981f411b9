#pragma once
// Counting semaphore with a timed wait and an abort. A count that is there is taken with one
// atomic operation; a waiter spins briefly (SpinUntil) before it blocks, and Signal takes the
// lock only to wake a blocked waiter.
// Once aborted it stays aborted: Signal and every wait fail from then on.

#include "core/common/Types.h"
#include "core/threading/SpinWait.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kel
{

class Semaphore_c
{
public:
    explicit Semaphore_c( uint32_t initialCount = 0 );

    // -1 waits without limit, 0 only polls, otherwise at most timeout milliseconds, spinning
    // for up to spinNanoseconds before it blocks. True when the semaphore was taken and is not
    // aborted.
    bool WaitTimed( TimeoutMS_t timeout, u64 spinNanoseconds = kWaiterSpinNanoseconds );
    // Repeats WaitTimed with the slice until it succeeds, printing a warning after each
    // slice; false at once when aborted.
    bool Wait( TimeoutMS_t slice = 1000 );
    // Adds one to the count, waking one waiter. False when aborted.
    bool Signal();
    // Marks the semaphore aborted and wakes every waiter. False when already aborted.
    bool Abort();

private:
    bool TryTake();
    bool Block( TimeoutMS_t timeout );
    bool Withdraw();

    // Counts not yet taken; below zero, minus the number of waiters that block for one.
    std::atomic<s32> m_count;
    std::atomic<bool> m_aborted{ false };
    std::mutex m_mutex;                  // guards m_wakeUps; blocked waiters sleep on it
    std::condition_variable m_condition; // signalled with m_wakeUps or the abort
    u32 m_wakeUps = 0;                   // counts handed to blocked waiters, not yet taken
};

} // namespace kel
