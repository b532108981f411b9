#pragma once
// Owning handle to a StrongHandledObject: each non-null handle holds one strong count and
// the last one to let go deletes the object. Handles compare by the object they hold.

#include "core/support/StrongHandledObject.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace common
{

template <class T> class StrongHandle
{
public:
    StrongHandle() = default;
    StrongHandle( std::nullptr_t ) {}
    explicit StrongHandle( T* object ) : m_object( object ) { acquire( m_object ); }
    StrongHandle( const StrongHandle& other ) : m_object( other.m_object ) { acquire( m_object ); }
    // From a handle to a class derived from T.
    template <class U>
    StrongHandle( const StrongHandle<U>& other ) requires std::is_convertible_v<U*, T*>
        : m_object( other.get() )
    {
        acquire( m_object );
    }
    StrongHandle( StrongHandle&& other ) noexcept : m_object( std::exchange( other.m_object, nullptr ) ) {}
    ~StrongHandle() { release( m_object ); }

    // The new object is counted before the old one is let go, so assigning a handle to
    // itself, or to another handle on the same object, never deletes the object.
    StrongHandle& operator=( const StrongHandle& other )
    {
        acquire( other.m_object );
        T* old = std::exchange( m_object, other.m_object );
        release( old );
        return *this;
    }
    StrongHandle& operator=( StrongHandle&& other ) noexcept
    {
        if ( this != &other )
            release( std::exchange( m_object, std::exchange( other.m_object, nullptr ) ) );
        return *this;
    }

    // Takes over a strong count that the caller already holds on object (from detach).
    static StrongHandle adopt( T* object )
    {
        StrongHandle handle;
        handle.m_object = object;
        return handle;
    }
    // Gives up the object without releasing its count: the caller now owns that count and
    // must hand it back through adopt. The handle is null afterwards.
    T* detach() { return std::exchange( m_object, nullptr ); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    friend bool operator==( const StrongHandle& a, const StrongHandle& b )
    {
        return a.m_object == b.m_object;
    }

private:
    using HandledBase = typename T::HandledBase;

    static void acquire( T* object )
    {
        if ( object != nullptr )
            ++static_cast<HandledBase*>( object )->m_strongCount;
    }
    static void release( T* object )
    {
        if ( object == nullptr )
            return;
        HandledBase* base = object;
        if ( --base->m_strongCount == 0 )
            delete base;
    }

    T* m_object = nullptr; // counted object, or null
};

} // namespace common
