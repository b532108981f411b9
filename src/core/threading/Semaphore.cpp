#include "core/threading/Semaphore.h"

#include "core/threading/SpinWait.h"

#include <chrono>
#include <cstdio>

namespace kel
{

Semaphore_c::Semaphore_c( uint32_t initialCount ) : m_count( s32( initialCount ) )
{
}

bool Semaphore_c::WaitTimed( TimeoutMS_t timeout, u64 spinNanoseconds )
{
    if ( timeout == 0 )
        return TryTake() && !m_aborted.load( std::memory_order_acquire );
    // After the spin, take a count that came meanwhile or book this waiter for the next Signal.
    if ( !SpinUntil( [this] { return TryTake(); }, spinNanoseconds ) &&
         m_count.fetch_sub( 1, std::memory_order_acquire ) <= 0 && !Block( timeout ) )
        return false;
    return !m_aborted.load( std::memory_order_acquire );
}

bool Semaphore_c::TryTake()
{
    s32 count = m_count.load( std::memory_order_relaxed );
    while ( count > 0 )
    {
        if ( m_count.compare_exchange_weak( count, count - 1, std::memory_order_acquire,
                                            std::memory_order_relaxed ) )
            return true;
    }
    return false;
}

// Sleeps until a Signal hands this waiter a count; false on abort or time-out.
bool Semaphore_c::Block( TimeoutMS_t timeout )
{
    std::unique_lock<std::mutex> guard( m_mutex );
    auto woken = [this] { return m_wakeUps > 0 || m_aborted.load( std::memory_order_relaxed ); };
    if ( timeout > 0 && !m_condition.wait_for( guard, std::chrono::milliseconds( timeout ), woken ) &&
         Withdraw() )
        return false;
    // Woken, or too late to withdraw: a Signal has counted on this waiter and its wake-up is on the way.
    m_condition.wait( guard, woken );
    if ( m_aborted.load( std::memory_order_relaxed ) )
        return false;
    --m_wakeUps;
    return true;
}

// Cancels a timed-out waiter's booking unless a Signal has already claimed it.
bool Semaphore_c::Withdraw()
{
    s32 count = m_count.load( std::memory_order_relaxed );
    while ( count < 0 )
    {
        if ( m_count.compare_exchange_weak( count, count + 1, std::memory_order_relaxed ) )
            return true;
    }
    return false;
}

bool Semaphore_c::Wait( TimeoutMS_t slice )
{
    TimeoutMS_t waited = slice + 500; // rounds the printed seconds
    while ( !WaitTimed( slice ) )
    {
        if ( m_aborted.load( std::memory_order_acquire ) )
            return false;
        printf( "Warning, blocked on semaphore for %i seconds\n", waited / 1000 );
        waited += slice;
    }
    return true;
}

// A waiter may destroy the semaphore as soon as it can see the count (job tags keep theirs on
// the waiter's stack): Signal touches nothing after handing the count over without a wake-up,
// and wakes a blocked waiter while holding the mutex that waiter needs to return.
bool Semaphore_c::Signal()
{
    if ( m_aborted.load( std::memory_order_acquire ) )
        return false;
    if ( m_count.fetch_add( 1, std::memory_order_release ) >= 0 )
        return true;
    std::lock_guard<std::mutex> guard( m_mutex );
    ++m_wakeUps;
    m_condition.notify_one();
    return true;
}

bool Semaphore_c::Abort()
{
    if ( m_aborted.exchange( true, std::memory_order_acq_rel ) )
        return false;
    // Every waiter sees the abort (a stronger form of waking one).
    std::lock_guard<std::mutex> guard( m_mutex );
    m_condition.notify_all();
    return true;
}

} // namespace kel
