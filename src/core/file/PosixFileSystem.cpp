/*
 * Passes file operations to the matching system calls and turns their results into booleans, null
 * or new objects. Both open methods build a PosixFileStream_c and judge success by its flags,
 * since its constructor returns no status.
 */
#include "core/file/PosixFileSystem.h"

#include "core/file/PosixDirEnum.h"
#include "core/file/PosixFileStream.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kel
{

Stream_c* PosixFileSystem_c::OpenForRead( const char* path, ShareMode_e share )
{
    // A missing path ends here quietly. A folder passes this test and is refused later, when the
    // stream opens it.
    if ( !DoesFileExist( path ) )
        return nullptr;
    std::unique_ptr<Stream_c> stream( new PosixFileStream_c( path, kOpenRead, share ) );
    // The unique_ptr deletes a stream that failed to open; release hands a good one to the caller.
    return stream->IsReadable() ? stream.release() : nullptr;
}

Stream_c* PosixFileSystem_c::OpenForWrite( const char* path, bool append, ShareMode_e share )
{
    std::unique_ptr<Stream_c> stream(
        new PosixFileStream_c( path, append ? kOpenAppend : kOpenWrite, share ) );
    return stream->IsWritable() ? stream.release() : nullptr;
}

bool PosixFileSystem_c::DoesFileExist( const char* path )
{
    struct stat status;
    // stat follows links, so a link whose target is gone counts as absent.
    return stat( path, &status ) == 0;
}

bool PosixFileSystem_c::DoesDirectoryExist( const char* path )
{
    struct stat status;
    return stat( path, &status ) == 0 && S_ISDIR( status.st_mode );
}

bool PosixFileSystem_c::GetFileTime( const char* path, u64& creation, u64& access, u64& modification )
{
    struct stat status;
    if ( stat( path, &status ) != 0 )
        return false;
    GetStatTimes( status, creation, access, modification );
    return true;
}

bool PosixFileSystem_c::RemoveFile( const char* path )
{
    return unlink( path ) == 0;
}

bool PosixFileSystem_c::RenameFile( const char* from, const char* to )
{
    // An existing file at the new path is replaced in one step; a move between file systems fails.
    return rename( from, to ) == 0;
}

DirEnum_c* PosixFileSystem_c::OpenDirectory( const char* path )
{
    DIR* folder = opendir( path );
    return folder ? new PosixDirEnum_c( folder ) : nullptr;
}

bool PosixFileSystem_c::CreateDir( const char* path )
{
    // Fails when the path already exists or its parent folder is missing.
    return mkdir( path, 0777 ) == 0;
}

bool PosixFileSystem_c::RemoveDir( const char* path )
{
    // The system refuses a folder that is not empty.
    return rmdir( path ) == 0;
}

} // namespace kel
