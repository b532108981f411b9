#pragma once
// First-in first-out queue shared by any number of producer and consumer threads.
// The items sit in a ring that doubles when full and never shrinks, so a queue that has
// once held its largest load allocates no more.
// The semaphore counts the queued items and the ring is touched only under the lock,
// so a consumer that got past the semaphore always finds an item. An operation takes that
// one lock; the semaphore needs its own only to wake a consumer that has gone to sleep.

#include "core/common/Types.h"
#include "core/threading/CriticalSection.h"
#include "core/threading/Semaphore.h"

#include <utility>
#include <vector>

namespace kel
{

template <typename T> class WorkQueue_c
{
public:
    // Appends item and wakes one consumer. False when the semaphore was aborted; the
    // item then stays queued but no consumer will take it.
    bool Put( const T& item )
    {
        {
            ScopedLock_c lock( m_lock );
            if ( m_count == m_ring.size() )
                Grow();
            m_ring[( m_head + m_count ) % m_ring.size()] = item;
            ++m_count;
        }
        return m_available.Signal();
    }

    // Waits up to timeout milliseconds (-1 for ever, spinning up to spinNanoseconds before it
    // sleeps) for an item and moves the oldest into item. False on time-out or abort.
    bool Get( T& item, TimeoutMS_t timeout, u64 spinNanoseconds = kWaiterSpinNanoseconds )
    {
        if ( !m_available.WaitTimed( timeout, spinNanoseconds ) )
            return false;
        ScopedLock_c lock( m_lock );
        item = std::move( m_ring[m_head] );
        m_head = ( m_head + 1 ) % m_ring.size();
        --m_count;
        return true;
    }

    s32 Size() const
    {
        ScopedLock_c lock( m_lock );
        return s32( m_count );
    }

private:
    // Doubles the ring, oldest item first in the new one. Called under the lock.
    void Grow()
    {
        std::vector<T> larger( m_ring.empty() ? 16 : m_ring.size() * 2 );
        for ( size_t i = 0; i < m_count; ++i )
            larger[i] = std::move( m_ring[( m_head + i ) % m_ring.size()] );
        m_ring = std::move( larger );
        m_head = 0;
    }

    Semaphore_c m_available;          // one count per queued item
    mutable CriticalSection_c m_lock; // guards the ring
    std::vector<T> m_ring;            // m_count items from m_head on, wrapping
    size_t m_head = 0;                // slot of the oldest item
    size_t m_count = 0;
};

} // namespace kel
