#pragma once
// Growable array of T. Elements [0, count) are constructed and lie contiguously; the
// slots from count to capacity hold no object. Growth by one doubles the capacity
// (1, 2, 4, ...) up to kLargestCount. Storage comes from operator new[], T's own when it
// declares one, as for new T[]; indexes are trusted. Growing past kLargestCount throws
// std::bad_alloc, as a failed allocation does, and leaves the vector as it was. A value
// passed in may be one of the vector's own elements, even when it grows.

#include "core/algorithm/Hash.h"
#include "core/common/StrId.h"
#include "core/common/Types.h"
#include "core/container/Growth.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kel
{

namespace internal
{

// Copy-constructs count elements from source into raw storage at destination.
template <typename T> void CopyConstructN( const T* source, s32 count, T* destination )
{
    if constexpr ( std::is_trivially_copyable_v<T> )
    {
        if ( count > 0 )
            std::memcpy( static_cast<void*>( destination ), source, size_t( count ) * sizeof( T ) );
    }
    else
    {
        for ( s32 i = 0; i < count; ++i )
            new ( destination + i ) T( source[i] );
    }
}

} // namespace internal

template <typename T> class Vector_c
{
    static_assert( alignof( T ) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "Vector_c storage is not over-aligned" );

public:
    // The most elements a vector holds: the count is an s32.
    static constexpr s32 kLargestCount = std::numeric_limits<s32>::max();
    static_assert( sizeof( T ) <= size_t( PTRDIFF_MAX ) / size_t( kLargestCount ),
                   "the bytes of kLargestCount elements fit in a ptrdiff_t" );

    Vector_c() = default;
    explicit Vector_c( s32 count ) { Resize( count ); }
    Vector_c( s32 count, const T& value ) { Resize( count, value ); }
    Vector_c( const Vector_c& other ) { *this = other; }
    Vector_c( Vector_c&& other ) noexcept { Swap( other ); }
    ~Vector_c() { Reset(); }

    Vector_c& operator=( const Vector_c& other )
    {
        if ( this != &other )
            Assign( other.Begin(), other.End() );
        return *this;
    }
    Vector_c& operator=( Vector_c&& other ) noexcept
    {
        if ( this != &other )
        {
            Reset();
            Swap( other );
        }
        return *this;
    }

    // Reallocates to exactly count slots when count exceeds the capacity.
    void Reserve( s32 count )
    {
        if ( count <= m_capacity )
            return;
        T* items = AllocateSlots( count );
        internal::CopyConstructN( m_items, m_count, items );
        std::destroy_n( m_items, m_count );
        FreeSlots( m_items );
        m_items = items;
        m_capacity = count;
    }

    void GrowByOne() { Reserve( GrownCapacity( m_capacity, s64( m_capacity ) + 1, kLargestCount ) ); }

    void PushBack( const T& value )
    {
        if ( m_count == m_capacity )
        {
            T copy( value ); // value may live in the storage that growing frees
            GrowByOne();
            new ( m_items + m_count ) T( std::move( copy ) );
        }
        else
        {
            new ( m_items + m_count ) T( value );
        }
        ++m_count;
    }

    // Appends a default-constructed element and returns it.
    T& PushBack()
    {
        if ( m_count == m_capacity )
            GrowByOne();
        T* item = new ( m_items + m_count ) T();
        ++m_count;
        return *item;
    }

    void PopBack()
    {
        --m_count;
        std::destroy_at( m_items + m_count );
    }

    void Resize( s32 count )
    {
        if ( count > m_count )
        {
            Reserve( count );
            std::uninitialized_value_construct_n( m_items + m_count, count - m_count );
        }
        else
        {
            std::destroy_n( m_items + count, m_count - count );
        }
        m_count = count;
    }

    void Resize( s32 count, const T& value )
    {
        if ( count > m_capacity )
        {
            T copy( value ); // value may live in the storage that growing frees
            Reserve( count );
            std::uninitialized_fill_n( m_items + m_count, count - m_count, copy );
        }
        else if ( count > m_count )
        {
            std::uninitialized_fill_n( m_items + m_count, count - m_count, value );
        }
        else
        {
            std::destroy_n( m_items + count, m_count - count );
        }
        m_count = count;
    }

    // Copies [first, last) to the end; the range may be part of this vector.
    void Append( const T* first, const T* last )
    {
        const s32 newCount = AddedCount( m_count, last - first, kLargestCount );
        const s32 rangeCount = newCount - m_count;
        // Compared as addresses: the range may belong to another object.
        const uintptr_t offsetBytes = reinterpret_cast<uintptr_t>( first ) - reinterpret_cast<uintptr_t>( m_items );
        const bool inside = offsetBytes < uintptr_t( m_count ) * sizeof( T );
        Reserve( newCount );
        if ( inside )
            first = m_items + offsetBytes / sizeof( T );
        internal::CopyConstructN( first, rangeCount, m_items + m_count );
        m_count += rangeCount;
    }

    // Replaces the contents with a copy of [first, last), in storage of exactly that size.
    void Assign( const T* first, const T* last )
    {
        Vector_c copy;
        copy.Append( first, last ); // an empty vector appends into storage of exactly the range
        Reset();
        Swap( copy );
    }

    // Inserts value before position and returns the new element.
    T* Insert( T* position, const T& value )
    {
        const s32 index = s32( position - m_items );
        T copy( value ); // value may be an element that the shift or the growth moves
        Resize( AddedCount( m_count, 1, kLargestCount ) );
        std::move_backward( m_items + index, m_items + m_count - 1, m_items + m_count );
        m_items[index] = std::move( copy );
        return m_items + index;
    }

    // Inserts a copy of [first, last), which must not lie in this vector, before position.
    T* Insert( T* position, const T* first, const T* last )
    {
        assert( last <= m_items || first >= m_items + m_capacity );
        const s32 index = s32( position - m_items );
        const s32 oldCount = m_count;
        Resize( AddedCount( m_count, last - first, kLargestCount ) );
        std::move_backward( m_items + index, m_items + oldCount, m_items + m_count );
        std::copy( first, last, m_items + index );
        return m_items + index;
    }

    // Removes the element at position, keeping the order; returns the element now there.
    T* Erase( T* position )
    {
        const s32 index = s32( position - m_items );
        std::move( position + 1, m_items + m_count, position );
        Resize( m_count - 1 );
        return m_items + index;
    }

    void Erase( T* first, T* last )
    {
        std::move( last, m_items + m_count, first );
        Resize( m_count - s32( last - first ) );
    }

    // Removes the element at position by moving the last element into its place.
    void EraseUnordered( T* position )
    {
        if ( position != m_items + m_count - 1 )
            *position = std::move( m_items[m_count - 1] );
        PopBack();
    }

    // Destroys every element and keeps the storage.
    void Clear()
    {
        std::destroy_n( m_items, m_count );
        m_count = 0;
    }

    // Destroys every element and frees the storage.
    void Reset()
    {
        Clear();
        FreeSlots( m_items );
        m_items = nullptr;
        m_capacity = 0;
    }

    void Swap( Vector_c& other )
    {
        std::swap( m_items, other.m_items );
        std::swap( m_count, other.m_count );
        std::swap( m_capacity, other.m_capacity );
    }

    T& operator[]( s32 index ) { return m_items[index]; }
    const T& operator[]( s32 index ) const { return m_items[index]; }
    T& Front() { return m_items[0]; }
    const T& Front() const { return m_items[0]; }
    T& Back() { return m_items[m_count - 1]; }
    const T& Back() const { return m_items[m_count - 1]; }
    T* Begin() { return m_items; }
    const T* Begin() const { return m_items; }
    T* End() { return m_items + m_count; }
    const T* End() const { return m_items + m_count; }
    T* begin() { return m_items; }
    const T* begin() const { return m_items; }
    T* end() { return m_items + m_count; }
    const T* end() const { return m_items + m_count; }
    s32 Size() const { return m_count; }
    s32 Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }

    static StrId_c StaticClassTag() { return StrId_c( "Vector_c", Hash( "Vector_c" ) ); }

private:
    static T* AllocateSlots( s32 count )
    {
        const size_t bytes = size_t( count ) * sizeof( T );
        if constexpr ( requires { T::operator new[]( bytes ); } )
            return static_cast<T*>( T::operator new[]( bytes ) );
        else
            return static_cast<T*>( ::operator new[]( bytes ) );
    }
    static void FreeSlots( T* items )
    {
        if constexpr ( requires { T::operator delete[]( items ); } )
            T::operator delete[]( items );
        else
            ::operator delete[]( static_cast<void*>( items ) );
    }

    T* m_items = nullptr; // element array, null while the capacity is 0
    s32 m_count = 0;      // constructed elements
    s32 m_capacity = 0;   // allocated slots
};

} // namespace kel
