/*
 * Keeps key and value pairs in one slot array and moves them between slots so that a lookup can
 * start at the key's main position. Set searches that chain, then overwrites, removes, or hands a
 * new key to Insert; Add goes straight to Insert. After storing, Insert walks m_freeIndex down to
 * the next free slot and calls Resize when the walk runs out, which rescans, halves or doubles the
 * array. Positions are computed from m_slotCount, so the array and its count must change together.
 * Overwriting and removal report dropped references to the collector first, unless the write is
 * internal.
 */
#include "script/gmTableObject.h"

#include "core/container/Growth.h"
#include "script/gmMachine.h"

#include <climits>

namespace
{
const int INITIAL_SLOTS = 4;
const int MAX_SLOTS = 1 << 25; // the largest power of two whose slot array has an int of bytes
// At 32 bytes a slot, 1 << 25 slots take 2^30 bytes; twice as many would take 2^31, one more than
// an int holds.
static_assert( sizeof( gmTableNode ) * MAX_SLOTS <= size_t( INT_MAX ) );

// Twice the slots; std::bad_alloc, as a failed allocation gives, once the table has MAX_SLOTS.
int DoubledSlots( int slotCount )
{
    return kel::GrownCapacity( slotCount, slotCount + 1LL, MAX_SLOTS );
}

// The bytes a slot array counts in the machine's memory use.
int CountedSlotBytes( int slotCount )
{
    return gmMemFixedSet::CountedBytes( GM_TABLE_SLOT_BYTES * slotCount );
}
} // namespace

gmVariable gmTableObject::Get( gmMachine* machine, const char* key ) const
{
    return Get( gmVariable( machine->AllocStringObject( key ) ) );
}

gmTableNode* gmTableObject::AllocNodes( gmMachine* machine, int slotCount )
{
    // The bytes requested follow sizeof( gmTableNode ), while the bytes counted follow
    // GM_TABLE_SLOT_BYTES. Zeroing matters, because a zeroed slot has to read as free and
    // unchained.
    return static_cast<gmTableNode*>( machine->GetFixedSet().AllocCountedZeroed(
        int( sizeof( gmTableNode ) ) * slotCount, CountedSlotBytes( slotCount ) ) );
}

void gmTableObject::Set( gmMachine* machine, const char* key, const gmVariable& value )
{
    // Until Set has stored it, a newly made key string may be held by nothing but this call. The
    // former setting is put back afterwards, so a caller that had already suppressed collection
    // keeps it suppressed.
    bool wasEnabled = machine->EnableGC( false );
    Set( machine, gmVariable( machine->AllocStringObject( key ) ), value );
    machine->EnableGC( wasEnabled );
}

void gmTableObject::Set( gmMachine* machine, const gmTableKey& key, const gmVariable& value, bool internal )
{
    if ( key.m_type == GM_NULL )
    {
        return;
    }
    if ( m_nodes == nullptr )
    {
        // Removing from a table that was never written must not cost it an array.
        if ( value.IsNull() )
        {
            return;
        }
        AllocInitialNodes( machine );
    }

    // Taken only once an array exists: with m_slotCount at 0 the mask would be all ones and the
    // position out of range. The same position then serves the search, Remove and Insert.
    gmuint mainPosition = MainPosition( key );
    for ( gmTableNode* node = &m_nodes[mainPosition]; node != nullptr; node = Next( node ) )
    {
        if ( node->m_key == key )
        {
            if ( value.IsNull() )
            {
                Remove( machine, node, mainPosition, internal );
                return;
            }
            if ( !internal && node->m_value.IsReference() )
            {
                // The barrier gets the old value, which this slot is about to stop referring to,
                // so it has to run before the copy.
                machine->GetGC()->WriteBarrier( node->m_value.GetReference() );
            }
            gmVariable::Copy( &node->m_value, &value );
            return;
        }
    }
    if ( value.IsNull() )
    {
        return;
    }
    Insert( machine, key, value, mainPosition );
}

void gmTableObject::AllocInitialNodes( gmMachine* machine )
{
    m_nodes = AllocNodes( machine, INITIAL_SLOTS );
    m_slotCount = INITIAL_SLOTS;
    // The search for free slots runs downward, so it starts at the top slot.
    m_freeIndex = INITIAL_SLOTS - 1;
}

