#pragma once
// Intrusive doubly linked list. Nodes carry their own links and a pointer to the list
// that holds them; an unlinked node is linked to itself with no list. A list keeps a
// sentinel node: its next node is the head, its previous node the tail, and an empty
// list has the sentinel linked to itself. A list is itself a node, so lists can nest.

#include "core/common/Types.h"

namespace kel
{

class IBaseList_c;

class IListNode_c
{
public:
    IListNode_c() = default;
    IListNode_c( const IListNode_c& ) = delete;
    IListNode_c& operator=( const IListNode_c& ) = delete;
    virtual ~IListNode_c() { Remove(); }

    // Unlinks the node from its list; returns that list, or null when it had none.
    IBaseList_c* Remove();

    IListNode_c* GetPrev() const { return m_prev; }
    IListNode_c* GetNext() const { return m_next; }
    IBaseList_c* GetList() const { return m_list; }

private:
    friend class IBaseList_c;

    IListNode_c* m_prev = this;    // previous node, or this node when unlinked
    IListNode_c* m_next = this;    // next node, or this node when unlinked
    IBaseList_c* m_list = nullptr; // the list holding the node
};

class IBaseList_c : public IListNode_c
{
public:
    IBaseList_c();
    ~IBaseList_c() override;

    // Links node at the tail, first removing it from any list it is in.
    void PushBack( IListNode_c* node );
    // Unlinks every node without deleting it.
    void RemoveAll();
    // Unlinks and deletes every node, head first.
    void DeleteAll();

    IListNode_c* Head() const { return m_sentinel.m_next; }
    IListNode_c* Tail() const { return m_sentinel.m_prev; }
    // The sentinel: what Next of the tail, and Head of an empty list, return.
    const IListNode_c* End() const { return &m_sentinel; }
    s32 Size() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

private:
    friend class IListNode_c;

    IListNode_c m_sentinel; // owned by this list; never counted
    s32 m_count = 0;        // linked nodes, the sentinel excluded
};

// A list whose nodes are all of class T (derived from IListNode_c).
template <typename T> class IList_c : public IBaseList_c
{
public:
    class Iterator_c
    {
    public:
        explicit Iterator_c( IListNode_c* node ) : m_node( node ) {}
        T* operator*() const { return static_cast<T*>( m_node ); }
        T* operator->() const { return static_cast<T*>( m_node ); }
        Iterator_c& operator++()
        {
            m_node = m_node->GetNext();
            return *this;
        }
        bool operator!=( const Iterator_c& other ) const { return m_node != other.m_node; }

    private:
        IListNode_c* m_node; // current node, or the sentinel at the end
    };

    void PushBack( T* node ) { IBaseList_c::PushBack( node ); }
    T* Head() const { return IsEmpty() ? nullptr : static_cast<T*>( IBaseList_c::Head() ); }
    T* Tail() const { return IsEmpty() ? nullptr : static_cast<T*>( IBaseList_c::Tail() ); }
    Iterator_c begin() const { return Iterator_c( IBaseList_c::Head() ); }
    Iterator_c end() const { return Iterator_c( const_cast<IListNode_c*>( End() ) ); }
};

} // namespace kel
