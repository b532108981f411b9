/*
 * Sends each path to the mounted file systems whose prefix it starts with, and passes them the
 * rest of the path. Reads and queries go through AskMounts, which tries the mounts from newest to
 * oldest until one answers, so a newer mount hides the same file in an older one. Writes go to a
 * single mount, the longest matching prefix in a separate list of writable mounts. One lock guards
 * both lists; methods holding it call others that take it again, so it must be re-entrant.
 */
#include "core/file/MountManager.h"

#include <cstring>
#include <memory>

namespace kel
{

// Brings a prefix to the form in which the lists store it: "data\pack" becomes "data/pack/", and
// "memory:" stays. The closing slash keeps "data/" from matching "database/x".
String_c MountManager_c::GetMountPath( String_c prefix )
{
    prefix.ConvertToForwardSlashes();
    if ( !prefix.empty() )
    {
        const char last = prefix[prefix.length() - 1];
        if ( last != '/' && last != ':' )
            prefix += '/';
    }
    // "/" becomes the empty prefix, which matches every path and takes nothing off it, so that
    // file system still sees "/home/x" with its leading slash.
    if ( !prefix.empty() && prefix[0] == '/' )
        prefix.erase( 0, 1 );
    return prefix;
}

// Returns how many characters to skip, or -1 for no match. 0 is a real match, that of the empty
// prefix, so callers must test for >= 0.
s32 MountManager_c::MatchPrefix( const Mount_s& mount, const char* path )
{
    const s32 length = mount.first.length();
    return std::strncmp( path, mount.first.c_str(), size_t( length ) ) == 0 ? length : -1;
}

void MountManager_c::Mount( const char* prefix, FileSystem_c* fileSystem, bool readOnly )
{
    const Mount_s mount = { GetMountPath( prefix ), fileSystem };
    ScopedLock_c lock( m_lock );
    // Inserted at the front, so the newest mount is asked first.
    m_mounts.Insert( m_mounts.Begin(), mount );
    if ( readOnly || !fileSystem->IsWritable() )
        return;
    // A writable mount that already takes the whole prefix keeps it.
    const char* rest = prefix;
    if ( GetWritableMount( rest ) && *rest == 0 )
        return;
    // Longer prefixes stand first, so GetWritableMount can stop at its first match: "memory:"
    // comes before "". Among equal lengths the earlier mount stays in front and keeps the writes.
    Mount_s* position = m_writableMounts.Begin();
    while ( position != m_writableMounts.End() && position->first.length() >= mount.first.length() )
        ++position;
    m_writableMounts.Insert( position, mount );
}

void MountManager_c::Mount( const char* prefix, const char* existingPrefix, bool readOnly )
{
    const String_c newPrefix = GetMountPath( prefix );
    const String_c oldPrefix = GetMountPath( existingPrefix );
    ScopedLock_c lock( m_lock );
    // The prefix must match a mount exactly, and the newest mount of that prefix is the one that
    // gets a second name.
    FileSystem_c* fileSystem = GetMount( oldPrefix.c_str() );
    if ( !fileSystem )
        return;
    if ( !fileSystem->IsWritable() )
        readOnly = true;
    const char* rest = newPrefix.c_str();
    // Here a writable mount covering just the beginning of the new prefix is enough. With a
    // writable mount at "", every new name is for reading only, and writes to it keep going to the
    // mount that had them before.
    if ( !readOnly && GetWritableMount( rest ) )
        readOnly = true;
    Mount( newPrefix.c_str(), fileSystem, readOnly );
}

void MountManager_c::Unmount( const char* prefix )
{
    ScopedLock_c lock( m_lock );
    // Removes the file system found under this prefix from all its prefixes, second names
    // included.
    if ( FileSystem_c* fileSystem = GetMount( prefix ) )
        Unmount( fileSystem );
}

void MountManager_c::Unmount( FileSystem_c* fileSystem )
{
    ScopedLock_c lock( m_lock );
    // Both lists must lose it, or writes would still reach a file system that reads no longer see.
    // The file system itself is not deleted.
    for ( Vector_c<Mount_s>* list : { &m_mounts, &m_writableMounts } )
    {
        for ( Mount_s* mount = list->Begin(); mount != list->End(); )
        {
            if ( mount->second == fileSystem )
                mount = list->Erase( mount );
            else
                ++mount;
        }
    }
}

FileSystem_c* MountManager_c::GetMount( const char* prefix )
{
    const String_c normalised = GetMountPath( prefix );
    ScopedLock_c lock( m_lock );
    for ( const Mount_s& mount : m_mounts )
    {
        if ( mount.first.compare( normalised ) == 0 )
            return mount.second;
    }
    return nullptr;
}

// Finds the mount that takes writes to path and moves path past its prefix: "memory:a" gives the
// "memory:" mount and leaves "a". Without a match path is unchanged and the result null. Callers
// that still need the full path pass a copy.
FileSystem_c* MountManager_c::GetWritableMount( const char*& path )
{
    ScopedLock_c lock( m_lock );
    for ( const Mount_s& mount : m_writableMounts )
    {
        const s32 length = MatchPrefix( mount, path );
        if ( length >= 0 )
        {
            path += length;
            return mount.second;
        }
    }
    return nullptr;
}

// Calls ask with each matching mount and the rest of the path until it returns true. The lock is
// held throughout, so no mount can be removed while ask uses its file system.
template <typename Ask_t> bool MountManager_c::AskMounts( const char* path, Ask_t ask )
{
    ScopedLock_c lock( m_lock );
    for ( const Mount_s& mount : m_mounts )
    {
        const s32 length = MatchPrefix( mount, path );
        if ( length >= 0 && ask( mount.second, path + length ) )
            return true;
    }
    return false;
}

Stream_c* MountManager_c::OpenForRead( const char* path, ShareMode_e share )
{
    Stream_c* result = nullptr;
    AskMounts( path,
               [&]( FileSystem_c* fileSystem, const char* rest )
               {
                   std::unique_ptr<Stream_c> stream( fileSystem->OpenForRead( rest, share ) );
                   // A stream that came back but cannot be read is deleted here, and the search
                   // goes on to the next older mount.
                   if ( !stream || !stream->IsReadable() )
                       return false;
                   result = stream.release();
                   return true;
               } );
    return result;
}

bool MountManager_c::DoesFileExist( const char* path )
{
    return AskMounts( path, []( FileSystem_c* fileSystem, const char* rest )
                      { return fileSystem->DoesFileExist( rest ); } );
}

bool MountManager_c::DoesDirectoryExist( const char* path )
{
    return AskMounts( path, []( FileSystem_c* fileSystem, const char* rest )
                      { return fileSystem->DoesDirectoryExist( rest ); } );
}

s64 MountManager_c::GetFileLength( const char* path )
{
    s64 result = 0;
    AskMounts( path,
               [&]( FileSystem_c* fileSystem, const char* rest )
               {
                   result = fileSystem->GetFileLength( rest );
                   // A length of 0 may mean a missing file, so it does not end the search.
                   return result > 0;
               } );
    return result > 0 ? result : 0;
}

bool MountManager_c::GetFileTime( const char* path, u64& creation, u64& access, u64& modification )
{
    bool result = false;
    AskMounts( path,
               [&]( FileSystem_c* fileSystem, const char* rest )
               {
                   // The newest mount that has the file gives the answer, even when it cannot tell
                   // the times; older mounts are then not asked.
                   if ( !fileSystem->DoesFileExist( rest ) )
                       return false;
                   result = fileSystem->GetFileTime( rest, creation, access, modification );
                   return true;
               } );
    return result;
}

String_c MountManager_c::GetOpenFault( const char* path )
{
    String_c fault;
    AskMounts( path,
               [&]( FileSystem_c* fileSystem, const char* rest )
               {
                   // As for the times, the first mount that finds the file decides, and an empty
                   // fault from it is final.
                   if ( !fileSystem->DoesFileExist( rest ) )
                       return false;
                   fault = fileSystem->GetOpenFault( rest );
                   return true;
               } );
    return fault;
}

DirEnum_c* MountManager_c::OpenDirectory( const char* path )
{
    DirEnum_c* result = nullptr;
    AskMounts( path,
               [&]( FileSystem_c* fileSystem, const char* rest )
               {
                   result = fileSystem->OpenDirectory( rest );
                   return result != nullptr;
               } );
    return result;
}

Stream_c* MountManager_c::OpenForWrite( const char* path, bool append, ShareMode_e share )
{
    // Moves path on to the part below the mount. The lock is released on return, so unlike reads
    // the opening itself runs without it, and the file system must outlive the call.
    FileSystem_c* fileSystem = GetWritableMount( path );
    if ( !fileSystem )
        return nullptr;
    std::unique_ptr<Stream_c> stream( fileSystem->OpenForWrite( path, append, share ) );
    return stream && stream->IsWritable() ? stream.release() : nullptr;
}

bool MountManager_c::RemoveFile( const char* path )
{
    FileSystem_c* fileSystem = GetWritableMount( path );
    return fileSystem && fileSystem->RemoveFile( path );
}

bool MountManager_c::RenameFile( const char* from, const char* to )
{
    // A copy moves on while from keeps the full path, so their distance is the length of the
    // matched prefix, 7 for "memory:a".
    const char* fromRest = from;
    FileSystem_c* fileSystem = GetWritableMount( fromRest );
    if ( !fileSystem )
        return false;
    const size_t prefixLength = size_t( fromRest - from );
    // Both paths must begin with the same prefix, since one file system does the rename and cannot
    // move a file to another.
    if ( std::strncmp( from, to, prefixLength ) != 0 )
        return false;
    // The target must not belong to another mount, as "memory:x" would for the prefix "".
    const char* toRest = to;
    if ( GetWritableMount( toRest ) != fileSystem || size_t( toRest - to ) != prefixLength )
        return false;
    return fileSystem->RenameFile( fromRest, toRest );
}

bool MountManager_c::CreateDir( const char* path )
{
    FileSystem_c* fileSystem = GetWritableMount( path );
    return fileSystem && fileSystem->CreateDir( path );
}

bool MountManager_c::RemoveDir( const char* path )
{
    FileSystem_c* fileSystem = GetWritableMount( path );
    return fileSystem && fileSystem->RemoveDir( path );
}

} // namespace kel
