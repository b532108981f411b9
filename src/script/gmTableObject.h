// The script table: a hash of slot records in one power-of-two array, each key at its main
// position or chained from it through slots of the same array (no per-entry allocation). The slot
// at m_freeIndex is always free while the array exists. Keys are (type, identity); a null key
// finds nothing and a null value removes its key. Tables never shrink on removal.
#pragma once

#include "script/gmObject.h"

// A slot. The key's pad word links the chain: index + 1 of the next slot of the same chain, 0 at
// its end; key comparisons ignore it. Two slots per 64-byte cache line.
struct gmTableNode
{
    gmTableKey m_key; // GM_NULL type: free slot
    gmVariable m_value;
};
static_assert( sizeof( gmTableNode ) == 32 );

class gmTableObject : public gmObject
{
public:
    gmTableObject() : gmObject( GM_TABLE ) {}

    // The value for the key; null when absent.
    gmVariable Get( const gmVariable& key ) const
    {
        const gmVariable* value = Find( gmMakeTableKey( key ) );
        return value != nullptr ? *value : gmVariable::s_null;
    }
    // Interns the text and looks it up.
    gmVariable Get( gmMachine* machine, const char* key ) const;
    // The stored value for the key, or null when absent.
    const gmVariable* Find( const gmTableKey& key ) const
    {
        const gmTableNode* node = FindNode( key );
        return node != nullptr ? &node->m_value : nullptr;
    }
    // Find for a key of a type other than null, trying the slot at hint first (any number will
    // do); where the key is found, hint becomes its slot.
    const gmVariable* Find( const gmTableKey& key, gmuint& hint ) const
    {
        if ( hint < gmuint( m_slotCount ) && m_nodes[hint].m_key == key )
        {
            return &m_nodes[hint].m_value;
        }
        const gmTableNode* node = FindNode( key );
        if ( node == nullptr )
        {
            return nullptr;
        }
        hint = gmuint( node - m_nodes );
        return &node->m_value;
    }
    gmVariable* Find( const gmTableKey& key )
    {
        return const_cast<gmVariable*>( static_cast<const gmTableObject*>( this )->Find( key ) );
    }

    // Sets or (null value) removes a key. Internal writes (rehashing) skip the write barrier.
    void Set( gmMachine* machine, const gmTableKey& key, const gmVariable& value, bool internal = false );
    void Set( gmMachine* machine, const gmVariable& key, const gmVariable& value, bool internal = false )
    {
        Set( machine, gmMakeTableKey( key ), value, internal );
    }
    // Interns the text with collection suppressed, then sets.
    void Set( gmMachine* machine, const char* key, const gmVariable& value );
    // Sets a key that Find has just not found, of a type other than null, to a value other than
    // null: as Set would, without its search.
    void Add( gmMachine* machine, const gmTableKey& key, const gmVariable& value );

    // The next occupied slot at or after the position (-2 starts at slot 0); sets the position to
    // its index + 1, or to -1 and returns null at the end.
    const gmTableNode* GetNext( int& position ) const;
    // A new table with the same slot count and every entry set again in slot order.
    gmTableObject* Duplicate( gmMachine* machine ) const;
    // Gives an empty table a zeroed array of this many slots (a power of two).
    void AllocSize( gmMachine* machine, int slotCount );
    // Value of the first string key, in slot order, whose text equals the given one.
    gmVariable GetLinearSearch( const char* key ) const;
    void LogStats( gmMachine& machine ) const;

    int Count() const { return m_count; }
    int GetSlotCount() const { return m_slotCount; }

    void Destruct( gmMachine* machine ) override;
    bool Trace( gmMachine* machine, gmGarbageCollector* collector, int workLeft, int& workDone ) override;

private:
    const gmTableNode* FindNode( const gmTableKey& key ) const
    {
        if ( m_nodes == nullptr || key.m_type == GM_NULL )
        {
            return nullptr;
        }
        const gmTableNode* node = &m_nodes[MainPosition( key )];
        while ( !( node->m_key == key ) )
        {
            if ( node->m_key.m_pad == 0 )
            {
                return nullptr;
            }
            node = &m_nodes[node->m_key.m_pad - 1];
        }
        return node;
    }
    gmuint MainPosition( const gmTableKey& key ) const
    {
        gmuint64 word = key.m_type > GM_VEC3 ? key.m_identity >> 4 : key.m_identity;
        return gmuint( word ) & gmuint( m_slotCount - 1 );
    }
    gmTableNode* AllocNodes( gmMachine* machine, int slotCount );
    // Gives the table its first slot array.
    void AllocInitialNodes( gmMachine* machine );
    // The next slot of the node's chain, or null; and making next (or null) follow the node.
    gmTableNode* Next( const gmTableNode* node ) const
    {
        return node->m_key.m_pad != 0 ? &m_nodes[node->m_key.m_pad - 1] : nullptr;
    }
    void Link( gmTableNode* node, const gmTableNode* next )
    {
        node->m_key.m_pad = next != nullptr ? gmuint( next - m_nodes ) + 1 : 0;
    }
    // Adds a key that the table does not hold, at or chained from its main position.
    void Insert( gmMachine* machine, const gmTableKey& key, const gmVariable& value, gmuint mainPosition );
    void Resize( gmMachine* machine );
    // True when every key sits at its main position (so no slot is chained).
    bool AllAtMainPosition() const;
    // Doubles the array in place, as setting every entry again in slot order into a new array
    // would, where AllAtMainPosition holds.
    void GrowInPlace( gmMachine* machine );
    void Remove( gmMachine* machine, gmTableNode* node, gmuint mainPosition, bool internal );

    gmTableNode* m_nodes = nullptr; // slot array, null until the first write
    int m_freeIndex = 0;            // the search for a free slot continues downward from here
    int m_slotCount = 0;            // power of two (4 after the first write)
    int m_count = 0;                // occupied slots
};
