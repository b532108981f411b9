#pragma once
// Open-addressing hash map over a power-of-two node array. Each node's stored hash is
// also its state: kEmptyHash, kDeletedHash (a tombstone) or a live key's hash, which
// always has bit 1 clear. Probes step by 1, 2, 3, ... from the home node, and live plus
// deleted nodes stay below two thirds of the array, so every probe meets an empty node.

#include "Core/Algorithm/Hash.h"
#include "Core/Common/String.h"
#include "Core/Common/Types.h"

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

    class Node_c
    {
    public:
        bool IsLive() const { return m_Hash < kDeletedHash; }

        K m_Key{};               // meaningful only while live
        V m_Value{};             // meaningful only while live
        u32 m_Hash = kEmptyHash; // key hash with bit 1 clear, or a state mark
    };

    // Walks the live nodes in node order.
    class Iterator_c
    {
    public:
        Iterator_c( Node_c* node, HashMap_c* map ) : m_Node( node ), m_Map( map ) {}

        Node_c& operator*() const { return *m_Node; }
        Node_c* operator->() const { return m_Node; }
        Node_c* GetNode() const { return m_Node; }
        Iterator_c& operator++()
        {
            m_Node = m_Map->FirstLiveFrom( m_Node + 1 );
            return *this;
        }
        bool operator==( const Iterator_c& other ) const { return m_Node == other.m_Node; }
        bool operator!=( const Iterator_c& other ) const { return m_Node != other.m_Node; }

    private:
        Node_c* m_Node;   // a live node, or one past the last node at the end
        HashMap_c* m_Map; // the map walked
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
        if ( other.m_Capacity > 0 )
        {
            m_Nodes = new Node_c[other.m_Capacity];
            for ( s32 i = 0; i < other.m_Capacity; ++i )
                m_Nodes[i] = other.m_Nodes[i];
        }
        m_Count = other.m_Count;
        m_Capacity = other.m_Capacity;
        m_Used = other.m_Used;
        return *this;
    }

    static u32 KeyHash( const K& key ) { return HashMapKey_s<K>::Hash( key ) & ~2u; }

    // Sets hash to the key's hash. Returns the key's live node, else the first deleted
    // node on its probe, else the empty node that ends the probe; null with no nodes.
    Node_c* FindForInsert( const K& key, u32& hash )
    {
        hash = KeyHash( key );
        if ( m_Capacity == 0 )
            return nullptr;
        const u32 mask = u32( m_Capacity - 1 );
        Node_c* firstDeleted = nullptr;
        for ( u32 index = hash & mask, step = 1;; index = ( index + step++ ) & mask )
        {
            Node_c* node = m_Nodes + index;
            if ( node->m_Hash == kEmptyHash )
                return firstDeleted ? firstDeleted : node;
            if ( node->m_Hash == kDeletedHash )
            {
                if ( !firstDeleted )
                    firstDeleted = node;
            }
            else if ( node->m_Hash == hash && HashMapKey_s<K>::Equal( node->m_Key, key ) )
            {
                return node;
            }
        }
    }

    // Adds the pair unless its key is present; an existing value is left unchanged.
    InsertResult_s Insert( const Pair_s<K, V>& pair )
    {
        if ( m_Used * 6 >= m_Capacity * 4 )
            Grow( GrownCapacity() );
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
        if ( !node || m_Used * 3 >= m_Capacity * 2 )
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
            return node->m_Value;
        return InsertAt( { key, V() }, node, hash ).first->m_Value;
    }

    Node_c* Lookup( const K& key ) const
    {
        if ( m_Count == 0 )
            return nullptr;
        const u32 hash = KeyHash( key );
        const u32 mask = u32( m_Capacity - 1 );
        for ( u32 index = hash & mask, step = 1;; index = ( index + step++ ) & mask )
        {
            Node_c* node = m_Nodes + index;
            if ( node->m_Hash == kEmptyHash )
                return nullptr;
            if ( node->m_Hash == hash && HashMapKey_s<K>::Equal( node->m_Key, key ) )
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
        node->m_Key = K();
        node->m_Value = V();
        node->m_Hash = kDeletedHash;
        --m_Count;
    }

    Iterator_c Begin() { return Iterator_c( FirstLiveFrom( m_Nodes ), this ); }
    Iterator_c End() { return Iterator_c( m_Nodes + m_Capacity, this ); }

    // Grows so that the capacity is the first power of two from 64 that reaches count.
    void Reserve( s32 count )
    {
        s32 capacity = m_Capacity == 0 ? kFirstCapacity : m_Capacity;
        while ( capacity < count )
            capacity *= 2;
        if ( capacity > m_Capacity )
            Grow( capacity );
    }

    // Moves every live entry into a new array of capacity nodes (a power of two),
    // dropping the tombstones.
    void Grow( s32 capacity )
    {
        Node_c* oldNodes = m_Nodes;
        const s32 oldCapacity = m_Capacity;
        m_Nodes = new Node_c[capacity];
        m_Capacity = capacity;
        const u32 mask = u32( capacity - 1 );
        for ( s32 i = 0; i < oldCapacity; ++i )
        {
            Node_c& from = oldNodes[i];
            if ( !from.IsLive() )
                continue;
            u32 index = from.m_Hash & mask;
            for ( u32 step = 1; m_Nodes[index].m_Hash != kEmptyHash; ++step )
                index = ( index + step ) & mask;
            Node_c& to = m_Nodes[index];
            to.m_Key = std::move( from.m_Key );
            to.m_Value = std::move( from.m_Value );
            to.m_Hash = from.m_Hash;
        }
        delete[] oldNodes;
        m_Used = m_Count;
    }

    // Empties every node and keeps the array.
    void Clear()
    {
        for ( s32 i = 0; i < m_Capacity; ++i )
        {
            Node_c& node = m_Nodes[i];
            if ( node.m_Hash == kEmptyHash )
                continue;
            node.m_Key = K();
            node.m_Value = V();
            node.m_Hash = kEmptyHash;
        }
        m_Count = 0;
        m_Used = 0;
    }

    // Destroys every node and frees the array.
    void DeleteNodes()
    {
        delete[] m_Nodes;
        m_Nodes = nullptr;
        m_Count = 0;
        m_Capacity = 0;
        m_Used = 0;
    }

    s32 Size() const { return m_Count; }
    s32 Capacity() const { return m_Capacity; }
    s32 UsedCount() const { return m_Used; }
    bool IsEmpty() const { return m_Count == 0; }

private:
    // Doubles a map whose live entries fill a third of it or more; otherwise rebuilds it
    // at the same size, so that tombstones left by erasing cannot grow it for ever.
    s32 GrownCapacity() const
    {
        if ( m_Capacity == 0 )
            return kFirstCapacity;
        return m_Count * 3 >= m_Capacity ? m_Capacity * 2 : m_Capacity;
    }

    void Store( const Pair_s<K, V>& pair, Node_c* node, u32 hash )
    {
        if ( node->m_Hash == kEmptyHash )
            ++m_Used;
        node->m_Key = pair.first;
        node->m_Value = pair.second;
        node->m_Hash = hash;
        ++m_Count;
    }

    Node_c* FirstLiveFrom( Node_c* node ) const
    {
        Node_c* end = m_Nodes + m_Capacity;
        while ( node != end && !node->IsLive() )
            ++node;
        return node;
    }

    Node_c* m_Nodes = nullptr; // node array, null while the capacity is 0
    s32 m_Count = 0;           // live nodes
    s32 m_Capacity = 0;        // nodes: 0 or a power of two
    s32 m_Used = 0;            // live plus deleted nodes
};

} // namespace kel
