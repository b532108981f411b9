#pragma once
// Open-addressing hash map over a power-of-two node array. Each node's stored hash is
// also its state: kEmptyHash, kDeletedHash (a tombstone) or a live key's hash, which
// always has bit 1 clear. Probes step by 1, 2, 3, ... from the home node, and live plus
// deleted nodes stay below two thirds of the array, so every probe meets an empty node.
// Growing past kLargestCapacity nodes throws std::bad_alloc, as a failed allocation does.

#include "core/algorithm/Hash.h"
#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/container/Growth.h"

#include <cstring>
#include <utility>

namespace kel
{

template <typename First, typename Second> struct Pair_s
{
    First first;
    Second second;
};

// Hash and equality of a key type; a map over K needs HashMapKey_s<K>.
template <typename K> struct HashMapKey_s;

template <> struct HashMapKey_s<u32>
{
    static u32 Hash( u32 key ) { return IntegerHash( key ); }
    static bool Equal( u32 a, u32 b ) { return a == b; }
};

template <> struct HashMapKey_s<String_c>
{
    static u32 Hash( const String_c& key ) { return kel::Hash( key.c_str() ); }
    static bool Equal( const String_c& a, const String_c& b )
    {
        return std::strcmp( a.c_str(), b.c_str() ) == 0;
    }
};

template <typename K, typename V> class HashMap_c
{
public:
    static constexpr u32 kEmptyHash = 0xFFFFFFFFu;
    static constexpr u32 kDeletedHash = 0xFFFFFFFEu;
    static constexpr s32 kFirstCapacity = 64;
    static constexpr s32 kLargestCapacity = s32( 1 ) << 30; // the largest power of two an s32 holds

    class Node_c
    {
    public:
        bool IsLive() const { return m_hash < kDeletedHash; }

        K m_key{};               // meaningful only while live
        V m_value{};             // meaningful only while live
        u32 m_hash = kEmptyHash; // key hash with bit 1 clear, or a state mark
    };

    // Walks the live nodes in node order.
    class Iterator_c
    {
    public:
        Iterator_c( Node_c* node, HashMap_c* map ) : m_node( node ), m_map( map ) {}

        Node_c& operator*() const { return *m_node; }
        Node_c* operator->() const { return m_node; }
        Node_c* GetNode() const { return m_node; }
        Iterator_c& operator++()
        {
            m_node = m_map->FirstLiveFrom( m_node + 1 );
            return *this;
        }
        bool operator==( const Iterator_c& other ) const { return m_node == other.m_node; }
        bool operator!=( const Iterator_c& other ) const { return m_node != other.m_node; }

    private:
        Node_c* m_node;   // a live node, or one past the last node at the end
        HashMap_c* m_map; // the map walked
    };

    typedef Pair_s<Node_c*, bool> InsertResult_s; // the key's node, and whether it is new

    HashMap_c() = default;
    HashMap_c( const HashMap_c& other ) { *this = other; }
    ~HashMap_c() { DeleteNodes(); }

    // Copies the node array as it is, tombstones included.
    HashMap_c& operator=( const HashMap_c& other )
    {
        if ( this == &other )
            return *this;
        DeleteNodes();
        if ( other.m_capacity > 0 )
        {
            m_nodes = new Node_c[other.m_capacity];
            for ( s32 i = 0; i < other.m_capacity; ++i )
                m_nodes[i] = other.m_nodes[i];
        }
        m_count = other.m_count;
        m_capacity = other.m_capacity;
        m_used = other.m_used;
        return *this;
    }

    static u32 KeyHash( const K& key ) { return HashMapKey_s<K>::Hash( key ) & ~2u; }

    // Sets hash to the key's hash. Returns the key's live node, else the first deleted
    // node on its probe, else the empty node that ends the probe; null with no nodes.
    Node_c* FindForInsert( const K& key, u32& hash )
    {
        hash = KeyHash( key );
        if ( m_capacity == 0 )
            return nullptr;
        const u32 mask = u32( m_capacity - 1 );
        Node_c* firstDeleted = nullptr;
        for ( u32 index = hash & mask, step = 1;; index = ( index + step++ ) & mask )
        {
            Node_c* node = m_nodes + index;
            if ( node->m_hash == kEmptyHash )
                return firstDeleted ? firstDeleted : node;
            if ( node->m_hash == kDeletedHash )
            {
                if ( !firstDeleted )
                    firstDeleted = node;
            }
            else if ( node->m_hash == hash && HashMapKey_s<K>::Equal( node->m_key, key ) )
            {
                return node;
            }
        }
    }

    // Adds the pair unless its key is present; an existing value is left unchanged.
    InsertResult_s Insert( const Pair_s<K, V>& pair )
    {
        if ( IsFull() )
            Grow( RebuiltCapacity() );
        u32 hash;
        Node_c* node = FindForInsert( pair.first, hash );
        if ( node->IsLive() )
            return { node, false };
        Store( pair, node, hash );
        return { node, true };
    }

    // Finishes an insertion at the node and hash FindForInsert gave, unless the map
    // must grow first.
    InsertResult_s InsertAt( const Pair_s<K, V>& pair, Node_c* node, u32 hash )
    {
        if ( !node || IsFull() )
            return Insert( pair );
        if ( node->IsLive() )
            return { node, false };
        Store( pair, node, hash );
        return { node, true };
    }

    // The key's value, inserting a default value when the key is missing.
    V& operator[]( const K& key )
    {
        u32 hash;
        Node_c* node = FindForInsert( key, hash );
        if ( node && node->IsLive() )
            return node->m_value;
        return InsertAt( { key, V() }, node, hash ).first->m_value;
    }

    Node_c* Lookup( const K& key ) const
    {
        if ( m_count == 0 )
            return nullptr;
        const u32 hash = KeyHash( key );
        const u32 mask = u32( m_capacity - 1 );
        for ( u32 index = hash & mask, step = 1;; index = ( index + step++ ) & mask )
        {
            Node_c* node = m_nodes + index;
            if ( node->m_hash == kEmptyHash )
                return nullptr;
            if ( node->m_hash == hash && HashMapKey_s<K>::Equal( node->m_key, key ) )
                return node;
        }
    }

    Iterator_c Find( const K& key )
    {
        Node_c* node = Lookup( key );
        return node ? Iterator_c( node, this ) : End();
    }

    // Erases the entry and returns the next live one.
    Iterator_c Erase( Iterator_c position )
    {
        if ( position == End() )
            return position;
        EraseNode( position.GetNode() );
        return ++position;
    }

    // True when the key was present and is now erased.
    bool Erase( const K& key )
    {
        Node_c* node = Lookup( key );
        if ( !node )
            return false;
        EraseNode( node );
        return true;
    }

    // Releases the node's key and value and leaves a tombstone, which keeps later keys
    // on the same probe reachable.
    void EraseNode( Node_c* node )
    {
        node->m_key = K();
        node->m_value = V();
        node->m_hash = kDeletedHash;
        --m_count;
    }

    Iterator_c Begin() { return Iterator_c( FirstLiveFrom( m_nodes ), this ); }
    Iterator_c End() { return Iterator_c( m_nodes + m_capacity, this ); }

    // Grows so that the capacity is the first power of two from 64 that reaches count.
    void Reserve( s32 count )
    {
        const s32 capacity =
            GrownCapacity( m_capacity == 0 ? kFirstCapacity : m_capacity, count, kLargestCapacity );
        if ( capacity > m_capacity )
            Grow( capacity );
    }

    // Moves every live entry into a new array of capacity nodes (a power of two),
    // dropping the tombstones.
    void Grow( s32 capacity )
    {
        Node_c* oldNodes = m_nodes;
        const s32 oldCapacity = m_capacity;
        m_nodes = new Node_c[capacity];
        m_capacity = capacity;
        const u32 mask = u32( capacity - 1 );
        for ( s32 i = 0; i < oldCapacity; ++i )
        {
            Node_c& from = oldNodes[i];
            if ( !from.IsLive() )
                continue;
            u32 index = from.m_hash & mask;
            for ( u32 step = 1; m_nodes[index].m_hash != kEmptyHash; ++step )
                index = ( index + step ) & mask;
            Node_c& to = m_nodes[index];
            to.m_key = std::move( from.m_key );
            to.m_value = std::move( from.m_value );
            to.m_hash = from.m_hash;
        }
        delete[] oldNodes;
        m_used = m_count;
    }

    // Empties every node and keeps the array.
    void Clear()
    {
        for ( s32 i = 0; i < m_capacity; ++i )
        {
            Node_c& node = m_nodes[i];
            if ( node.m_hash == kEmptyHash )
                continue;
            node.m_key = K();
            node.m_value = V();
            node.m_hash = kEmptyHash;
        }
        m_count = 0;
        m_used = 0;
    }

    // Destroys every node and frees the array.
    void DeleteNodes()
    {
        delete[] m_nodes;
        m_nodes = nullptr;
        m_count = 0;
        m_capacity = 0;
        m_used = 0;
    }

    s32 Size() const { return m_count; }
    s32 Capacity() const { return m_capacity; }
    s32 UsedCount() const { return m_used; }
    bool IsEmpty() const { return m_count == 0; }

private:
    // Doubles a map whose live entries fill a third of it or more; otherwise rebuilds it
    // at the same size, so that tombstones left by erasing cannot grow it for ever.
    s32 RebuiltCapacity() const
    {
        if ( m_capacity == 0 )
            return kFirstCapacity;
        if ( s64( m_count ) * 3 < m_capacity )
            return m_capacity;
        return GrownCapacity( m_capacity, s64( m_capacity ) + 1, kLargestCapacity );
    }

    // Live plus deleted nodes reach two thirds of the array.
    bool IsFull() const { return s64( m_used ) * 3 >= s64( m_capacity ) * 2; }

    void Store( const Pair_s<K, V>& pair, Node_c* node, u32 hash )
    {
        if ( node->m_hash == kEmptyHash )
            ++m_used;
        node->m_key = pair.first;
        node->m_value = pair.second;
        node->m_hash = hash;
        ++m_count;
    }

    Node_c* FirstLiveFrom( Node_c* node ) const
    {
        Node_c* end = m_nodes + m_capacity;
        while ( node != end && !node->IsLive() )
            ++node;
        return node;
    }

    Node_c* m_nodes = nullptr; // node array, null while the capacity is 0
    s32 m_count = 0;           // live nodes
    s32 m_capacity = 0;        // nodes: 0 or a power of two
    s32 m_used = 0;            // live plus deleted nodes
};

} // namespace kel
