#include "core/file/RegularFile.h"

#include "core/common/PrintOnce.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kel
{

namespace
{

const char* KindOf( mode_t mode )
{
    if ( S_ISFIFO( mode ) )
        return "a FIFO";
    if ( S_ISDIR( mode ) )
        return "a folder";
    if ( S_ISCHR( mode ) )
        return "a character device";
    if ( S_ISBLK( mode ) )
        return "a block device";
    if ( S_ISSOCK( mode ) )
        return "a socket";
    return "not a file";
}

// Once per path and kind: a file asked for again (every frame, say) is refused without a word.
void ReportRefusal( const char* path, const char* kind )
{
    PrintOnce( std::string( path ) + " is not a regular file (it is " + kind + "); not opened\n" );
}

// fopen's mode as open(2)'s flags; -1 for a mode it does not take.
int FlagsOf( const char* mode )
{
    const bool both = std::strchr( mode, '+' ) != nullptr;
    switch ( mode[0] )
    {
    case 'r':
        return both ? O_RDWR : O_RDONLY;
    case 'w':
        return ( both ? O_RDWR : O_WRONLY ) | O_CREAT | O_TRUNC;
    case 'a':
        return ( both ? O_RDWR : O_WRONLY ) | O_CREAT | O_APPEND;
    default:
        return -1;
    }
}

} // namespace

int OpenRegularFile( const char* path, int flags, mode_t mode )
{
    // Without O_NONBLOCK a FIFO's open waits for its other end; a regular file ignores it.
    const int descriptor = open( path, flags | O_NONBLOCK | O_CLOEXEC, mode );
    struct stat status;
    if ( descriptor < 0 )
    {
        // A folder opened for writing, or a FIFO without a reader, fails on its own: say why.
        const int error = errno;
        if ( stat( path, &status ) == 0 && !S_ISREG( status.st_mode ) )
            ReportRefusal( path, KindOf( status.st_mode ) );
        errno = error;
        return -1;
    }
    const bool known = fstat( descriptor, &status ) == 0;
    if ( !known || !S_ISREG( status.st_mode ) )
    {
        if ( known )
            ReportRefusal( path, KindOf( status.st_mode ) );
        close( descriptor );
        return -1;
    }
    fcntl( descriptor, F_SETFL, fcntl( descriptor, F_GETFL ) & ~O_NONBLOCK );
    return descriptor;
}

const char* NotRegularFileAt( const char* path )
{
    struct stat status;
    return stat( path, &status ) == 0 && !S_ISREG( status.st_mode ) ? KindOf( status.st_mode ) : nullptr;
}

bool ReportNotRegularFile( const char* path )
{
    const char* kind = NotRegularFileAt( path );
    if ( kind != nullptr )
        ReportRefusal( path, kind );
    return kind != nullptr;
}

std::FILE* OpenRegularCFile( const char* path, const char* mode )
{
    const int flags = FlagsOf( mode );
    if ( flags < 0 )
    {
        errno = EINVAL;
        return nullptr;
    }
    const int descriptor = OpenRegularFile( path, flags );
    if ( descriptor < 0 )
        return nullptr;
    std::FILE* file = fdopen( descriptor, mode );
    if ( file == nullptr )
        close( descriptor );
    return file;
}

} // namespace kel
