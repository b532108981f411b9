#pragma once
// First-in first-out queue shared by any number of producer and consumer threads.
// The semaphore counts the queued items and the deque is touched only under the lock,
// so a consumer that got past the semaphore always finds an item. An operation takes that
// one lock; the semaphore needs its own only to wake a consumer that has gone to sleep.

#include "Core/Common/Types.h"
#include "Core/Threading/CriticalSection.h"
#include "Core/Threading/Semaphore.h"

#include <deque>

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
            m_items.push_back( item );
        }
        return m_available.Signal();
    }

    // Waits up to timeout milliseconds (-1 for ever, spinning briefly before it sleeps) for
    // an item and moves the oldest into item. False on time-out or abort.
    bool Get( T& item, TimeoutMS_t timeout )
    {
        if ( !m_available.WaitTimed( timeout ) )
            return false;
        ScopedLock_c lock( m_lock );
        item = m_items.front();
        m_items.pop_front();
        return true;
    }

    s32 Size() const
    {
        ScopedLock_c lock( m_lock );
        return s32( m_items.size() );
    }

private:
    Semaphore_c m_available;          // one count per queued item
    mutable CriticalSection_c m_lock; // guards m_items
    std::deque<T> m_items;            // oldest at the front
};

} // namespace kel
