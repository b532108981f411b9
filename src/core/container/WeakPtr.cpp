// The weak pointer lists of kel::WeakPtrTarget_c.

#include "core/container/WeakPtr.h"

namespace kel
{

WeakPtrBase_c& WeakPtrBase_c::operator=( const WeakPtrBase_c& other )
{
    if ( this != &other )
        Set( other.m_target );
    return *this;
}

void WeakPtrBase_c::Set( WeakPtrTarget_c* target )
{
    if ( target == m_target )
        return;
    if ( m_target )
    {
        // A null m_prev means this pointer is the first in the list, so the target's m_head has to
        // move on instead of a neighbour's m_next.
        if ( m_prev )
            m_prev->m_next = m_next;
        else
            m_target->m_head = m_next;
        if ( m_next )
            m_next->m_prev = m_prev;
    }
    m_target = target;
    m_prev = nullptr;
    m_next = nullptr;
    if ( target )
    {
        m_next = target->m_head;
        if ( m_next )
            m_next->m_prev = this;
        target->m_head = this;
    }
}

WeakPtrTarget_c::~WeakPtrTarget_c()
{
    // Each pointer is unlinked and cleared in full, so its own later Set or destructor finds no
    // target and leaves this destroyed list alone.
    while ( m_head )
    {
        WeakPtrBase_c* pointer = m_head;
        m_head = pointer->m_next;
        pointer->m_target = nullptr;
        pointer->m_prev = nullptr;
        pointer->m_next = nullptr;
    }
}

} // namespace kel
