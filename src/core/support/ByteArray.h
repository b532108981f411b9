#pragma once
// Typed view over a caller's byte buffer for 4-byte ints and floats at byte offsets, in
// little-endian (the default) or big-endian order; bytes are swapped on both reads and
// writes exactly when that order differs from the machine's. An access that does not
// fit inside the buffer touches no memory (a read gives 0) and still advances the offset.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace common
{

class ByteArray
{
    template <class V> static constexpr bool kIsElement = std::same_as<V, int> || std::same_as<V, float>;

public:
    ByteArray( void* data, std::size_t size ) : m_data( static_cast<unsigned char*>( data ) ), m_size( size )
    {
    }

    ByteArray& LittleEndianData() { return setSwap( std::endian::native != std::endian::little ); }
    ByteArray& BigEndianData() { return setSwap( std::endian::native != std::endian::big ); }

    // Reads the value at offset; returns offset + 4.
    template <class V> std::size_t read( std::size_t offset, V& value ) const
    {
        static_assert( kIsElement<V>, "only ints and floats are read" );
        uint32_t bits = 0;
        if ( fits( offset ) )
        {
            std::memcpy( &bits, m_data + offset, sizeof( bits ) );
            if ( m_swap )
                bits = swapBytes( bits );
        }
        value = std::bit_cast<V>( bits );
        return offset + sizeof( bits );
    }

    // Writes the value at offset; returns offset + 4.
    template <class V> std::size_t write( std::size_t offset, V value )
    {
        static_assert( kIsElement<V>, "only ints and floats are written" );
        uint32_t bits = std::bit_cast<uint32_t>( value );
        if ( m_swap )
            bits = swapBytes( bits );
        if ( fits( offset ) )
            std::memcpy( m_data + offset, &bits, sizeof( bits ) );
        return offset + sizeof( bits );
    }

private:
    bool fits( std::size_t offset ) const
    {
        return offset <= m_size && m_size - offset >= sizeof( uint32_t );
    }
    ByteArray& setSwap( bool swap )
    {
        m_swap = swap;
        return *this;
    }
    static uint32_t swapBytes( uint32_t bits )
    {
        return ( bits >> 24 ) | ( ( bits >> 8 ) & 0xff00u ) | ( ( bits << 8 ) & 0xff0000u ) | ( bits << 24 );
    }

    unsigned char* m_data; // the caller's buffer
    std::size_t m_size;    // bytes in the buffer
    bool m_swap = false;   // reverse the bytes of each value read or written
};

} // namespace common
