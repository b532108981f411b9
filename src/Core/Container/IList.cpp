/*
 * Doubly linked ring closed by the list's own sentinel, so linking and unlinking need no special
 * case at either end. Each linked node points back at its list, which lets a node remove itself
 * and keep the count right.
 */
#include "Core/Container/IList.h"

namespace kel
{

IBaseList_c* IListNode_c::Remove()
{
    IBaseList_c* list = m_List;
    if ( !list )
        return nullptr;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = this;
    m_Next = this;
    m_List = nullptr;
    --list->m_Count;
    return list;
}

IBaseList_c::IBaseList_c()
{
    m_Sentinel.m_List = this;
}

IBaseList_c::~IBaseList_c()
{
    RemoveAll();
    m_Sentinel.m_List = nullptr; // the sentinel is never counted, so it leaves silently
}

void IBaseList_c::PushBack( IListNode_c* node )
{
    // Leaves its present list first, so pushing a node already in this list moves it to the back.
    node->Remove();
    node->m_Prev = m_Sentinel.m_Prev;
    node->m_Next = &m_Sentinel;
    m_Sentinel.m_Prev->m_Next = node;
    m_Sentinel.m_Prev = node;
    node->m_List = this;
    ++m_Count;
}

void IBaseList_c::RemoveAll()
{
    while ( m_Sentinel.m_Next != &m_Sentinel )
        m_Sentinel.m_Next->Remove();
}

void IBaseList_c::DeleteAll()
{
    while ( m_Sentinel.m_Next != &m_Sentinel )
    {
        IListNode_c* node = m_Sentinel.m_Next;
        node->Remove();
        delete node;
    }
}

} // namespace kel
