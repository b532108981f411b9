#include "Core/Threading/Semaphore.h"

#include <chrono>
#include <cstdio>

namespace kel
{

Semaphore_c::Semaphore_c( uint32_t initialCount ) : m_count( initialCount ), m_aborted( false ) {}

bool Semaphore_c::WaitTimed( TimeoutMS_t timeout )
{
    std::unique_lock<std::mutex> guard( m_mutex );
    auto ready = [this] { return m_aborted || m_count > 0; };
    if ( timeout < 0 )
        m_condition.wait( guard, ready );
    else if ( !m_condition.wait_for( guard, std::chrono::milliseconds( timeout ), ready ) )
        return false;
    if ( m_aborted )
        return false;
    --m_count;
    return true;
}

bool Semaphore_c::Wait( TimeoutMS_t slice )
{
    TimeoutMS_t waited = slice + 500; // rounds the printed seconds
    while ( !WaitTimed( slice ) )
    {
        {
            std::lock_guard<std::mutex> guard( m_mutex );
            if ( m_aborted )
                return false;
        }
        printf( "Warning, blocked on semaphore for %i seconds\n", waited / 1000 );
        waited += slice;
    }
    return true;
}

// Signal and Abort notify while holding the mutex: a waiter may destroy the semaphore as
// soon as it can see the change (job tags keep theirs on the waiter's stack).
bool Semaphore_c::Signal()
{
    std::lock_guard<std::mutex> guard( m_mutex );
    if ( m_aborted )
        return false;
    ++m_count;
    m_condition.notify_one();
    return true;
}

bool Semaphore_c::Abort()
{
    std::lock_guard<std::mutex> guard( m_mutex );
    if ( m_aborted )
        return false;
    m_aborted = true;
    // Every waiter sees the abort (a stronger form of waking one).
    m_condition.notify_all();
    return true;
}

} // namespace kel
