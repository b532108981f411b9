/*
 * Resolves a path by walking folder objects from the root one component at a time, and hands out
 * streams on the file entries it finds. The public operations normalise their paths and hold the
 * lock while they use the private lookups, which take no lock themselves. A new stream is
 * constructed under that lock, so its count is on the file before another open, removal or rename
 * can test it.
 */
#include "core/file/RamFileSystem.h"

#include "core/file/RamDiskDirectory.h"
#include "core/file/RamDiskFileEntry.h"
#include "core/file/RamFileStream.h"
#include "core/memory/Memory.h"

namespace kel
{

namespace
{

// Forward slashes and lower case.
String_c NormalisePath( const char* path )
{
    String_c normalised( path );
    normalised.ConvertToForwardSlashes();
    normalised.ToLower();
    return normalised;
}

// A folder path: normalised, with a "/" at the end unless it is empty.
String_c FormDirectoryName( const char* path )
{
    String_c name = NormalisePath( path );
    // An empty path stays empty and so still names the root.
    if ( !name.empty() && name[name.length() - 1] != '/' )
        name += '/';
    return name;
}

// The text before the first "/"; empty when there is none.
String_c ExtractRoot( const String_c& path )
{
    const s32 slash = path.find( '/' );
    return slash == String_c::kNotFound ? String_c() : String_c().assign( path.c_str(), slash );
}

// The text after the first "/"; empty when there is none.
String_c RemoveRoot( const String_c& path )
{
    const s32 slash = path.find( '/' );
    return slash == String_c::kNotFound ? String_c() : path.substr( slash + 1 );
}

// The text after the last "/"; the whole path when there is none.
String_c ExtractFileName( const String_c& path )
{
    const s32 slash = path.rfind( '/' );
    return slash == String_c::kNotFound ? path : path.substr( slash + 1 );
}

// The text before the last "/"; empty when there is none.
String_c ExtractPathName( const String_c& path )
{
    const s32 slash = path.rfind( '/' );
    return slash == String_c::kNotFound ? String_c() : String_c().assign( path.c_str(), slash );
}

} // namespace

RamFileSystem_c::RamFileSystem_c() : m_root( new RamDiskDirectory_c( String_c(), nullptr ) )
{
    m_writable = true;
}

RamFileSystem_c::~RamFileSystem_c()
{
    Format();
    delete m_root;
}

// The trailing "/" from FormDirectoryName lets ExtractRoot find the last component too: "a/b"
// becomes "a/b/", then yields "a", "b" and an empty text that ends the walk. An empty path returns
// the root, and a missing folder gives null.
RamDiskDirectory_c* RamFileSystem_c::FindDirectoryEntry( const String_c& path ) const
{
    String_c rest = FormDirectoryName( path.c_str() );
    RamDiskDirectory_c* folder = m_root;
    // An empty component ends the walk: '/a' is the root, 'a//b' is 'a'.
    for ( String_c component = ExtractRoot( rest ); !component.empty() && folder;
          component = ExtractRoot( rest ) )
    {
        rest = RemoveRoot( rest );
        folder = folder->FindDirectory( component );
    }
    return folder;
}

RamDiskDirectory_c* RamFileSystem_c::GetDirectoryForFile( const String_c& path ) const
{
    // "a/b/f.txt" looks in "a/b"; a bare "f.txt" has an empty folder part and so looks in the
    // root.
    return FindDirectoryEntry( ExtractPathName( path ) );
}

RamDiskFileEntry_c* RamFileSystem_c::FindFileEntry( const String_c& path ) const
{
    RamDiskDirectory_c* folder = GetDirectoryForFile( path );
    return folder ? folder->FindFile( ExtractFileName( path ) ) : nullptr;
}

Stream_c* RamFileSystem_c::OpenForRead( const char* path, ShareMode_e )
{
    ScopedLock_c lock( m_lock );
    RamDiskFileEntry_c* file = FindFileEntry( NormalisePath( path ) );
    // Other readers do not matter here; only a writer could resize the bytes under a reading
    // stream.
    if ( !file || file->IsBeingWritten() )
        return nullptr;
    return new RamFileStream_c( file, kOpenRead );
}

Stream_c* RamFileSystem_c::OpenForWrite( const char* path, bool append, ShareMode_e )
{
    const String_c normalised = NormalisePath( path );
    const String_c name = ExtractFileName( normalised );
    // A path that is empty or ends in "/" has no file name to create.
    if ( name.empty() )
        return nullptr;
    ScopedLock_c lock( m_lock );
    RamDiskDirectory_c* folder = GetDirectoryForFile( normalised );
    if ( !folder )
        return nullptr;
    RamDiskFileEntry_c* file = folder->FindFile( name );
    // This refuses readers as well as a writer, since writing may move the vector's bytes and
    // replacing deletes the entry.
    if ( file && file->HasOpenStream() )
        return nullptr;
    // Without append the old entry is deleted and AddFile makes a fresh one below. The pointer has
    // to be cleared, or the stream would be opened on the deleted entry.
    if ( file && !append )
    {
        delete file;
        file = nullptr;
    }
    if ( !file )
        file = folder->AddFile( name );
    return new RamFileStream_c( file, append ? kOpenAppend : kOpenWrite );
}

bool RamFileSystem_c::DoesFileExist( const char* path )
{
    ScopedLock_c lock( m_lock );
    return FindFileEntry( NormalisePath( path ) ) != nullptr;
}

bool RamFileSystem_c::RemoveFile( const char* path )
{
    ScopedLock_c lock( m_lock );
    RamDiskFileEntry_c* file = FindFileEntry( NormalisePath( path ) );
    if ( !file || file->HasOpenStream() )
        return false;
    delete file;
    return true;
}

// Only the last component of the target counts: renaming "a/x.sav" to "b/y.sav" gives "a/y.sav".
bool RamFileSystem_c::RenameFile( const char* from, const char* to )
{
    const String_c newName = ExtractFileName( NormalisePath( to ) );
    if ( newName.empty() )
        return false;
    ScopedLock_c lock( m_lock );
    RamDiskFileEntry_c* file = FindFileEntry( NormalisePath( from ) );
    if ( !file || file->HasOpenStream() )
        return false;
    RamDiskDirectory_c* folder = file->GetFolder();
    RamDiskFileEntry_c* replaced = folder->FindFile( newName );
    // Renaming a file to its own name, perhaps differing only in case, succeeds without a change.
    // Without this test the file would be deleted as its own replacement.
    if ( replaced == file )
        return true;
    // A file being read or written is never deleted under its streams.
    if ( replaced && replaced->HasOpenStream() )
        return false;
    // The old holder of the name goes first, so that the name is free for the rename; deleting
    // null does nothing.
    delete replaced;
    folder->RenameFile( file->GetName(), newName );
    return true;
}

bool RamFileSystem_c::CreateDir( const char* path )
{
    ScopedLock_c lock( m_lock );
    const String_c normalised = NormalisePath( path );
    // An empty path finds the root and is refused here as already existing.
    if ( FindDirectoryEntry( normalised ) )
        return false;
    String_c rest = FormDirectoryName( path );
    RamDiskDirectory_c* folder = m_root;
    while ( folder )
    {
        const String_c component = ExtractRoot( rest );
        rest = RemoveRoot( rest );
        if ( component.empty() )
            return false;
        // Nothing left after this component means it is the one to create: for "a/b", "a" is
        // looked up and "b" is added to it. A missing "a" makes folder null and ends the loop.
        if ( rest.empty() )
            return folder->AddDirectory( component ) != nullptr;
        folder = folder->FindDirectory( component );
    }
    return false;
}

bool RamFileSystem_c::RemoveDir( const char* path )
{
    ScopedLock_c lock( m_lock );
    RamDiskDirectory_c* folder = FindDirectoryEntry( NormalisePath( path ) );
    // The root is kept because m_root must stay valid for later lookups.
    if ( !folder || folder->IsRoot() || folder->CountChildren() != 0 )
        return false;
    delete folder;
    return true;
}

bool RamFileSystem_c::DoesDirectoryExist( const char* path )
{
    ScopedLock_c lock( m_lock );
    return FindDirectoryEntry( NormalisePath( path ) ) != nullptr;
}

// The whole tree is listed first and each file checked before the first deletion, so a refusal
// leaves everything in place. The root itself is not deleted, and the file system can be used
// again afterwards.
bool RamFileSystem_c::Format()
{
    ScopedLock_c lock( m_lock );
    Vector_c<RamDiskDirectory_c*> folders;
    Vector_c<RamDiskFileEntry_c*> files;
    m_root->GetAllDirsAndFiles( folders, files );
    for ( RamDiskFileEntry_c* file : files )
    {
        if ( file->HasOpenStream() )
            return false;
    }
    for ( RamDiskFileEntry_c* file : files )
        delete file;
    for ( RamDiskDirectory_c* folder : folders )
        delete folder;
    return true;
}

s64 RamFileSystem_c::GetUsed()
{
    ScopedLock_c lock( m_lock );
    Vector_c<RamDiskDirectory_c*> folders;
    Vector_c<RamDiskFileEntry_c*> files;
    m_root->GetAllDirsAndFiles( folders, files );
    s64 used = 0;
    for ( RamDiskFileEntry_c* file : files )
        used += file->GetBytes().Size();
    return used;
}

s64 RamFileSystem_c::GetFree()
{
    // No lock is needed, as nothing in the tree is read.
    return s64( Memory_c::GetDefaultInstance()->GetFreeBytes() );
}

} // namespace kel
