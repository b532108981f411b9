/*
 * Puts one set of file calls over three sources of bytes: a C file, the framework's file and an
 * inflated copy in memory. Opening strips the name's prefix, tries the sources that the prefix
 * permits and records the one that worked in m_source; the other calls then switch on that value.
 * A closed file answers them with 0 or does nothing. For the copy, m_position plays the part of
 * the file position, and it must never pass the copy's length, because the room left is found by
 * an unsigned subtraction.
 */
#include "core/framework/NimbusIoFile.h"

#include "core/file/RegularFile.h"
#include "core/file/WholeFileLimit.h"
#include "core/framework/DataPath.h"
#include "core/framework/FileBuffer.h"

#include <cstdint>
#include <cstring>

namespace nimbus_io
{

namespace
{

constexpr char kPackPrefix[] = "/pkg/";
constexpr char kDiskPrefix[] = "/hdd/";

int SeekOriginOf( framework::File::Pos origin )
{
    switch ( origin )
    {
    case framework::File::kFromEnd:
        return SEEK_END;
    case framework::File::kFromCurrent:
        return SEEK_CUR;
    case framework::File::kFromStart:
        break;
    }
    return SEEK_SET;
}

// A byte copy would take writes that never reach the file, so only pure reads may use one.
bool IsReadOnlyMode( const char* mode )
{
    // "rb" passes, while "r+b", "wb" and "ab" do not.
    return mode[0] == 'r' && std::strchr( mode, '+' ) == nullptr;
}

} // namespace

std::string File::ConvertName( const char* path, int& kind )
{
    // A null path becomes an empty name of kind kAnyName, so the comparisons below need no null
    // check.
    const std::string name = path != nullptr ? path : "";
    // sizeof counts the terminating zero, so 1 is taken off: 6 - 1 = 5 characters are compared,
    // and "/pkg/a.bin" gives "a.bin".
    if ( name.compare( 0, sizeof( kPackPrefix ) - 1, kPackPrefix ) == 0 )
    {
        kind = kPackName;
        return name.substr( sizeof( kPackPrefix ) - 1 );
    }
    if ( name.compare( 0, sizeof( kDiskPrefix ) - 1, kDiskPrefix ) == 0 )
    {
        kind = kDiskName;
        return name.substr( sizeof( kDiskPrefix ) - 1 );
    }
    kind = kAnyName;
    return name;
}

bool File::open( const char* path, const char* mode )
{
    // Closing before the arguments are checked means that every failed open, even one with a null
    // path, leaves the file closed.
    close();
    if ( path == nullptr || mode == nullptr )
        return false;
    int kind = kAnyName;
    const std::string name = ConvertName( path, kind );
    if ( kind != kDiskName )
    {
        // The existence test uses the ".gz" name, but the buffer is given the name without it.
        if ( IsReadOnlyMode( mode ) && framework::File::exists( ( name + ".gz" ).c_str() ) )
        {
            common::FileBuffer buffer;
            if ( buffer.load( name ) == 0 )
            {
                // The member takes the bytes over, because buffer ends with this block.
                m_copy.swap( buffer.bytes() );
                m_position = 0;
                m_source = kByteCopy;
                return true;
            }
        }
        else if ( m_file.open( name.c_str(), mode ) )
        {
            m_source = kFrameworkFile;
            return true;
        }
        // A pack name may not fall back to a plain file on disk.
        if ( kind == kPackName )
            return false;
    }
    // Disk names come straight here; names without a prefix come here after the attempts above
    // have failed.
    m_cfile = kel::OpenRegularCFile( framework::MakeDataPath( name ).c_str(), mode );
    if ( m_cfile == nullptr )
        return false;
    m_source = kCFile;
    return true;
}

bool File::close()
{
    if ( m_cfile != nullptr )
        std::fclose( m_cfile );
    // Clearing the pointer keeps a second close, such as the destructor's after an explicit one,
    // from closing the same C file twice.
    m_cfile = nullptr;
    m_file.close();
    m_copy.release();
    m_position = 0;
    m_source = kClosed;
    return true;
}

// The size must not be 0, since it divides. Comparing count with left / size avoids a product that
// could overflow. With 10 bytes left and items of 4, a count of 2 gives 8 bytes; a count of 3
// exceeds 10 / 4 = 2 and gives all 10.
std::size_t File::copy_room( std::size_t size, std::size_t count ) const
{
    const std::size_t left = m_copy.count() - m_position;
    return count > left / size ? left : size * count;
}

std::size_t File::read( void* destination, std::size_t size, std::size_t count )
{
    if ( size == 0 )
        return 0;
    switch ( m_source )
    {
    case kCFile:
        return std::fread( destination, size, count, m_cfile );
    case kFrameworkFile:
        // The framework's file counts bytes, so the division turns its result into whole items.
        return m_file.read( destination, size, count ) / size;
    case kByteCopy:
    {
        const std::size_t bytes = copy_room( size, count );
        if ( bytes > 0 )
            std::memcpy( destination, m_copy.data() + m_position, bytes );
        // The position also moves over a partial last item: 10 bytes read as items of 4 advance it
        // by 10 but return 2.
        m_position += bytes;
        return bytes / size;
    }
    case kClosed:
        break;
    }
    return 0;
}

std::size_t File::write( const void* source, std::size_t size, std::size_t count )
{
    if ( size == 0 )
        return 0;
    switch ( m_source )
    {
    case kCFile:
        return std::fwrite( source, size, count, m_cfile );
    case kFrameworkFile:
        return m_file.write( source, size, count ) / size;
    case kByteCopy:
    {
        // Bytes are overwritten in place in memory only, and close drops them with the copy.
        const std::size_t bytes = copy_room( size, count );
        if ( bytes > 0 )
            std::memcpy( m_copy.data() + m_position, source, bytes );
        m_position += bytes;
        return bytes / size;
    }
    case kClosed:
        break;
    }
    return 0;
}

void File::seek( kel::s64 offset, framework::File::Pos origin )
{
    switch ( m_source )
    {
    case kCFile:
        fseeko( m_cfile, off_t( offset ), SeekOriginOf( origin ) );
        break;
    case kFrameworkFile:
        m_file.seek( offset, origin );
        break;
    case kByteCopy:
    {
        // With length 100 and position 40, an offset of -50 from the current position gives 0, 20
        // gives 60 and 70 gives 100.
        const kel::s64 length = kel::s64( m_copy.count() );
        kel::s64 base = 0;
        if ( origin == framework::File::kFromEnd )
            base = length;
        else if ( origin == framework::File::kFromCurrent )
            base = kel::s64( m_position );
        // Offsets beyond the copy's reach clamp without overflowing.
        const kel::s64 target = offset < -base ? 0 : offset > length - base ? length : base + offset;
        m_position = std::size_t( target );
        break;
    }
    case kClosed:
        break;
    }
}

kel::s64 File::tell()
{
    switch ( m_source )
    {
    case kCFile:
        return kel::s64( ftello( m_cfile ) );
    case kFrameworkFile:
        return m_file.tell();
    case kByteCopy:
        return kel::s64( m_position );
    case kClosed:
        break;
    }
    return 0;
}

kel::s64 File::bytesize()
{
    switch ( m_source )
    {
    case kCFile:
    case kFrameworkFile:
    {
        // The length is the position at the end, so the file is moved there and then back to where
        // it was.
        const kel::s64 position = tell();
        seek( 0, framework::File::kFromEnd );
        const kel::s64 length = tell();
        seek( position, framework::File::kFromStart );
        return length;
    }
    case kByteCopy:
        return kel::s64( m_copy.count() );
    case kClosed:
        break;
    }
    return 0;
}

bool File::file_exists( const char* path )
{
    int kind = kAnyName;
    const std::string name = ConvertName( path, kind );
    if ( kind != kDiskName )
        return common::FileBuffer::file_exists( name );
    // A disk name is tested by opening it, so something that is not a regular file counts as
    // absent.
    std::FILE* file = kel::OpenRegularCFile( framework::MakeDataPath( name ).c_str(), "rb" );
    if ( file == nullptr )
        return false;
    std::fclose( file );
    return true;
}

bool ReadWholeFile( const char* path, std::vector<char>& bytes )
{
    // Emptied first, so that a failed open does not leave the caller with bytes of an earlier
    // file.
    bytes.clear();
    File file;
    if ( !file.open( path, "rb" ) )
        return false;
    const kel::s64 size = file.bytesize();
    // This must come before the resize, where a length of -1 would turn into a huge unsigned size.
    if ( !common::FitsWholeFileLimit( size ) )
        return false;
    bytes.resize( std::size_t( size ) );
    // The file is read as one item of its full size, so a short read returns 0 items and fails. An
    // empty file succeeds without a read.
    return size == 0 || file.read( bytes.data(), bytes.size(), 1 ) == 1;
}

std::string DataPathOf( const char* path )
{
    // The kind is required by the call but not used: each kind of name maps to the same data path.
    int kind = File::kAnyName;
    return framework::MakeDataPath( File::ConvertName( path, kind ) );
}

} // namespace nimbus_io
