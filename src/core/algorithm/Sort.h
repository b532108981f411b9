#pragma once
// In-place sort: quicksort down to parts of at most the cut-off size, then one
// insertion sort over the whole range finishes the nearly sorted result. less( a, b )
// must be a strict weak order; the sort is not stable.

#include "core/common/Types.h"

#include <utility>

namespace kel
{

// Sorts [first, last) by moving each element left past every larger one.
template <typename T, typename Less> void InsertionSort( T* first, T* last, Less less )
{
    for ( T* next = first + 1; next < last; ++next )
    {
        T value = std::move( *next );
        T* hole = next;
        for ( ; hole > first && less( value, hole[-1] ); --hole )
            *hole = std::move( hole[-1] );
        *hole = std::move( value );
    }
}

namespace internal
{

// Partitions items[first .. last] (inclusive) around its middle element; recurses into
// the left part and loops on the right part while a part holds more than cutOff
// elements. Smaller parts are left for the final insertion sort.
template <typename T, typename Less> void QuickSort( T* items, s32 first, s32 last, Less less, s32 cutOff )
{
    do
    {
        const T pivot = items[( first + last ) / 2];
        s32 i = first;
        s32 j = last;
        do
        {
            while ( less( items[i], pivot ) )
                ++i;
            while ( less( pivot, items[j] ) )
                --j;
            if ( i <= j )
            {
                if ( i != j )
                    std::swap( items[i], items[j] );
                ++i;
                --j;
            }
        } while ( i <= j );
        if ( j - first >= cutOff )
            QuickSort( items, first, j, less, cutOff );
        first = i;
    } while ( last - first >= cutOff );
}

} // namespace internal

// Sorts [first, last) by less; every engine caller passes the cut-off 20.
template <typename T, typename Less> void Sort( T* first, T* last, Less less, s32 cutOff )
{
    const s32 count = s32( last - first );
    if ( count < 2 )
        return;
    internal::QuickSort( first, 0, count - 1, less, cutOff < 1 ? 1 : cutOff );
    InsertionSort( first, last, less );
}

} // namespace kel
