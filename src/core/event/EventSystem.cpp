#include "core/event/EventSystem.h"

namespace kel
{

EventSystem_c* EventSystem_c::Create()
{
    EventSystem_c* system = new EventSystem_c;
    system->RegisterSystem( true );
    return system;
}

bool EventSystem_c::Initialise()
{
    RegisterSystem( true );
    return true;
}

void EventSystem_c::RegisterManager( u32 eventId, BaseEventManager_c* manager )
{
    ScopedLock_c lock( m_managerLock );
    m_managers.Insert( { eventId, manager } );
}

void EventSystem_c::Post( BaseEvent_c* event, float delaySeconds )
{
    if ( !event )
        return;
    if ( delaySeconds <= 0.0f )
    {
        event->Dispatch();
        return;
    }
    // Not-a-number is queued too: the countdown keeps it so, and it dispatches at the next update.
    event->m_remainingDelay = delaySeconds;
    m_delayedEvents.Put( event );
}

void EventSystem_c::Update( float seconds )
{
    // Events queued during this update (re-queued, or posted by a dispatch or another
    // thread) lie behind the first count and wait for the next one.
    const s32 count = m_delayedEvents.Size();
    for ( s32 i = 0; i < count; ++i )
    {
        BaseEvent_c* event;
        if ( !m_delayedEvents.Get( event, 0 ) )
            continue;
        event->m_remainingDelay -= seconds;
        if ( event->m_remainingDelay > 0.0f )
            m_delayedEvents.Put( event );
        else
            event->Dispatch();
    }
}

void EventSystem_c::Shutdown()
{
    BaseEvent_c* event;
    while ( m_delayedEvents.Get( event, 0 ) )
        delete event;

    ScopedLock_c lock( m_managerLock );
    for ( auto it = m_managers.Begin(); it != m_managers.End(); ++it )
        delete it->m_value;
    m_managers.Clear();
}

} // namespace kel
