#include "core/threading/ManualResetEvent.h"

#include <chrono>

namespace kel
{

// Notifies under the mutex: a waiter may destroy the event as soon as it sees the state.
void ManualResetEvent_c::Set()
{
    std::lock_guard<std::mutex> guard( m_mutex );
    m_state = true;
    m_condition.notify_all();
}

void ManualResetEvent_c::Reset()
{
    std::lock_guard<std::mutex> guard( m_mutex );
    m_state = false;
}

bool ManualResetEvent_c::Wait( TimeoutMS_t timeout )
{
    std::unique_lock<std::mutex> guard( m_mutex );
    if ( timeout == 0 || m_state )
        return m_state;
    if ( timeout < 0 )
    {
        m_condition.wait( guard, [this] { return m_state; } );
        return true;
    }
    return m_condition.wait_for( guard, std::chrono::milliseconds( timeout ), [this] { return m_state; } );
}

} // namespace kel
