#include "core/file/AtomicFile.h"

#include "core/common/String.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kel
{
namespace os
{

namespace
{

bool WriteAll( int descriptor, const unsigned char* data, s64 length )
{
    while ( length > 0 )
    {
        const ssize_t count = write( descriptor, data, size_t( length ) );
        if ( count < 0 && errno == EINTR )
            continue;
        if ( count <= 0 )
            return false;
        data += count;
        length -= count;
    }
    return true;
}

// Flushes the folder that holds path, so a rename inside it is on the disk.
bool SyncParentFolder( const String_c& path )
{
    const s32 slash = path.rfind( '/' );
    const String_c folder = slash < 0    ? String_c( "." )
                            : slash == 0 ? String_c( "/" )
                                         : path.substr( 0, slash );
    const int descriptor = open( folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC );
    if ( descriptor < 0 )
        return false;
    const bool synced = fsync( descriptor ) == 0;
    close( descriptor );
    return synced;
}

} // namespace

bool WriteFileAtomically( const char* path, const void* data, s64 length )
{
    if ( !path || !*path || length < 0 || ( length > 0 && !data ) )
        return false;
    const String_c target( path );
    // Created new and exclusively, so no other writer can open, lock or empty it.
    std::string temporary = std::string( path ) + ".tmp.XXXXXX";
    const int descriptor = mkostemp( temporary.data(), O_CLOEXEC );
    if ( descriptor < 0 )
        return false;
    const bool replaced = WriteAll( descriptor, static_cast<const unsigned char*>( data ), length ) &&
                          fsync( descriptor ) == 0 && rename( temporary.c_str(), target.c_str() ) == 0;
    if ( !replaced )
        unlink( temporary.c_str() );
    if ( close( descriptor ) != 0 || !replaced )
        return false;
    return SyncParentFolder( target );
}

} // namespace os
} // namespace kel