void gmTableObject::Add( gmMachine* machine, const gmTableKey& key, const gmVariable& value )
{
    if ( m_nodes == nullptr )
    {
        AllocInitialNodes( machine );
    }
    Insert( machine, key, value, MainPosition( key ) );
}

// With 4 slots and non-reference keys of identities 1, 5 and 3: 1 goes to slot 1; 5 also maps to
// 1, so it takes free slot 3 and is chained from slot 1. Key 3 then finds 5 in its main slot,
// moves it to free slot 2, relinks slot 1 to it and takes slot 3 itself. A key thus loses its main
// slot only to another key with the same main position.
void gmTableObject::Insert( gmMachine* machine, const gmTableKey& key, const gmVariable& value,
                            gmuint mainPosition )
{
    gmTableNode* main = &m_nodes[mainPosition];
    gmTableNode* next = nullptr;
    if ( main->m_key.m_type != GM_NULL )
    {
        gmTableNode* free = &m_nodes[m_freeIndex];
        gmuint occupantPosition = MainPosition( main->m_key );
        if ( occupantPosition == mainPosition )
        {
            // The old successor is read before Link overwrites it; the new key then sits second in
            // the chain, ahead of that successor.
            next = Next( main );
            Link( main, free );
            main = free;
        }
        else
        {
            // The occupant is chained from elsewhere: it moves to the free slot.
            gmTableNode* previous = &m_nodes[occupantPosition];
            while ( Next( previous ) != main )
            {
                previous = Next( previous );
            }
            // The copy into the free slot takes the occupant's pad word along, so the rest of its
            // chain stays attached.
            Link( previous, free );
            *free = *main;
        }
    }
    main->m_key = key;
    // Must follow the key assignment, which also copies the key's pad word; when Resize passes a
    // key from the old array, that word still holds a link of the old array.
    Link( main, next );
    gmVariable::Copy( &main->m_value, &value );
    ++m_count;

    while ( m_nodes[m_freeIndex].m_key.m_type != GM_NULL )
    {
        // The walk gives up in the lowest eighth, where few slots remain to be tried: with 64
        // slots it calls Resize if slot 8 is occupied, with 4 slots it goes down to slot 0. Slots
        // freed above m_freeIndex are not noticed until Resize scans again.
        if ( m_freeIndex <= m_slotCount / 8 )
        {
            Resize( machine );
            return;
        }
        --m_freeIndex;
    }
}

// Frees one slot without moving m_freeIndex. Both barriers come first, as the slot's key and value
// are overwritten below.
void gmTableObject::Remove( gmMachine* machine, gmTableNode* node, gmuint mainPosition, bool internal )
{
    if ( !internal )
    {
        gmGarbageCollector* collector = machine->GetGC();
        if ( node->m_key.m_type > GM_VEC3 )
        {
            collector->WriteBarrier( reinterpret_cast<gmObject*>( node->m_key.m_identity ) );
        }
        if ( node->m_value.IsReference() )
        {
            collector->WriteBarrier( node->m_value.GetReference() );
        }
    }
    gmTableNode* first = &m_nodes[mainPosition];
    if ( node == first )
    {
        gmTableNode* successor = Next( node );
        // Lookups enter the chain at the main slot, so it may not be left empty while others
        // follow. The successor moves in with its own link, and the slot it came from becomes the
        // free one.
        if ( successor != nullptr )
        {
            *node = *successor;
            *successor = gmTableNode{};
        }
        else
        {
            *node = gmTableNode{};
        }
    }
    else
    {
        gmTableNode* previous = first;
        while ( Next( previous ) != node )
        {
            previous = Next( previous );
        }
        Link( previous, Next( node ) );
        *node = gmTableNode{};
    }
    --m_count;
}

