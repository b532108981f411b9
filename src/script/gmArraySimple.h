// A growable array of plain values on the C heap. Elements are copied bytewise on growth, so T
// must be trivially copyable; the capacity never shrinks until ResetAndFreeMemory. Growth past
// the largest int throws std::bad_alloc, as a failed allocation does.
#pragma once

#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/container/Growth.h"
#include "script/gmConfig.h"
#include "script/gmSysAlloc.h"

template <class T> class gmArraySimple
{
    static_assert( std::is_trivially_copyable_v<T> );

public:
    gmArraySimple() = default;
    gmArraySimple( const gmArraySimple& ) = delete;
    gmArraySimple& operator=( const gmArraySimple& ) = delete;
    ~gmArraySimple() { std::free( m_elements ); }

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    T* GetData() { return m_elements; }
    const T* GetData() const { return m_elements; }
    T& operator[]( int index )
    {
        GM_ASSERT( index >= 0 && index < m_count );
        return m_elements[index];
    }
    const T& operator[]( int index ) const
    {
        GM_ASSERT( index >= 0 && index < m_count );
        return m_elements[index];
    }

    // Makes room for at least this many elements without changing the count.
    void Reserve( int capacity )
    {
        if ( capacity <= m_capacity )
        {
            return;
        }
        void* grown = gmSysRealloc( m_elements, sizeof( T ) * static_cast<size_t>( capacity ) );
        m_elements = static_cast<T*>( grown );
        m_capacity = capacity;
    }

    // Sets the count; new elements are zero-filled.
    void SetCount( int count )
    {
        if ( count > m_capacity )
        {
            const long long doubled = 2LL * m_capacity;
            Reserve( kel::GrownCapacity( count < doubled ? doubled : count, count, INT_MAX ) );
        }
        if ( count > m_count )
        {
            std::memset( static_cast<void*>( m_elements + m_count ), 0,
                         sizeof( T ) * static_cast<size_t>( count - m_count ) );
        }
        m_count = count;
    }

    void InsertLast( const T& value )
    {
        if ( m_count == m_capacity )
        {
            Reserve( kel::GrownCapacity( m_capacity < 4 ? 4 : 2LL * m_capacity, m_count + 1LL, INT_MAX ) );
        }
        m_elements[m_count++] = value;
    }

    void RemoveLast()
    {
        GM_ASSERT( m_count > 0 );
        --m_count;
    }

    // Empties the array and keeps its memory.
    void Reset() { m_count = 0; }

    void ResetAndFreeMemory()
    {
        std::free( m_elements );
        m_elements = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

private:
    T* m_elements = nullptr;  // heap block of m_capacity elements
    int m_count = 0;          // elements in use
    int m_capacity = 0;       // elements allocated
};
