#pragma once
// The per-frame engine system that keeps one manager per event class, found by event id,
// and the delayed events. An event posted without delay is dispatched at once on the
// posting thread; a delayed one is counted down by each update and dispatched by the
// update in which its delay runs out. Each update looks once at every event queued when it
// began, in queue order, so events due together dispatch in posting order.

#include "core/common/Types.h"
#include "core/container/HashMap.h"
#include "core/container/WorkQueue.h"
#include "core/engine/EngineSystem.h"
#include "core/event/Event.h"
#include "core/threading/CriticalSection.h"

namespace kel
{

class EventSystem_c : public TEngineSystem_c<EventSystem_c>
{
public:
    // Makes the system and registers it for per-frame updates.
    static EventSystem_c* Create();
    // Repeats the registration (the engine keeps one entry). True.
    bool Initialise();
    // Maps the id to the manager, which the system then owns; an id already mapped keeps
    // its first manager, and the second is left to its creator.
    void RegisterManager( u32 eventId, BaseEventManager_c* manager );
    // Dispatches the event now when the delay is not above 0; otherwise queues it. Any thread.
    void Post( BaseEvent_c* event, float delaySeconds );
    // Counts the queued events down by the frame time and dispatches those that are due.
    void Update( float seconds ) override;
    // Deletes the queued events without dispatching them, then every manager.
    void Shutdown() override;

private:
    EventSystem_c() = default;

    HashMap_c<u32, BaseEventManager_c*> m_managers; // by event id; owned
    WorkQueue_c<BaseEvent_c*> m_delayedEvents;      // oldest first; owned
    CriticalSection_c m_managerLock;                // guards m_managers
};

} // namespace kel