void gmTableObject::Resize( gmMachine* machine )
{
    int slotCount;
    // The new entry is already counted. With 16 slots, 12 or more entries double the array, 5 to
    // 11 keep it and only look for a free slot from the top, and 4 or fewer halve it to 8. So an
    // insertion, unlike a removal, can shrink a table.
    if ( m_count >= m_slotCount - m_slotCount / 4 )
    {
        slotCount = DoubledSlots( m_slotCount );
    }
    else if ( m_count > m_slotCount / 4 || m_slotCount < 5 )
    {
        for ( int index = m_slotCount - 1; index >= 0; --index )
        {
            if ( m_nodes[index].m_key.m_type == GM_NULL )
            {
                m_freeIndex = index;
                return;
            }
        }
        slotCount = DoubledSlots( m_slotCount );
    }
    else
    {
        slotCount = m_slotCount / 2;
    }

    if ( slotCount > m_slotCount && AllAtMainPosition() )
    {
        GrowInPlace( machine );
        return;
    }

    gmTableNode* old = m_nodes;
    int oldCount = m_slotCount;
    m_nodes = AllocNodes( machine, slotCount );
    // Set before the entries go back in, because MainPosition masks with it. The count restarts at
    // 0 since Insert counts each entry again.
    m_slotCount = slotCount;
    m_freeIndex = slotCount - 1;
    m_count = 0;
    for ( int index = 0; index < oldCount; ++index )
    {
        if ( old[index].m_key.m_type != GM_NULL )
        {
            // Keys are distinct, so each goes in without a search.
            Insert( machine, old[index].m_key, old[index].m_value, MainPosition( old[index].m_key ) );
        }
    }
    // Freed last, as the loop reads keys and values out of it.
    machine->GetFixedSet().Free( old );
}

bool gmTableObject::AllAtMainPosition() const
{
    for ( int index = 0; index < m_slotCount; ++index )
    {
        const gmTableNode& node = m_nodes[index];
        if ( node.m_key.m_type != GM_NULL && MainPosition( node.m_key ) != gmuint( index ) )
        {
            return false;
        }
    }
    return true;
}

void gmTableObject::GrowInPlace( gmMachine* machine )
{
    // Set again in slot order, each entry goes to its main position in the doubled array: its old
    // index, or that plus the old slot count; no two meet, so nothing chains. The free position
    // then ends at the highest free slot. Growing in place keeps the pages of the old array.
    int oldCount = m_slotCount;
    int slotCount = oldCount * 2;
    int oldBytes = int( sizeof( gmTableNode ) ) * oldCount;
    m_nodes = static_cast<gmTableNode*>( machine->GetFixedSet().ReallocCountedZeroed(
        m_nodes, oldBytes, oldBytes * 2, CountedSlotBytes( slotCount ) ) );
    m_slotCount = slotCount;
    // Only the old half is visited, and moved entries land in the new half, so none is handled
    // twice. Growing from 4 to 8 slots, a non-reference key of identity 6 moves from slot 2 to
    // slot 6, while identity 2 stays.
    for ( int index = 0; index < oldCount; ++index )
    {
        gmTableNode& node = m_nodes[index];
        gmuint mainPosition = MainPosition( node.m_key );
        if ( node.m_key.m_type != GM_NULL && mainPosition != gmuint( index ) )
        {
            m_nodes[mainPosition] = node;
            node = gmTableNode{};
        }
    }
    m_freeIndex = slotCount - 1;
    // Ends before index 0 is passed, since at most half of the doubled array is occupied.
    while ( m_nodes[m_freeIndex].m_key.m_type != GM_NULL )
    {
        --m_freeIndex;
    }
}

// A position is a plain slot index, so it keeps its meaning only while entries stay where they
// are. Once it is -1, further calls keep returning null; a table without an array ends at once
// because its slot count is 0.
const gmTableNode* gmTableObject::GetNext( int& position ) const
{
    int index = position == -2 ? 0 : position;
    if ( index >= 0 )
    {
        for ( ; index < m_slotCount; ++index )
        {
            if ( m_nodes[index].m_key.m_type != GM_NULL )
            {
                position = index + 1;
                return &m_nodes[index];
            }
        }
    }
    position = -1;
    return nullptr;
}

