#include "core/file/AtomicFile.h"

#include "core/common/String.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kel
{
namespace os
{

namespace
{

// A temporary file's name: the target's, this mark, and mkostemp's six random letters or digits.
// The mark is this program's own, so that no file of another program or of the user bears it.
constexpr char kTemporaryMark[] = ".lantern-unfinished.";
constexpr char kTemporaryRandom[] = "XXXXXX";
constexpr size_t kTemporarySuffixLength = sizeof( kTemporaryMark ) - 1 + sizeof( kTemporaryRandom ) - 1;

// Seconds since its last write after which a temporary file no writer holds counts as left.
constexpr time_t kStaleAfterSeconds = 60;

bool IsTemporaryName( const char* name )
{
    const size_t length = std::strlen( name );
    if ( length <= kTemporarySuffixLength )
        return false;
    const char* suffix = name + length - kTemporarySuffixLength;
    const char* random = suffix + sizeof( kTemporaryMark ) - 1;
    return std::strncmp( suffix, kTemporaryMark, sizeof( kTemporaryMark ) - 1 ) == 0 &&
           std::all_of( random, name + length,
                        []( char c ) {
                            return ( c >= '0' && c <= '9' ) || ( c >= 'A' && c <= 'Z' ) ||
                                   ( c >= 'a' && c <= 'z' );
                        } );
}

// The name a temporary file's write was to replace.
std::string_view TargetName( const char* temporaryName )
{
    return std::string_view( temporaryName, std::strlen( temporaryName ) - kTemporarySuffixLength );
}

// Whether the file was last written kStaleAfterSeconds ago or earlier; a time ahead of the
// clock is not.
bool IsStale( const struct stat& status )
{
    timespec now{};
    clock_gettime( CLOCK_REALTIME, &now );
    const time_t limit = now.tv_sec - kStaleAfterSeconds;
    return status.st_mtim.tv_sec < limit ||
           ( status.st_mtim.tv_sec == limit && status.st_mtim.tv_nsec <= now.tv_nsec );
}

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
    std::string temporary = std::string( path ) + kTemporaryMark + kTemporaryRandom;
    const int descriptor = mkostemp( temporary.data(), O_CLOEXEC );
    if ( descriptor < 0 )
        return false;
    // Tells RemoveStaleTemporaryFiles that the file is being written. Where the folder's file
    // system has no such locks the write goes on without one.
    flock( descriptor, LOCK_EX | LOCK_NB );
    const bool replaced = WriteAll( descriptor, static_cast<const unsigned char*>( data ), length ) &&
                          fsync( descriptor ) == 0 && rename( temporary.c_str(), target.c_str() ) == 0;
    if ( !replaced )
        unlink( temporary.c_str() );
    if ( close( descriptor ) != 0 || !replaced )
        return false;
    return SyncParentFolder( target );
}

void RemoveStaleTemporaryFiles( const char* folder, bool ( *isTarget )( std::string_view name ) )
{
    const int folderDescriptor = open( folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC );
    if ( folderDescriptor < 0 )
        return;
    DIR* entries = fdopendir( folderDescriptor );
    if ( !entries )
    {
        close( folderDescriptor );
        return;
    }
    while ( const dirent* entry = readdir( entries ) )
    {
        if ( !IsTemporaryName( entry->d_name ) || !isTarget( TargetName( entry->d_name ) ) )
            continue;
        // Not through a link, and without waiting on a pipe.
        const int descriptor =
            openat( folderDescriptor, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC );
        if ( descriptor < 0 )
            continue;
        struct stat status;
        if ( fstat( descriptor, &status ) == 0 && S_ISREG( status.st_mode ) && IsStale( status ) &&
             flock( descriptor, LOCK_EX | LOCK_NB ) == 0 )
            unlinkat( folderDescriptor, entry->d_name, 0 );
        close( descriptor );
    }
    closedir( entries );
}

} // namespace os
} // namespace kel
