#pragma once
// A writable file system held in memory: a tree of folders with files whose bytes live in
// growable vectors. Paths are taken with forward slashes and in lower case, so names are
// case-insensitive. A file is idle, being read (any number of reading streams) or being
// written (one writing stream and nothing else); a file with an open stream cannot be
// removed, renamed, replaced or opened for writing. One lock guards the tree and every
// operation; streams read and write without it, kept apart by those open rules.

#include "core/common/String.h"
#include "core/file/FileSystem.h"
#include "core/threading/CriticalSection.h"

namespace kel
{

class RamDiskDirectory_c;
class RamDiskFileEntry_c;

class RamFileSystem_c : public FileSystem_c
{
public:
    RamFileSystem_c();
    // Formats, then deletes the root.
    ~RamFileSystem_c() override;

    // A reading stream, unless the file is missing or being written; share is not used.
    Stream_c* OpenForRead( const char* path, ShareMode_e share ) override;
    // A writing stream at the file's end, unless a stream is open on it or its folder is
    // missing. Creates a missing file; without append an existing file starts empty.
    Stream_c* OpenForWrite( const char* path, bool append, ShareMode_e share ) override;
    bool DoesFileExist( const char* path ) override;
    // An idle file only.
    bool RemoveFile( const char* path ) override;
    // The idle file takes the file-name part of to in its own folder, replacing an idle
    // file of that name there.
    bool RenameFile( const char* from, const char* to ) override;
    // Creates the last folder of the path; its parents must exist and it must not.
    bool CreateDir( const char* path ) override;
    // An empty folder other than the root.
    bool RemoveDir( const char* path ) override;
    bool DoesDirectoryExist( const char* path ) override;

    // Deletes every file and folder below the root; false, deleting nothing, while any
    // stream is open.
    bool Format();
    // The sum of all files' lengths.
    s64 GetUsed();
    // The free bytes of the engine's default allocator.
    s64 GetFree();

private:
    // Tree walks over normalised paths; the lock is held.
    RamDiskDirectory_c* FindDirectoryEntry( const String_c& path ) const;
    RamDiskDirectory_c* GetDirectoryForFile( const String_c& path ) const;
    RamDiskFileEntry_c* FindFileEntry( const String_c& path ) const;

    CriticalSection_c m_lock;   // guards the tree
    RamDiskDirectory_c* m_root; // owned; lives as long as the file system
};

} // namespace kel