gmTableObject* gmTableObject::Duplicate( gmMachine* machine ) const
{
    gmTableObject* copy = machine->AllocTableObject();
    if ( m_nodes != nullptr )
    {
        // Sizing the copy first spares it the growth steps. Keys and values are passed on as they
        // are, so nested tables are not duplicated.
        copy->AllocSize( machine, m_slotCount );
        for ( int index = 0; index < m_slotCount; ++index )
        {
            if ( m_nodes[index].m_key.m_type != GM_NULL )
            {
                copy->Set( machine, m_nodes[index].m_key, m_nodes[index].m_value );
            }
        }
    }
    return copy;
}

void gmTableObject::AllocSize( gmMachine* machine, int slotCount )
{
    // An unsuitable request is ignored without an error. MainPosition needs a power of two for its
    // mask: 8 & 7 is 0 and passes, 6 & 5 is 4 and is refused.
    if ( m_nodes != nullptr || slotCount < 1 || ( slotCount & ( slotCount - 1 ) ) != 0 )
    {
        return;
    }
    m_nodes = AllocNodes( machine, slotCount );
    m_slotCount = slotCount;
    m_freeIndex = slotCount - 1;
}

// Compares text instead of identity, so it needs no machine and creates no string, at the price of
// visiting the slots one by one.
gmVariable gmTableObject::GetLinearSearch( const char* key ) const
{
    for ( int index = 0; index < m_slotCount; ++index )
    {
        const gmTableNode& node = m_nodes[index];
        if ( node.m_key.m_type == GM_STRING &&
             std::strcmp( reinterpret_cast<const gmStringObject*>( node.m_key.m_identity )->GetString(),
                          key ) == 0 )
        {
            return node.m_value;
        }
    }
    return gmVariable::s_null;
}

void gmTableObject::LogStats( gmMachine& machine ) const
{
    int outOfPlace = 0;
    int chains = 0;
    int chainSlots = 0;
    int longest = 0;
    for ( int index = 0; index < m_slotCount; ++index )
    {
        const gmTableNode& node = m_nodes[index];
        if ( node.m_key.m_type == GM_NULL )
        {
            continue;
        }
        if ( MainPosition( node.m_key ) != gmuint( index ) )
        {
            ++outOfPlace;
        }
        int length = 0;
        // Each occupied slot counts as the start of a chain, even one in the middle. A chain of
        // three slots adds lengths 3, 2 and 1, giving an average of 2 and a maximum of 3.
        for ( const gmTableNode* link = &node; link != nullptr; link = Next( link ) )
        {
            ++length;
        }
        ++chains;
        chainSlots += length;
        longest = length > longest ? length : longest;
    }
    machine.GetLog().LogEntry( "TABLE STATS ## entries: %d,  size: %d, memory: ~%d bytes", m_count,
                               m_slotCount, m_slotCount * GM_TABLE_SLOT_BYTES + GM_TABLE_OBJECT_BYTES );
    machine.GetLog().LogEntry( "TABLE STATS ## out of place: %d,  avg chain: %g,  max chain: %d", outOfPlace,
                               chains > 0 ? double( chainSlots ) / double( chains ) : 0.0, longest );
}

void gmTableObject::Destruct( gmMachine* machine )
{
    if ( m_nodes != nullptr )
    {
        machine->GetFixedSet().Free( m_nodes );
        m_nodes = nullptr;
    }
    // Comes last, since the members may not be used after the object is given back. Objects that
    // the entries refer to are left alone.
    machine->FreeObject( this );
}

// Marks the whole table in one call, whatever the work limit, and returns true. Free slots hold
// neither a reference key nor a reference value, so they are passed over. Two string keys with
// integer values add 3 to workDone: one for each key and one for the table.
bool gmTableObject::Trace( gmMachine*, gmGarbageCollector* collector, int, int& workDone )
{
    for ( int index = 0; index < m_slotCount; ++index )
    {
        gmTableNode& node = m_nodes[index];
        if ( node.m_key.m_type > GM_VEC3 )
        {
            collector->MarkObject( reinterpret_cast<gmObject*>( node.m_key.m_identity ) );
            ++workDone;
        }
        if ( node.m_value.IsReference() )
        {
            collector->MarkObject( node.m_value.GetReference() );
            ++workDone;
        }
    }
    ++workDone;
    return true;
}
