/*
 * Implements the script array's storage and its bulk edits on top of the machine's size-class
 * allocator. Construct and Resize own the item block, Shift, Move, CopyTo and Fill rewrite items
 * inside it, and Trace and Destruct serve the collector. Items are moved as raw bytes, so a method
 * that is about to drop references calls Barrier first, while the old values are still in place.
 */
#include "script/libs/gmUserArray.h"

#include <cstring>

#include "script/gmMachine.h"

// One shared object, so that Get and CopyTo can hand out a reference for an index outside the
// array without pointing at a temporary.
const gmVariable gmUserArray::m_null;

namespace
{
// Overwrites without a barrier: callers pass either entries that held no live item or ones whose
// loss Barrier has already seen.
void SetNull( gmVariable* items, int count )
{
    for ( int index = 0; index < count; ++index )
    {
        items[index].Nullify();
    }
}
} // namespace

bool gmUserArray::Construct( gmMachine* machine, int n )
{
    // The record arrives as raw memory, and Resize reads both fields, so they are set first.
    m_items = nullptr;
    m_count = 0;
    return Resize( machine, n );
}

bool gmUserArray::Resize( gmMachine* machine, int n )
{
    if ( n < 0 )
    {
        n = 0;
    }
    if ( n > GM_USER_ARRAY_MAX_COUNT )
    {
        return false;
    }
    // The null test lets a fresh array of length 0 go on and get its block.
    if ( n == m_count && m_items != nullptr )
    {
        return true;
    }
    if ( n < m_count )
    {
        // Has to run before the block is replaced and m_count drops, while the cut items can still
        // be read.
        Barrier( machine, n, m_count - n );
    }
    // Growing from 20 to 30 stays within 32 entries and keeps the block; growing from 31 to 32
    // needs 64 and reallocates.
    if ( m_items == nullptr || Capacity( n ) != Capacity( m_count ) )
    {
        gmMemFixedSet& memory = machine->GetFixedSet();
        gmVariable* items =
            static_cast<gmVariable*>( memory.Alloc( Capacity( n ) * int( sizeof( gmVariable ) ) ) );
        int kept = n < m_count ? n : m_count;
        if ( kept > 0 )
        {
            std::memcpy( static_cast<void*>( items ), m_items, sizeof( gmVariable ) * size_t( kept ) );
        }
        if ( m_items != nullptr )
        {
            memory.Free( m_items );
        }
        m_items = items;
    }
    if ( n > m_count )
    {
        // A kept block may still hold values from before an earlier shrink, so new items are
        // cleared even without a reallocation, and before m_count exposes them to Trace.
        SetNull( m_items + m_count, n - m_count );
    }
    m_count = n;
    return true;
}

bool gmUserArray::Shift( gmMachine* machine, int k )
{
    // With k = 2, [a, b, c, d] greys c and d, then becomes [null, null, a, b].
    if ( k > 0 && k < m_count )
    {
        Barrier( machine, m_count - k, k );
        std::memmove( static_cast<void*>( m_items + k ), m_items,
                      sizeof( gmVariable ) * size_t( m_count - k ) );
        SetNull( m_items, k );
    }
    else if ( k < 0 && k > -m_count )
    {
        // With k = -1, [a, b, c, d] greys a, then becomes [b, c, d, null].
        Barrier( machine, 0, -k );
        std::memmove( static_cast<void*>( m_items ), m_items - k,
                      sizeof( gmVariable ) * size_t( m_count + k ) );
        SetNull( m_items + m_count + k, -k );
    }
    else if ( k != 0 )
    {
        // A shift by the whole length or more leaves nothing to keep.
        Barrier( machine, 0, m_count );
        SetNull( m_items, m_count );
    }
    return true;
}

