/*
 * Reads typed values, arrays and length-prefixed strings from a stream, reversing bytes when the
 * source order differs from the host's. The constructor picks the six width-specific functions
 * through SetSrcEndianType, and the typed reads then call through those pointers without testing
 * the order again. Failures gather in the mutable good flag, which is why const methods can change
 * it. The string readers return true even when the data fell short, so callers check IsValid after
 * them.
 */
#include "core/file/StreamReader.h"

#include "core/common/String.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace kel
{

static_assert( std::endian::native == std::endian::little, "the host order is kEndianLittle" );

namespace
{

// Works in a local array, so a short read leaves out untouched. The big-endian bytes 00 00 01 00
// are reversed to 00 01 00 00, which the host reads as 256.
template <int Size, bool Swap> bool ReadValue( Stream_c& stream, void* out )
{
    unsigned char bytes[Size];
    if ( stream.Read( bytes, Size ) != Size )
        return false;
    if constexpr ( Swap )
        std::reverse( bytes, bytes + Size );
    std::memcpy( out, bytes, Size );
    return true;
}

template <int Size, bool Swap> bool ReadValues( Stream_c& stream, void* dst, int count )
{
    // Keeps count * Size within an int; for 8-byte elements the largest count is 268435455.
    if ( count < 0 || count > INT_MAX / Size )
        return false;
    const int byteCount = count * Size;
    // The bytes go straight into dst, so after a short read it may hold part of the data, not yet
    // swapped.
    if ( stream.Read( dst, byteCount ) != byteCount )
        return false;
    if constexpr ( Swap )
    {
        unsigned char* element = static_cast<unsigned char*>( dst );
        for ( int i = 0; i < count; ++i, element += Size )
            std::reverse( element, element + Size );
    }
    return true;
}

} // namespace

StreamReader_c::StreamReader_c( Stream_c& stream, EndianType_e sourceOrder )
    : m_stream( stream.IsReadable() ? &stream : nullptr ), m_hostOrder( kEndianLittle ), m_good( true )
{
    SetSrcEndianType( sourceOrder );
}

StreamReader_c& StreamReader_c::SetSrcEndianType( EndianType_e type )
{
    const EndianType_e other = m_hostOrder == kEndianLittle ? kEndianBig : kEndianLittle;
    // The relative orders are resolved to a concrete one first, because the comparison that sets
    // the swap flag needs big or little.
    if ( type == kEndianHost )
        type = m_hostOrder;
    else if ( type == kEndianSwapped )
        type = other;
    m_srcOrder = type;
    m_swap = m_srcOrder != m_hostOrder;
    if ( m_swap )
    {
        m_read2 = &ReadValue<2, true>;
        m_read4 = &ReadValue<4, true>;
        m_read8 = &ReadValue<8, true>;
        m_readArray2 = &ReadValues<2, true>;
        m_readArray4 = &ReadValues<4, true>;
        m_readArray8 = &ReadValues<8, true>;
    }
    else
    {
        m_read2 = &ReadValue<2, false>;
        m_read4 = &ReadValue<4, false>;
        m_read8 = &ReadValue<8, false>;
        m_readArray2 = &ReadValues<2, false>;
        m_readArray4 = &ReadValues<4, false>;
        m_readArray8 = &ReadValues<8, false>;
    }
    return *this;
}

bool StreamReader_c::Skip( int n ) const
{
    if ( !m_stream || !m_good )
    {
        m_good = false;
        return false;
    }
    const s64 target = m_stream->GetCurrentPos() + n;
    // A seek that ends elsewhere only returns false; unlike a failed read it leaves good set.
    return m_stream->Seek( target, kSeekStart ) == target;
}

bool StreamReader_c::Seek( s64 pos ) const
{
    if ( !IsStreamSeekable() )
        return false;
    return m_stream->Seek( pos, kSeekStart ) == pos;
}

bool StreamReader_c::RelativeSeek( s64 delta ) const
{
    if ( !IsStreamSeekable() )
        return false;
    return Seek( m_stream->GetCurrentPos() + delta );
}

const void* StreamReader_c::GetCurrentAddr() const
{
    int available = 0;
    return m_stream ? m_stream->GetReadableAddr( available ) : nullptr;
}

bool StreamReader_c::ReadData( void* dst, int n ) const
{
    // The tests run left to right, so a null dst or a negative n clears good before the stream is
    // touched.
    m_good = m_stream && m_good && dst && n >= 0 && m_stream->Read( dst, n ) == n;
    return m_good;
}

u8 StreamReader_c::ReadRawByte() const
{
    u8 byte = 0;
    if ( !m_stream || m_stream->Read( &byte, 1 ) != 1 )
    {
        m_good = false;
        return 0;
    }
    return byte;
}

bool StreamReader_c::ReadString( char* buffer, unsigned size ) const
{
    if ( !buffer )
        return false;
    if ( size > 0 )
        buffer[0] = 0;
    const u32 length = ReadUInt();
    // A failed length read also yields 0, so this path covers both an empty string and an error.
    if ( length == 0 || size == 0 )
        return true;
    // Checked before reading, so a corrupt length cannot start a long read.
    if ( length > GetRemaining() )
    {
        m_good = false;
        return true;
    }
    // With size 8 and length 20, 7 bytes are read and 13 stay in the stream, where the next read
    // would begin.
    const int count = int( std::min( length, size - 1 ) );
    buffer[ReadData( buffer, count ) ? count : 0] = 0;
    return true;
}

bool StreamReader_c::ReadString( String_c* string ) const
{
    if ( !string )
        return false;
    const u32 length = ReadUInt();
    if ( length == 0 )
        return true;
    // The second limit keeps the casts of length to signed types in range.
    if ( length > GetRemaining() || length >= u32( INT_MAX ) )
    {
        m_good = false;
        return true;
    }
    string->resize( s32( length ) );
    // The string already has its new length here, so a short read shows only in good.
    ReadData( string->Begin(), int( length ) );
    return true;
}

bool StreamReader_c::ReadShortString( char* buffer ) const
{
    if ( !buffer )
        return false;
    const int length = ReadRawByte();
    // When good was already false the length byte is still consumed, but ReadData refuses and the
    // buffer becomes empty.
    buffer[length > 0 && ReadData( buffer, length ) ? length : 0] = 0;
    return true;
}

bool StreamReader_c::ReadShortString( String_c* string ) const
{
    if ( !string )
        return false;
    const int length = ReadRawByte();
    // 255 is the largest length one byte can hold. Reading here first leaves the caller's string
    // unchanged when the read fails.
    char bytes[255];
    if ( length > 0 && ReadData( bytes, length ) )
        string->assign( bytes, length );
    return true;
}

} // namespace kel
