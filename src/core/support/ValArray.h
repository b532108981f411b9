#pragma once
// Owned array of plain values in one aligned block from a heap (the common heap unless a
// different heap getter is given). Elements are not constructed: a new block's contents
// are indeterminate. The array always owns its block and frees it on release.

#include "core/support/CommonHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace common
{

template <class T, std::size_t Alignment> class ValArray
{
    static_assert( std::is_trivially_copyable_v<T>, "elements are copied as bytes" );
    static_assert( ( Alignment & ( Alignment - 1 ) ) == 0 && Alignment >= alignof( T ),
                   "alignment must be a power of two that suits the element" );

public:
    using HeapGetter = framework::Heap& (*)();

    explicit ValArray( HeapGetter heap = &GetCommonHeap ) : m_heap( heap ) {}
    ValArray( const ValArray& other ) : m_heap( other.m_heap ) { *this = other; }
    ~ValArray() { release(); }

    // Takes a block of the other's count from this array's heap and copies the elements.
    ValArray& operator=( const ValArray& other )
    {
        if ( this == &other )
            return *this;
        allocate( other.m_count );
        if ( m_count == other.m_count && m_count > 0 )
            std::memcpy( m_data, other.m_data, m_count * sizeof( T ) );
        return *this;
    }

    // Keeps the block when n is the current count; otherwise releases it and, for n > 0,
    // takes a block of n elements. When the heap has no such block the array is left empty.
    void allocate( std::size_t n )
    {
        if ( n == m_count )
            return;
        release();
        if ( n == 0 || n > SIZE_MAX / sizeof( T ) )
            return;
        m_data = static_cast<T*>( m_heap().memalign( Alignment, n * sizeof( T ) ) );
        if ( m_data != nullptr )
            m_count = n;
    }

    // Frees the block; the array is empty afterwards.
    void release()
    {
        if ( m_data != nullptr )
            m_heap().free( m_data );
        m_data = nullptr;
        m_count = 0;
    }

    // Exchanges blocks and heaps with the other array.
    void swap( ValArray& other )
    {
        std::swap( m_count, other.m_count );
        std::swap( m_data, other.m_data );
        std::swap( m_heap, other.m_heap );
    }

    std::size_t count() const { return m_count; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[]( std::size_t index ) { return m_data[index]; }
    const T& operator[]( std::size_t index ) const { return m_data[index]; }
    HeapGetter heap() const { return m_heap; }

private:
    std::size_t m_count = 0; // elements in the block; 0 when empty
    T* m_data = nullptr;     // Alignment-aligned block from the heap, or null when empty
    HeapGetter m_heap;       // returns the heap the block comes from and goes back to
};

} // namespace common
