/*
 * Builds the convenience operations of a file system on its virtual open calls: existence, length,
 * times and whole-file loads each open a stream, ask it and close it again. A file system that
 * overrides nothing more than the open calls therefore gets them all. Create must run before Get
 * gives anything but null.
 */
#include "core/file/FileSystem.h"

#include "core/common/String.h"
#include "core/file/MountManager.h"
#include "core/file/PosixFileSystem.h"
#include "core/file/RamFileSystem.h"
#include "core/file/WholeFileLimit.h"

#include <memory>

namespace kel
{

namespace
{

FileSystem_c* g_MountManager = nullptr; // made once by Create, never freed

} // namespace

bool FileSystem_c::DoesFileExist( const char* path )
{
    std::unique_ptr<Stream_c> stream( OpenForRead( path, kShareAll ) );
    return stream && stream->IsReadable();
}

s64 FileSystem_c::GetFileLength( const char* path )
{
    std::unique_ptr<Stream_c> stream( OpenForRead( path, kShareRead ) );
    return stream && stream->IsReadable() ? stream->GetLength() : 0;
}

bool FileSystem_c::IsTooLongToLoad( const char* path )
{
    // A missing file has length 0 and so is not too long; the load itself reports it.
    return GetFileLength( path ) > common::kMaxWholeFileBytes;
}

bool FileSystem_c::GetFileTime( const char* path, u64& creation, u64& access, u64& modification )
{
    std::unique_ptr<Stream_c> stream( OpenForRead( path, kShareRead ) );
    if ( !stream || !stream->IsReadable() )
        return false;
    return stream->GetFileTime( creation, access, modification );
}

bool FileSystem_c::DoesDirectoryExist( const char* path )
{
    std::unique_ptr<DirEnum_c> folder( OpenDirectory( path ) );
    return folder != nullptr;
}

bool FileSystem_c::CreateDirectoryTree( const char* path )
{
    if ( DoesDirectoryExist( path ) )
        return true;
    String_c folder( path );
    if ( folder.empty() )
        return true;
    const char last = folder[folder.length() - 1];
    if ( last != '/' && last != '\\' )
        folder += '/';
    // The recursion climbs until a folder exists or the path is empty, then the folders are made
    // from the top down as the calls return, because CreateDir needs an existing parent.
    if ( !CreateDirectoryTree( String_c::GoBackOneFolder( folder ).c_str() ) )
        return false;
    return CreateDir( path );
}

bool FileSystem_c::Load( const char* path, Vector_c<unsigned char>& bytes )
{
    std::unique_ptr<Stream_c> stream( OpenForRead( path, kShareRead ) );
    if ( !stream || !stream->IsReadable() )
        return false;
    const s64 length = stream->GetLength();
    if ( length <= 0 || !common::FitsWholeFileLimit( length ) )
        return false;
    // The limit check above must come before this narrowing to s32. If the read then fails, bytes
    // keeps its new size.
    bytes.Resize( s32( length ) );
    return stream->ReadExactly( bytes.Begin(), length );
}

s64 FileSystem_c::Load( const char* path, unsigned char*& buffer, bool addNul, s64 bufferCapacity )
{
    std::unique_ptr<Stream_c> stream( OpenForRead( path, kShareRead ) );
    if ( !stream || !stream->IsReadable() )
        return 0;
    const s64 length = stream->GetLength();
    if ( length <= 0 || !common::FitsWholeFileLimit( length ) )
        return 0;
    if ( !buffer )
    {
        // With addNul a 5-byte file gets 6 bytes and the NUL at index 5; the returned length stays
        // 5.
        buffer = new unsigned char[size_t( length ) + ( addNul ? 1 : 0 )];
        if ( addNul )
            buffer[length] = 0;
    }
    else if ( length > bufferCapacity )
    {
        // The default capacity of 0 ends here for every file that is not empty, so a caller's
        // buffer needs its capacity passed.
        return 0;
    }
    return stream->ReadExactly( buffer, length ) ? length : 0;
}

FileSystem_c* FileSystem_c::Create()
{
    if ( g_MountManager )
        return g_MountManager;
    g_MountManager = new MountManager_c();
    // The manager asks the newest mount first, so "memory:" is tried before "/", which takes all
    // paths.
    g_MountManager->Mount( "/", new PosixFileSystem_c(), false );
    g_MountManager->Mount( "memory:", new RamFileSystem_c(), false );
    return g_MountManager;
}

FileSystem_c* FileSystem_c::Get()
{
    return g_MountManager;
}

} // namespace kel
