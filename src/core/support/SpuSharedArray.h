#pragma once
// A list of records with a capacity fixed at init: writes past the capacity are dropped, so
// filling it never allocates. Used for the liquid's per-step event lists.

#include <algorithm>
#include <cassert>
#include <vector>

namespace common
{

template <class T> class SpuSharedArray
{
public:
    // Room for capacity records (negative: none); empties the list.
    void init( int capacity )
    {
        m_capacity = std::max( capacity, 0 );
        m_records.assign( size_t( m_capacity ), T{} );
        m_count = 0;
    }

    // Appends the first min(n, capacity - count) of the n records; returns how many it took.
    int write( const T* records, int n )
    {
        const int taken = std::clamp( m_capacity - m_count, 0, std::max( n, 0 ) );
        std::copy_n( records, taken, m_records.begin() + m_count );
        m_count += taken;
        return taken;
    }
    int write( const T& record ) { return write( &record, 1 ); }

    // Replaces record i by the last one and shortens the list by one.
    void removeSwapLast( int i )
    {
        assert( i >= 0 && i < m_count );
        m_records[size_t( i )] = m_records[size_t( m_count - 1 )];
        --m_count;
    }

    // Becomes a copy of other's records; the capacity stays (records beyond it are dropped).
    void copyFrom( const SpuSharedArray& other )
    {
        m_count = 0;
        write( other.m_records.data(), other.m_count );
    }

    void clear() { m_count = 0; }
    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    T& operator[]( int i ) { return m_records[size_t( i )]; }
    const T& operator[]( int i ) const { return m_records[size_t( i )]; }

private:
    int m_count = 0;
    int m_capacity = 0;
    std::vector<T> m_records; // capacity records
};

} // namespace common
