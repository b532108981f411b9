/*
 * Implements a stream on a descriptor that it owns. The path constructor opens, locks and
 * positions the file through OpenLocked; the other paths take a duplicate or the caller's own
 * descriptor through Adopt. A failed open returns before the stream's flags are set, so callers
 * learn of it from those flags. Sequential reads and writes advance m_position by the count the
 * system reports, keeping it in step with the descriptor's offset.
 */
#include "core/file/PosixFileStream.h"

#include "core/file/PosixMemoryMappable.h"
#include "core/file/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel
{

namespace
{

// Takes the lock of the share mode without waiting. Locks of one open file description
// (F_OFD_SETLK) survive the closing of other descriptors of the same file.
bool LockFile( int descriptor, ShareMode_e share )
{
    if ( share == kShareAll )
        return true;
    struct flock lock = {};
    // A set low bit in the share mode takes a shared lock, which other shared locks can join; a
    // clear one takes an exclusive lock.
    lock.l_type = ( share & 1 ) ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file, however it grows
    return fcntl( descriptor, F_OFD_SETLK, &lock ) == 0;
}

// Opens path by mode, locks it, then empties it or moves to its end. Returns the
// descriptor, or -1 when the file does not open, is not a regular file (refused with a line)
// or is locked by another.
int OpenLocked( const char* path, OpenMode_e mode, ShareMode_e share, s64& position )
{
    // The writing modes use O_RDWR because F_RDLCK needs a descriptor open for reading. Append has
    // no O_CREAT, so it fails on a missing file.
    int flags = O_RDONLY;
    if ( mode == kOpenWrite )
        flags = O_RDWR | O_CREAT; // no O_TRUNC: a file locked by another must stay whole
    else if ( mode == kOpenAppend )
        flags = O_RDWR;
    const int descriptor = OpenRegularFile( path, flags );
    if ( descriptor < 0 )
        return -1;
    bool opened = LockFile( descriptor, share );
    // Emptying waits for the lock; when that is refused, the file keeps its contents.
    if ( opened && mode == kOpenWrite )
        opened = ftruncate( descriptor, 0 ) == 0;
    // lseek also moves the descriptor's offset, so in a 500-byte file the first write lands at
    // 500. O_APPEND is not used, so a later Seek can move writes elsewhere.
    if ( opened && mode == kOpenAppend )
    {
        position = lseek( descriptor, 0, SEEK_END );
        opened = position >= 0;
    }
    if ( !opened )
    {
        close( descriptor );
        // A failed lseek has stored -1 here, which must not remain as the stream's position.
        position = 0;
        return -1;
    }
    return descriptor;
}

} // namespace

void GetStatTimes( const struct stat& status, u64& creation, u64& access, u64& modification )
{
    creation = u64( s64( status.st_ctime ) );
    access = u64( s64( status.st_atime ) );
    modification = u64( s64( status.st_mtime ) );
}

PosixFileStream_c::PosixFileStream_c( const char* path, OpenMode_e mode, ShareMode_e share )
{
    m_descriptor = OpenLocked( path, mode, share, m_position );
    if ( m_descriptor < 0 )
        return;
    m_readable = mode == kOpenRead;
    m_writable = mode != kOpenRead;
    m_seekable = true;
}

PosixFileStream_c::PosixFileStream_c( int descriptor, bool writable )
{
    CopyHandle( descriptor, writable );
}

PosixFileStream_c::~PosixFileStream_c()
{
    Close();
}

// Does not close a descriptor already held, so CopyHandle and GiveHandle call Close first.
void PosixFileStream_c::Adopt( int descriptor, bool writable )
{
    m_descriptor = descriptor;
    m_position = 0;
    if ( descriptor < 0 )
        return;
    m_writable = writable;
    m_readable = !writable;
    struct stat status;
    // Pipes, sockets and the like have no usable offset, so just regular files are marked
    // seekable.
    m_seekable = fstat( descriptor, &status ) == 0 && S_ISREG( status.st_mode );
}

void PosixFileStream_c::CopyHandle( int descriptor, bool writable )
{
    Close();
    // The duplicate shares the original's open file description, so a lock held through it lasts
    // until both are closed. If duplication fails, Adopt receives -1 and the stream stays closed.
    Adopt( descriptor >= 0 ? fcntl( descriptor, F_DUPFD_CLOEXEC, 0 ) : -1, writable );
}

void PosixFileStream_c::GiveHandle( int& descriptor, bool writable )
{
    Close();
    const int taken = descriptor;
    // Clearing the caller's variable leaves one owner, so the descriptor is not closed twice.
    descriptor = -1;
    Adopt( taken, writable );
}

s64 PosixFileStream_c::GetLength()
{
    // The size is asked for on each call, so it follows growth through other descriptors.
    struct stat status;
    return fstat( m_descriptor, &status ) == 0 ? s64( status.st_size ) : 0;
}

s64 PosixFileStream_c::Seek( s64 offset, FileSeekMethod_e method )
{
    static const int kWhence[] = { SEEK_SET, SEEK_CUR, SEEK_END };
    // The method indexes kWhence, so a value outside the table is refused first.
    if ( method < kSeekStart || method > kSeekEnd )
        return -1;
    const off_t position = lseek( m_descriptor, offset, kWhence[method] );
    if ( position < 0 )
        return -1;
    m_position = position;
    return m_position;
}

MemoryMappable_c* PosixFileStream_c::CreateMapping( MemMapMode_e mode, [[maybe_unused]] s64 size )
{
    if ( m_descriptor < 0 )
        return nullptr;
    // The mapping gets its own descriptor and keeps working after this stream closes. The size is
    // ignored, as Map takes a length.
    const int duplicate = fcntl( m_descriptor, F_DUPFD_CLOEXEC, 0 );
    return duplicate >= 0 ? new PosixMemoryMappable_c( duplicate, mode ) : nullptr;
}

int PosixFileStream_c::Write( const void* data, int n, s64 pos )
{
    if ( n <= 0 )
        return 0;
    return int( pwrite( m_descriptor, data, size_t( n ), pos ) );
}

int PosixFileStream_c::Write( const void* data, int n )
{
    if ( n <= 0 )
        return 0;
    const int count = int( write( m_descriptor, data, size_t( n ) ) );
    // A short write advances by what was written: 60 of 100 bytes moves the position by 60. An
    // error's -1 must not be added.
    if ( count > 0 )
        m_position += count;
    return count;
}

int PosixFileStream_c::Read( void* dst, int n, s64 pos )
{
    if ( n <= 0 )
        return 0;
    return int( pread( m_descriptor, dst, size_t( n ), pos ) );
}

int PosixFileStream_c::Read( void* dst, int n )
{
    if ( n <= 0 )
        return 0;
    const int count = int( read( m_descriptor, dst, size_t( n ) ) );
    if ( count > 0 )
        m_position += count;
    return count;
}

bool PosixFileStream_c::GetFileTime( u64& creation, u64& access, u64& modification )
{
    struct stat status;
    if ( fstat( m_descriptor, &status ) != 0 )
        return Stream_c::GetFileTime( creation, access, modification );
    GetStatTimes( status, creation, access, modification );
    return true;
}

void PosixFileStream_c::Flush()
{
    if ( m_descriptor >= 0 )
        fsync( m_descriptor );
}

bool PosixFileStream_c::Close()
{
    if ( m_descriptor >= 0 )
        close( m_descriptor );
    // With -1 stored, a second Close, such as the destructor's, does nothing to a descriptor
    // number the system may have reused.
    m_descriptor = -1;
    m_readable = m_writable = m_seekable = false;
    return true;
}

} // namespace kel
