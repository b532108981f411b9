#pragma once
// Intrusive doubly linked list: elements derive from its Node and carry their own links, so
// moving an element between lists never allocates. The head is a node whose next is the first
// element and whose prev the last; an empty list's head, and an unlinked node, point to
// themselves. Tag tells apart the lists of a type that derives from several nodes.

namespace common
{

template <class T, class Tag = T> class IntrusiveList
{
public:
    class Node
    {
    public:
        Node() = default;
        Node( const Node& ) = delete;
        Node& operator=( const Node& ) = delete;
        ~Node() { unlink(); }

        // Leaves the list it is in, if any, and is appended at the tail of list. Linking a list's
        // own head into it does nothing.
        void link( IntrusiveList& list ) { linkBefore( list.m_head ); }
        // Leaves the list it is in, if any, and is linked just before node, which is in a list or
        // is a list's head. Linking a node before itself does nothing.
        void linkBefore( Node& node )
        {
            if ( this == &node )
                return;
            unlink();
            m_prev = node.m_prev;
            m_next = &node;
            node.m_prev->m_next = this;
            node.m_prev = this;
        }
        void unlink()
        {
            m_prev->m_next = m_next;
            m_next->m_prev = m_prev;
            m_prev = this;
            m_next = this;
        }
        bool linked() const { return m_next != this; }

    private:
        friend class IntrusiveList;

        Node* m_prev = this;
        Node* m_next = this;
    };

    IntrusiveList() = default;
    IntrusiveList( const IntrusiveList& ) = delete;
    IntrusiveList& operator=( const IntrusiveList& ) = delete;
    // Detaches every element; the elements themselves live on, unlinked.
    ~IntrusiveList() { clear(); }

    bool empty() const { return !m_head.linked(); }
    // The first element, or null when the list is empty.
    T* front() const { return element( m_head.m_next ); }
    // The last element, or null when the list is empty.
    T* back() const { return element( m_head.m_prev ); }
    // The element after node, or null past the last.
    T* next( const T& node ) const { return element( static_cast<const Node&>( node ).m_next ); }
    void pushBack( T& node ) { static_cast<Node&>( node ).link( *this ); }
    // Leaves its list, if any, and becomes the first element.
    void pushFront( T& node ) { static_cast<Node&>( node ).linkBefore( *m_head.m_next ); }

    void clear()
    {
        while ( !empty() )
            m_head.m_next->unlink();
    }

    // Exchanges the elements of the two lists.
    void swap( IntrusiveList& other )
    {
        Node held;
        moveAll( m_head, held );
        moveAll( other.m_head, m_head );
        moveAll( held, other.m_head );
    }

private:
    T* element( Node* node ) const { return node == &m_head ? nullptr : static_cast<T*>( node ); }

    // Hands every element of from to the empty head to.
    static void moveAll( Node& from, Node& to )
    {
        if ( !from.linked() )
            return;
        to.m_next = from.m_next;
        to.m_prev = from.m_prev;
        to.m_next->m_prev = &to;
        to.m_prev->m_next = &to;
        from.m_next = &from;
        from.m_prev = &from;
    }

    Node m_head;
};

} // namespace common
