// The script array: a fixed-length, zero-based run of script values that only Resize changes.
// Items live in a block of the machine's size-class allocator holding Capacity( count ) values;
// entries past count are outside the array and untraced. Every native write that drops a
// reference while a collection runs greys the dropped object first, so the collector never
// loses an object that was reachable when its cycle began.
#pragma once

#include "script/gmVariable.h"

class gmGarbageCollector;

// Largest length an array may have (16 MiB of items); larger requests fail.
const int GM_USER_ARRAY_MAX_COUNT = 1 << 20;

struct gmUserArray
{
    gmVariable* m_items; // Capacity( m_count ) values; null only before the first resize
    int m_count;         // length, 0 or more

    // The result of every read outside the array.
    static const gmVariable m_null;

    // Entries in the block for a length: the next multiple of 32 above it.
    static int Capacity( int count ) { return ( count + 32 ) & ~31; }

    // Starts empty, then Resize( n ); false above the length limit.
    bool Construct( gmMachine* machine, int n );
    // Sets the length (a negative n counts as 0); new items are null. False, leaving the array
    // unchanged, when n is above GM_USER_ARRAY_MAX_COUNT.
    bool Resize( gmMachine* machine, int n );
    // Moves the items k places toward the end (k > 0) or the start (k < 0), filling with null.
    bool Shift( gmMachine* machine, int k );
    // Moves n items from index from to index to, clipped to the array; returns the number moved.
    int Move( gmMachine* machine, int to, int from, int n );
    // Copies n items (all from index from on when n < 0) into dest from index at, one by one in
    // increasing order; a source index outside this array gives null, a destination index outside
    // dest is skipped.
    void CopyTo( gmMachine* machine, int from, int n, gmUserArray& dest, int at ) const;
    void Fill( gmMachine* machine, const gmVariable& value );

    const gmVariable& Get( int index ) const
    {
        return index >= 0 && index < m_count ? m_items[index] : m_null;
    }
    // Stores into an item of the array; an index outside it writes nothing.
    void Set( gmMachine* machine, int index, const gmVariable& value )
    {
        if ( index < 0 || index >= m_count )
        {
            return;
        }
        if ( m_items[index].IsReference() )
        {
            Barrier( machine, index, 1 );
        }
        m_items[index] = value;
    }

    bool Trace( gmMachine* machine, gmGarbageCollector* collector, int workLeft, int& workDone );
    // Frees the item block; the length becomes 0.
    void Destruct( gmMachine* machine );

private:
    // Greys the references among count items from first while a collection runs.
    void Barrier( gmMachine* machine, int first, int count ) const;
};

// A new record from the machine's size-class allocator with n null items; null above the length
// limit. Wrap it with gmMachine::AllocUserObject( array, GM_ARRAY ).
gmUserArray* gmUserArray_Create( gmMachine* machine, int n );