int gmUserArray::Move( gmMachine* machine, int to, int from, int n )
{
    // 64-bit arithmetic: the clipping of extreme arguments must not overflow.
    gmint64 target = to;
    gmint64 source = from;
    gmint64 count = n;
    // Items before the start are cut from the front of the run: to = 0, from = -2, n = 5 becomes
    // target 2, source 0, count 3.
    if ( source < 0 )
    {
        target -= source;
        count += source;
        source = 0;
    }
    if ( target < 0 )
    {
        source -= target;
        count += target;
        target = 0;
    }
    if ( count <= 0 || source >= m_count || target >= m_count )
    {
        return 0;
    }
    if ( count > m_count - source )
    {
        count = m_count - source;
    }
    if ( count > m_count - target )
    {
        count = m_count - target;
    }
    if ( count <= 0 )
    {
        return 0;
    }
    // Greys the whole destination range, including items that the move itself carries elsewhere;
    // memmove copes with overlapping ranges.
    Barrier( machine, int( target ), int( count ) );
    std::memmove( static_cast<void*>( m_items + target ), m_items + source,
                  sizeof( gmVariable ) * size_t( count ) );
    return int( count );
}

void gmUserArray::CopyTo( gmMachine* machine, int from, int n, gmUserArray& dest, int at ) const
{
    gmint64 count = n < 0 ? m_count : n;
    if ( count > gmint64( m_count ) - from )
    {
        count = gmint64( m_count ) - from;
    }
    if ( count < 0 )
    {
        count = 0;
    }
    if ( count > gmint64( dest.m_count ) - at )
    {
        count = gmint64( dest.m_count ) - at;
    }
    // Only steps that land inside dest write anything, so the loop is bounded by dest's length.
    gmint64 first = at < 0 ? -gmint64( at ) : 0;
    // A negative at skips the leading steps: at = -2 starts at step 2, which writes dest item 0
    // from source from + 2. If dest is this same array, later steps read what earlier ones wrote.
    for ( gmint64 step = first; step < count; ++step )
    {
        gmint64 source = from + step;
        const gmVariable& value = source >= 0 && source < m_count ? m_items[source] : m_null;
        dest.Set( machine, int( at + step ), value );
    }
}

void gmUserArray::Fill( gmMachine* machine, const gmVariable& value )
{
    Barrier( machine, 0, m_count );
    for ( int index = 0; index < m_count; ++index )
    {
        m_items[index] = value;
    }
}

bool gmUserArray::Trace( gmMachine*, gmGarbageCollector* collector, int, int& workDone )
{
    // Ignores the work budget and marks the whole array in one call, so it always reports
    // completion.
    for ( int index = 0; index < m_count; ++index )
    {
        if ( m_items[index].IsReference() )
        {
            collector->MarkObject( m_items[index].GetReference() );
            ++workDone;
        }
    }
    ++workDone;
    return true;
}

void gmUserArray::Destruct( gmMachine* machine )
{
    if ( m_items != nullptr )
    {
        machine->GetFixedSet().Free( m_items );
        m_items = nullptr;
    }
    m_count = 0;
}

void gmUserArray::Barrier( gmMachine* machine, int first, int count ) const
{
    if ( !machine->IsGCRunning() )
    {
        return;
    }
    gmGarbageCollector* collector = machine->GetGC();
    for ( int index = first; index < first + count; ++index )
    {
        if ( m_items[index].IsReference() )
        {
            collector->WriteBarrier( m_items[index].GetReference() );
        }
    }
}

gmUserArray* gmUserArray_Create( gmMachine* machine, int n )
{
    // Checked before allocating, so Construct cannot fail below and its result is not tested.
    if ( n > GM_USER_ARRAY_MAX_COUNT )
    {
        return nullptr;
    }
    // The record is counted at its nominal 8 bytes whatever the pointer width.
    gmMemFixedSet& memory = machine->GetFixedSet();
    gmUserArray* array = static_cast<gmUserArray*>(
        memory.AllocCounted( int( sizeof( gmUserArray ) ), gmMemFixedSet::CountedBytes( 8 ) ) );
    array->Construct( machine, n );
    return array;
}
