#pragma once
// Counting semaphore with a timed wait and an abort.
// Once aborted it stays aborted: Signal and every wait fail from then on.

#include "Core/Common/Types.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kel
{

class Semaphore_c
{
public:
    explicit Semaphore_c( uint32_t initialCount = 0 );

    // -1 waits without limit, otherwise at most timeout milliseconds.
    // True when the semaphore was taken and is not aborted.
    bool WaitTimed( TimeoutMS_t timeout );
    // Repeats WaitTimed with the slice until it succeeds, printing a warning after each
    // slice; false at once when aborted.
    bool Wait( TimeoutMS_t slice = 1000 );
    // Adds one to the count, waking one waiter. False when aborted.
    bool Signal();
    // Marks the semaphore aborted and wakes every waiter. False when already aborted.
    bool Abort();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    uint32_t m_count; // guarded by m_mutex
    bool m_aborted;   // guarded by m_mutex
};

} // namespace kel
