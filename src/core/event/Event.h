#pragma once
// Base of events and of event managers. An event handed to the event system belongs to it
// until its Dispatch is called; from then on delivering and freeing the event is the
// event's own work.

namespace kel
{

class BaseEvent_c
{
public:
    virtual ~BaseEvent_c() = default;
    // Delivers the event; the event system no longer refers to it afterwards.
    virtual void Dispatch() = 0;

private:
    friend class EventSystem_c;
    float m_remainingDelay = 0.0f; // seconds until dispatch, written by Post
};

class BaseEventManager_c
{
public:
    virtual ~BaseEventManager_c() = default;
};

} // namespace kel
