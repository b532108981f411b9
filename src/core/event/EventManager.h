#pragma once
// One event class: its listeners, the pool its events live in, and the base that events of
// the class derive from. TEvent_c<E, id>::Create makes an event in the pool of the
// manager for E (null while no manager exists); Dispatch hands it to every listener and
// returns it to the pool. Events must not outlive their manager. The manager's lock guards
// the listeners and the pool, so events may be made and posted from any thread.

#include "core/common/Types.h"
#include "core/container/Vector.h"
#include "core/engine/EngineSystem.h"
#include "core/event/Event.h"
#include "core/event/EventSystem.h"
#include "core/event/PoolAllocator.h"
#include "core/threading/CriticalSection.h"

#include <cstddef>
#include <utility>

namespace kel
{

template <typename Event_t> class ListenerCallback_c
{
public:
    virtual ~ListenerCallback_c() = default;
    virtual void Process( const Event_t& event ) = 0;
    // Whether the listener calls that object.
    virtual bool ObjectIs( const void* object ) const = 0;
};

// A listener that calls a member function of an object.
template <typename Object_t, typename Event_t>
class ListenerCallbackClassP1 : public ListenerCallback_c<Event_t>
{
public:
    typedef void ( Object_t::*Method_t )( const Event_t& event );

    ListenerCallbackClassP1( Object_t* object, Method_t method ) : m_object( object ), m_method( method ) {}
    void Process( const Event_t& event ) override { ( m_object->*m_method )( event ); }
    bool ObjectIs( const void* object ) const override { return object == m_object; }

private:
    Object_t* m_object; // not owned
    Method_t m_method;
};

template <typename Event_t, u32 kEventId>
class TBaseEventManager_c : public BaseEventManager_c,
                            public TEngineSystem_c<TBaseEventManager_c<Event_t, kEventId>>
{
public:
    // Registers with the event system, which must exist and then owns the manager (unless
    // a manager for the id is registered already).
    TBaseEventManager_c()
    {
        if ( EventSystem_c* events = EventSystem_c::Get() )
            events->RegisterManager( kEventId, this );
    }

    ~TBaseEventManager_c() override
    {
        ScopedLock_c lock( m_lock );
        for ( ListenerCallback_c<Event_t>* listener : m_listeners )
            delete listener;
        m_listeners.Clear();
    }

    // Takes ownership of the listener.
    void AddListener( ListenerCallback_c<Event_t>* listener )
    {
        ScopedLock_c lock( m_lock );
        m_listeners.PushBack( listener );
    }

    // Deletes every listener that calls the object.
    void RemoveListeners( const void* object )
    {
        ScopedLock_c lock( m_lock );
        for ( s32 i = m_listeners.Size() - 1; i >= 0; --i )
        {
            if ( m_listeners[i]->ObjectIs( object ) )
            {
                delete m_listeners[i];
                m_listeners.Erase( m_listeners.Begin() + i );
            }
        }
    }

    // Hands the event to every listener in the order they were added.
    void Process( const Event_t& event )
    {
        ScopedLock_c lock( m_lock );
        // By index: a listener may add listeners.
        for ( s32 i = 0; i < m_listeners.Size(); ++i )
            m_listeners[i]->Process( event );
    }

    void* AllocateEvent()
    {
        ScopedLock_c lock( m_lock );
        return m_pool.Alloc();
    }

    void FreeEvent( void* event )
    {
        ScopedLock_c lock( m_lock );
        m_pool.Free( event );
    }

private:
    Vector_c<ListenerCallback_c<Event_t>*> m_listeners; // owned, in the order added
    CriticalSection_c m_lock;                           // guards the listeners and the pool
    PoolAllocator_c<Event_t> m_pool;                    // storage of the class's events
};

// Base of an event class Event_t with the given id (the hash of the class name).
template <typename Event_t, u32 kId> class TEvent_c : public BaseEvent_c
{
public:
    typedef TBaseEventManager_c<Event_t, kId> Manager_t;
    static constexpr u32 kEventId = kId;

    // A new event in the manager's pool; null without a manager or when the pool cannot grow.
    template <typename... Args_t> static Event_t* Create( Args_t&&... arguments )
    {
        Manager_t* manager = Manager_t::Get();
        void* memory = manager ? manager->AllocateEvent() : nullptr;
        return memory ? new ( memory ) Event_t( std::forward<Args_t>( arguments )... ) : nullptr;
    }

    // Delivers the event to the manager's listeners, then frees it.
    void Dispatch() override
    {
        if ( Manager_t* manager = Manager_t::Get() )
            manager->Process( static_cast<const Event_t&>( *this ) );
        delete this;
    }

    // Only Create makes events: a plain new does not compile.
    static void* operator new( size_t, void* memory ) { return memory; }
    static void operator delete( void* event )
    {
        if ( Manager_t* manager = Manager_t::Get() )
            manager->FreeEvent( event );
    }
};

} // namespace kel
