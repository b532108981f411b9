/*
 * Splices nodes in and out of a ring closed by the sentinel, so links are never null and neither
 * end needs special handling.
 */
#include "core/container/IList.h"

namespace kel
{

IBaseList_c* IListNode_c::Remove()
{
    IBaseList_c* list = m_list;
    if ( !list )
        return nullptr;
    m_prev->m_next = m_next;
    m_next->m_prev = m_prev;
    // Linking the node to itself makes a repeated Remove harmless: it finds no list and returns
    // null.
    m_prev = this;
    m_next = this;
    m_list = nullptr;
    --list->m_count;
    return list;
}

IBaseList_c::IBaseList_c()
{
    m_sentinel.m_list = this;
}

IBaseList_c::~IBaseList_c()
{
    RemoveAll();
    m_sentinel.m_list = nullptr; // the sentinel is never counted, so it leaves silently
}

void IBaseList_c::PushBack( IListNode_c* node )
{
    // A node already in this list simply moves to the tail, its count dropping and rising by one.
    node->Remove();
    node->m_prev = m_sentinel.m_prev;
    node->m_next = &m_sentinel;
    m_sentinel.m_prev->m_next = node;
    m_sentinel.m_prev = node;
    node->m_list = this;
    ++m_count;
}

void IBaseList_c::RemoveAll()
{
    while ( m_sentinel.m_next != &m_sentinel )
        m_sentinel.m_next->Remove();
}

void IBaseList_c::DeleteAll()
{
    while ( m_sentinel.m_next != &m_sentinel )
    {
        IListNode_c* node = m_sentinel.m_next;
        node->Remove();
        delete node;
    }
}

} // namespace kel
