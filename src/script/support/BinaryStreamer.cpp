/*
 * Turns scalars, vectors and strings into a big-endian byte stream and reads them back, over a
 * disk file or a growable memory buffer. The typed pushes and pops all end in the back end's
 * pushData and popData, so byte order and layout are settled once in the base. The file back end
 * gathers bytes in one sector buffer, written out when more bytes need its room or on close; the
 * memory back end works on a vector at a movable position. A pop that runs short zero-fills the
 * rest and calls fail().
 */
#include "script/support/BinaryStreamer.h"

#include "core/file/WholeFileLimit.h"
#include "core/framework/DataPath.h"
#include "core/framework/File.h"
#include "core/framework/LoadFailure.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace nimbus_misc
{

// [SECTION] Base and typed operations

bool BinaryStreamer::openFile( kel::u32, const char* )
{
    return false;
}

bool BinaryStreamer::openMemory( kel::u32, std::vector<unsigned char>* )
{
    return false;
}

int BinaryStreamer::tell() const
{
    return 0;
}

bool BinaryStreamer::seek( int )
{
    return false;
}

void BinaryStreamer::setMode( kel::u32 )
{
}

// Stores the most significant byte first on either kind of host: the s32 258 becomes 00 00 01 02.
// Copying into a byte array lets the same code serve ints, floats and doubles.
template <class T> void BinaryStreamer::pushScalar( T value )
{
    unsigned char bytes[sizeof( T )];
    std::memcpy( bytes, &value, sizeof( T ) );
    if constexpr ( std::endian::native == std::endian::little )
        std::reverse( bytes, bytes + sizeof( T ) );
    pushData( bytes, int( sizeof( T ) ) );
}

template <class T> T BinaryStreamer::popScalar()
{
    unsigned char bytes[sizeof( T )];
    // popData zeroes what it cannot supply, so no byte stays unset: with only 00 01 left, an s32
    // reads as 00 01 00 00, which is 65536, after a call to fail().
    popData( bytes, int( sizeof( T ) ) );
    if constexpr ( std::endian::native == std::endian::little )
        std::reverse( bytes, bytes + sizeof( T ) );
    T value;
    std::memcpy( &value, bytes, sizeof( T ) );
    return value;
}

void BinaryStreamer::pushChar( char value )
{
    pushData( &value, 1 );
}

void BinaryStreamer::pushShort( kel::s16 value )
{
    pushScalar( value );
}

void BinaryStreamer::pushInt( kel::s32 value )
{
    pushScalar( value );
}

void BinaryStreamer::pushFloat( float value )
{
    pushScalar( value );
}

void BinaryStreamer::pushDouble( double value )
{
    pushScalar( value );
}

void BinaryStreamer::pushV2( const math::v2& value )
{
    pushFloat( value.x );
    pushFloat( value.y );
}

void BinaryStreamer::pushV3( const math::v3& value )
{
    pushFloat( value.x );
    pushFloat( value.y );
    pushFloat( value.z );
}

void BinaryStreamer::pushV4( const math::v4& value )
{
    pushFloat( value.x );
    pushFloat( value.y );
    pushFloat( value.z );
    pushFloat( value.w );
}

void BinaryStreamer::pushString( const char* text )
{
    pushString( text, int( std::strlen( text ) ) );
}

void BinaryStreamer::pushString( const char* text, int length )
{
    // The length leaves out the closing zero: "ab" takes 7 bytes, 00 00 00 02 61 62 00. The stored
    // length also lets the text contain zero bytes.
    pushInt( length );
    pushData( text, length );
    pushChar( 0 );
}

kel::s8 BinaryStreamer::popChar()
{
    kel::s8 value = 0;
    popData( &value, 1 );
    return value;
}

kel::s16 BinaryStreamer::popShort()
{
    return popScalar<kel::s16>();
}

kel::s32 BinaryStreamer::popInt()
{
    return popScalar<kel::s32>();
}

float BinaryStreamer::popFloat()
{
    return popScalar<float>();
}

double BinaryStreamer::popDouble()
{
    return popScalar<double>();
}

math::v2 BinaryStreamer::popV2()
{
    const float x = popFloat();
    const float y = popFloat();
    return { x, y };
}

math::v3 BinaryStreamer::popV3()
{
    const float x = popFloat();
    const float y = popFloat();
    const float z = popFloat();
    return { x, y, z };
}

math::v4 BinaryStreamer::popV4()
{
    const float x = popFloat();
    const float y = popFloat();
    const float z = popFloat();
    const float w = popFloat();
    return { x, y, z, w };
}

std::string BinaryStreamer::popString()
{
    const int length = popInt();
    if ( length < 0 )
    {
        fail();
        return std::string();
    }
    std::string text = popBytes( length );
    // Text cut short means the stream has run out, so there is no terminator to skip.
    if ( int( text.size() ) == length )
        popChar(); // the terminator, whatever its value
    return text;
}

std::string BinaryStreamer::popBytes( int count )
{
    // Sizing by bytesLeft() keeps a damaged length from causing a huge allocation: a count of 1000
    // with 3 bytes left gives a 3-byte string and then fail(). A negative count gives an empty
    // string without failing.
    std::string bytes( std::size_t( std::clamp( count, 0, bytesLeft() ) ), '\0' );
    popData( bytes.data(), int( bytes.size() ) );
    if ( int( bytes.size() ) < count )
        fail();
    return bytes;
}

bool BinaryStreamer::compare( const common::StrongHandle<BinaryStreamer>& other )
{
    const int size = byteSize();
    if ( !other || other->byteSize() != size )
        return false;
    unsigned char* mine = lockBuffer();
    unsigned char* theirs = other->lockBuffer();
    // An empty stream locks to nullptr, so size 0 is settled before memcmp sees the pointers.
    const bool same = size == 0 || std::memcmp( mine, theirs, std::size_t( size ) ) == 0;
    other->unlockBuffer( theirs );
    unlockBuffer( mine );
    return same;
}

int BinaryStreamer::bytesLeft() const
{
    // A memory stream can be positioned past its end; the floor of 0 then keeps the range that
    // popBytes gives std::clamp valid.
    return std::max( byteSize() - tell(), 0 );
}

// [SECTION] File back end

BinaryStreamerFile::~BinaryStreamerFile()
{
    // The last partial sector exists only in memory until close() writes it. A failed write goes
    // unreported here, so code that needs the result calls close() itself.
    if ( isOpen() )
        close();
}

bool BinaryStreamerFile::openFile( kel::u32 flags, const char* path )
{
    if ( isOpen() )
        close();
    m_mode = flags | kFileBackEnd;
    m_failed = false;
    if ( !m_file.open( path, ( flags & kWrite ) != 0 ? "wb" : "rb" ) )
        return false;
    m_size = 0;
    m_sectorStart = 0;
    if ( ( flags & kRead ) != 0 )
    {
        const kel::s64 size = m_file.bytesize();
        if ( size < 0 || size > INT_MAX ) // unreadable, or beyond what tell and byteSize can count
        {
            m_file.close();
            return false;
        }
        m_size = int( size );
    }
    m_sector = std::make_unique<unsigned char[]>( kSectorBytes );
    m_fill = 0;
    m_readIndex = 0;
    return true;
}

bool BinaryStreamerFile::close()
{
    bool written = true;
    // Pending bytes must go out before the sector is freed and the file closed. The cleanup runs
    // even if this write fails.
    if ( ( m_mode & kWrite ) != 0 )
        written = writeSector();
    m_sector.reset();
    const bool closed = m_file.close();
    m_size = 0;
    m_sectorStart = 0;
    m_fill = 0;
    m_readIndex = 0;
    return written && closed;
}

int BinaryStreamerFile::tell() const
{
    return m_sectorStart + ( ( m_mode & kWrite ) != 0 ? m_fill : m_readIndex );
}

bool BinaryStreamerFile::eof() const
{
    return m_readIndex == m_fill && m_sectorStart + m_fill == m_size;
}

void BinaryStreamerFile::pushData( const void* bytes, int count )
{
    // A zero count is accepted quietly in any state; a negative count, a closed file or a stream
    // without kWrite fails and stores nothing.
    if ( count <= 0 || !isOpen() || ( m_mode & kWrite ) == 0 )
    {
        if ( count != 0 )
            fail();
        return;
    }
    const unsigned char* from = static_cast<const unsigned char*>( bytes );
    while ( count > 0 )
    {
        if ( m_fill == kSectorBytes ) // a full sector waits until more bytes come
            writeSector();
        // At least 1, because writeSector empties the sector even when the write fails; the loop
        // therefore ends.
        const int taken = std::min( count, kSectorBytes - m_fill );
        std::memcpy( m_sector.get() + m_fill, from, std::size_t( taken ) );
        m_fill += taken;
        from += taken;
        count -= taken;
    }
}

void BinaryStreamerFile::popData( void* bytes, int count )
{
    if ( count <= 0 )
    {
        if ( count < 0 )
            fail();
        return;
    }
    unsigned char* to = static_cast<unsigned char*>( bytes );
    const bool readable = isOpen() && ( m_mode & kRead ) != 0 && ( m_mode & kWrite ) == 0;
    while ( readable && count > 0 )
    {
        if ( m_readIndex == m_fill && !readSector() )
            break;
        const int taken = std::min( count, m_fill - m_readIndex );
        std::memcpy( to, m_sector.get() + m_readIndex, std::size_t( taken ) );
        m_readIndex += taken;
        to += taken;
        count -= taken;
    }
    if ( count > 0 )
    {
        // Also reached with the whole count left when the file is closed or not readable, so the
        // caller's memory is still set.
        std::memset( to, 0, std::size_t( count ) );
        fail();
    }
}

bool BinaryStreamerFile::writeSector()
{
    if ( m_fill <= 0 )
        return true;
    const bool written = m_file.write( m_sector.get(), 1, std::size_t( m_fill ) ) == std::size_t( m_fill );
    if ( !written )
        fail();
    // Advances even after a failed write, so tell() goes on counting the bytes pushed.
    m_sectorStart += m_fill;
    m_fill = 0;
    m_readIndex = 0;
    return written;
}

bool BinaryStreamerFile::readSector()
{
    // Steps past the sector just consumed. Clearing m_fill at once makes repeated calls at the end
    // add nothing, so tell() stays at m_size.
    m_sectorStart += m_fill;
    m_fill = 0;
    m_readIndex = 0;
    const int left = m_size - m_sectorStart;
    if ( left <= 0 )
        return false;
    m_fill = int( m_file.read( m_sector.get(), 1, std::size_t( std::min( left, kSectorBytes ) ) ) );
    return m_fill > 0;
}

unsigned char* BinaryStreamerFile::lockBuffer()
{
    const int size = byteSize();
    if ( size == 0 )
        return nullptr;
    // The caller holds this copy until unlockBuffer frees it. popData fills it from the current
    // position and moves that position on.
    unsigned char* bytes = new unsigned char[std::size_t( size )];
    popData( bytes, size );
    return bytes;
}

void BinaryStreamerFile::unlockBuffer( unsigned char* bytes )
{
    delete[] bytes;
}

// [SECTION] Memory back end

bool BinaryStreamerMemory::openMemory( kel::u32 flags, std::vector<unsigned char>* buffer )
{
    m_mode = flags | kMemoryBackEnd;
    m_failed = false;
    // Takes the bytes without copying and leaves the streamer's former contents in the caller's
    // vector; nullptr keeps the present buffer, to be used again from the start.
    if ( buffer != nullptr )
        m_buffer.swap( *buffer );
    m_position = 0;
    return true;
}

bool BinaryStreamerMemory::close()
{
    // Swapping with a temporary gives up the storage itself, which clear() would keep as capacity.
    std::vector<unsigned char>().swap( m_buffer );
    m_position = 0;
    return true;
}

bool BinaryStreamerMemory::seek( int position )
{
    // A position past the end is accepted: pops there find no bytes, and a push fills the gap with
    // zeros.
    if ( position < 0 )
        return false;
    m_position = position;
    return true;
}

void BinaryStreamerMemory::setMode( kel::u32 flags )
{
    // Only the read and write bits change. The position stays, so bytes just pushed need a seek( 0
    // ) before they can be popped.
    m_mode = ( m_mode & ~kel::u32( kRead | kWrite ) ) | ( flags & ( kRead | kWrite ) );
}

void BinaryStreamerMemory::pushData( const void* bytes, int count )
{
    // Subtracting from INT_MAX tests the new position without overflowing the sum.
    if ( count <= 0 || count > INT_MAX - m_position )
    {
        if ( count != 0 )
            fail();
        return;
    }
    const std::size_t end = std::size_t( m_position ) + std::size_t( count );
    // Bytes inside the buffer are overwritten and only the excess grows it: with 8 bytes and
    // position 6, pushing 4 gives 10 bytes.
    if ( end > m_buffer.size() )
        m_buffer.resize( end );
    std::memcpy( m_buffer.data() + m_position, bytes, std::size_t( count ) );
    m_position += count;
}

void BinaryStreamerMemory::popData( void* bytes, int count )
{
    if ( count <= 0 )
    {
        if ( count < 0 )
            fail();
        return;
    }
    const int taken = std::min( count, bytesLeft() );
    if ( taken > 0 )
        std::memcpy( bytes, m_buffer.data() + m_position, std::size_t( taken ) );
    m_position += taken;
    if ( taken < count )
    {
        std::memset( static_cast<unsigned char*>( bytes ) + taken, 0, std::size_t( count - taken ) );
        fail();
    }
}

unsigned char* BinaryStreamerMemory::lockBuffer()
{
    // Points straight into m_buffer whatever the position, so a push that grows the buffer can
    // invalidate it.
    return m_buffer.empty() ? nullptr : m_buffer.data();
}

bool BinaryStreamerMemory::readFileToMemory( const char* path )
{
    framework::File file;
    const bool opened = file.open( path, "rb" );
    const kel::s64 size = opened ? file.bytesize() : 0;
    bool read = opened && common::FitsWholeFileLimit( size );
    // Said of a file past the limit: refused here, or by a pack when it was opened.
    if ( !read )
        framework::ReportLargerThanWholeFileLimit( "memory streamer file", path,
                                                   framework::MakeDataPath( path ) );
    // The old contents survive a file that does not open; later failures empty the buffer through
    // close().
    if ( !opened )
        return false;
    if ( read )
    {
        m_buffer.resize( std::size_t( size ) );
        read = file.read( m_buffer.data(), 1, m_buffer.size() ) == m_buffer.size();
    }
    file.close();
    if ( !read )
        close();
    return read;
}

bool BinaryStreamerMemory::writeMemoryToFile( const char* path )
{
    framework::File file;
    if ( !file.open( path, "wb" ) )
        return false;
    // Writes the whole buffer, regardless of m_position, which does not move.
    const bool written = file.write( m_buffer.data(), 1, m_buffer.size() ) == m_buffer.size();
    file.close();
    return written;
}

} // namespace nimbus_misc
