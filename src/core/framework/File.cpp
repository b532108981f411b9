/*
 * Gives stdio-style calls over a stream that the mount manager opens. open, exists and openFault
 * map their path through MakeDataPath, so the state of the data-path switch at the time of the
 * call decides which file they reach. read and write turn size x count into a byte total and pass
 * it to TransferAll, which calls the stream in int-sized pieces.
 */
#include "core/framework/File.h"

#include "core/file/FileSystem.h"
#include "core/file/RegularFile.h"
#include "core/framework/DataPath.h"

#include <algorithm>
#include <climits>

namespace framework
{

namespace
{

kel::FileSeekMethod_e SeekMethodOf( File::Pos origin )
{
    switch ( origin )
    {
    case File::kFromEnd:
        return kel::kSeekEnd;
    case File::kFromCurrent:
        return kel::kSeekCurrent;
    case File::kFromStart:
        break;
    }
    return kel::kSeekStart;
}

// Streams move at most INT_MAX bytes a call; larger transfers go in pieces until one falls short.
template <class Transfer_t> std::size_t TransferAll( std::size_t total, Transfer_t transfer )
{
    std::size_t done = 0;
    while ( done < total )
    {
        // On a 64-bit build 3 GiB goes as 2147483647 bytes, then 1073741825.
        const int piece = int( std::min<std::size_t>( total - done, INT_MAX ) );
        const int moved = transfer( done, piece );
        // Stopping here also keeps a negative result out of the cast below, where it would become
        // a huge count.
        if ( moved <= 0 )
            break;
        done += std::size_t( moved );
        if ( moved < piece )
            break;
    }
    return done;
}

} // namespace

bool File::open( const char* path, const char* mode )
{
    // Closing comes before the argument checks, so a failed open leaves the object closed too.
    close();
    kel::FileSystem_c* files = kel::FileSystem_c::Get();
    if ( files == nullptr || path == nullptr || mode == nullptr )
        return false;
    const std::string mapped = MakeDataPath( path );
    if ( mode[0] == 'w' )
        m_stream.reset( files->OpenForWrite( mapped.c_str(), false, kel::kShareExclusive ) );
    else
        m_stream.reset( files->OpenForRead( mapped.c_str(), kel::kShareRead ) );
    return is_open();
}

bool File::close()
{
    m_stream.reset();
    return true;
}

std::size_t File::read( void* destination, std::size_t size, std::size_t count )
{
    // Size 0 is ruled out before the division, and the division keeps size * count from wrapping.
    if ( !is_open() || size == 0 || count > SIZE_MAX / size )
        return 0;
    unsigned char* bytes = static_cast<unsigned char*>( destination );
    // The result counts bytes, not items as fread does.
    return TransferAll( size * count,
                        [&]( std::size_t offset, int n ) { return m_stream->Read( bytes + offset, n ); } );
}

std::size_t File::write( const void* source, std::size_t size, std::size_t count )
{
    if ( !is_open() || size == 0 || count > SIZE_MAX / size )
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>( source );
    return TransferAll( size * count,
                        [&]( std::size_t offset, int n ) { return m_stream->Write( bytes + offset, n ); } );
}

kel::s64 File::seek( kel::s64 offset, Pos origin )
{
    return is_open() ? m_stream->Seek( offset, SeekMethodOf( origin ) ) : -1;
}

kel::s64 File::tell()
{
    return is_open() ? m_stream->GetCurrentPos() : -1;
}

kel::s64 File::bytesize()
{
    if ( !is_open() )
        return 0;
    // The length is found by moving to the end, which loses the caller's position. ReadWhole in
    // FileBuffer.cpp relies on the rewind that follows.
    m_stream->Seek( 0, kel::kSeekEnd );
    const kel::s64 length = m_stream->GetCurrentPos();
    m_stream->Seek( 0, kel::kSeekStart );
    return length;
}

bool File::flush()
{
    if ( is_open() )
        m_stream->Flush();
    return is_open();
}

bool File::getc( char& out )
{
    out = 0;
    return is_open();
}

bool File::puts( const char* )
{
    return is_open();
}

bool File::exists( const char* path )
{
    kel::FileSystem_c* files = kel::FileSystem_c::Get();
    if ( files == nullptr || path == nullptr )
        return false;
    const std::string mapped = MakeDataPath( path );
    return files->DoesFileExist( mapped.c_str() ) && kel::NotRegularFileAt( mapped.c_str() ) == nullptr;
}

std::string File::openFault( const char* path )
{
    kel::FileSystem_c* files = kel::FileSystem_c::Get();
    if ( files == nullptr || path == nullptr )
        return {};
    const std::string mapped = MakeDataPath( path );
    const kel::String_c fault = files->GetOpenFault( mapped.c_str() );
    // The text starts with the mapped path, so with mapping on a fault for "/datacom/a.abc" names
    // "data-common/a.abc".
    return fault.empty() ? std::string() : mapped + " " + fault.c_str();
}

} // namespace framework
