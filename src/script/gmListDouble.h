// Intrusive doubly linked list with a sentinel: O(1) append, insert and unlink, no allocation.
// A node is in at most one list at a time; an unlinked node has null links.
#pragma once

struct gmListNode
{
    gmListNode* m_prev = nullptr;
    gmListNode* m_next = nullptr;

    bool IsLinked() const { return m_next != nullptr; }
};

template <class T> class gmListDouble
{
public:
    gmListDouble() { m_sentinel.m_prev = m_sentinel.m_next = &m_sentinel; }
    gmListDouble( const gmListDouble& ) = delete;
    gmListDouble& operator=( const gmListDouble& ) = delete;

    bool IsEmpty() const { return m_sentinel.m_next == &m_sentinel; }
    // First node, or End() when empty.
    gmListNode* First() const { return m_sentinel.m_next; }
    const gmListNode* End() const { return &m_sentinel; }
    bool IsValid( const gmListNode* node ) const { return node != &m_sentinel; }
    static T* Get( gmListNode* node ) { return static_cast<T*>( node ); }

    void InsertLast( T* object ) { InsertBefore( object, &m_sentinel ); }
    void InsertFirst( T* object ) { InsertBefore( object, m_sentinel.m_next ); }
    static void InsertBefore( gmListNode* node, gmListNode* position )
    {
        node->m_prev = position->m_prev;
        node->m_next = position;
        position->m_prev->m_next = node;
        position->m_prev = node;
    }
    static void Remove( gmListNode* node )
    {
        node->m_prev->m_next = node->m_next;
        node->m_next->m_prev = node->m_prev;
        node->m_prev = node->m_next = nullptr;
    }

private:
    gmListNode m_sentinel;   // m_next is the first node, m_prev the last
};
