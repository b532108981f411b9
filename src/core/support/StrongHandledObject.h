#pragma once
// Base of every object owned through StrongHandle: an intrusive strong count and a weak
// block made when the first WeakHandle is taken. The last strong handle deletes the object
// through the virtual destructor, which turns its weak handles null. Counts use plain
// arithmetic: handled objects belong to the main thread.

#include "core/support/WeakHandleBase.h"

#include <cstdint>

namespace common
{

template <class T> class StrongHandle;
template <class T> class WeakHandle;

// Derived names the class built on this base; the two flags select weak-handle support and
// atomic counts, and only the main-thread form with weak handles exists.
template <class Derived, bool WithWeakHandles = true, bool AtomicCounts = false> class StrongHandledObject
{
    static_assert( WithWeakHandles && !AtomicCounts, "only main-thread counts with weak handles exist" );

public:
    // The base the handles count through, shared by every class derived from it.
    using HandledBase = StrongHandledObject;

    virtual ~StrongHandledObject()
    {
        if ( m_weakBlock == nullptr )
            return;
        m_weakBlock->object = nullptr;
        handle_internal::WeakHandleBase::release( m_weakBlock );
    }

    // Strong counts held on the object: one per handle and per detached count not yet adopted.
    int32_t strong_count() const { return m_strongCount; }

protected:
    StrongHandledObject() = default;
    // A copy is a new object: no handles refer to it yet.
    StrongHandledObject( const StrongHandledObject& ) {}
    StrongHandledObject& operator=( const StrongHandledObject& ) { return *this; }

private:
    template <class T> friend class StrongHandle;
    template <class T> friend class WeakHandle;

    handle_internal::WeakHandleBase::TypedData* m_weakBlock = nullptr; // null until a weak handle is made
    int32_t m_strongCount = 0;                                         // strong handles holding the object
};

} // namespace common
