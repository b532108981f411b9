#pragma once
// A mountable file system, and the entry to all file access: Get returns the mount manager
// that Create makes with the operating system's files at "/" and the RAM disk at "memory:".
// Operations fail quietly: streams and enumerators come back null, queries false or 0 (but the
// operating system's files refuse what is not a regular file with a line, RegularFile.h).
// Streams and enumerators returned are owned by the caller.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/container/Vector.h"
#include "core/file/Stream.h"

namespace kel
{

// One entry of a folder listing.
struct DirectoryEntry_c
{
    static constexpr int kMaxNameLength = 255; // longer names are cut

    char name[kMaxNameLength + 1]; // NUL-terminated
    bool isDirectory;
};

class DirEnum_c
{
public:
    virtual ~DirEnum_c() = default;
    // Fills entry with the next entry; false after the last one.
    virtual bool Read( DirectoryEntry_c& entry ) = 0;
};

class FileSystem_c
{
public:
    FileSystem_c() = default;
    FileSystem_c( const FileSystem_c& ) = delete;
    FileSystem_c& operator=( const FileSystem_c& ) = delete;
    virtual ~FileSystem_c() = default;

    virtual void Mount( [[maybe_unused]] const char* prefix, [[maybe_unused]] FileSystem_c* fileSystem,
                        [[maybe_unused]] bool readOnly )
    {
    }
    virtual void Mount( [[maybe_unused]] const char* prefix, [[maybe_unused]] const char* existingPrefix,
                        [[maybe_unused]] bool readOnly )
    {
    }
    virtual void Unmount( [[maybe_unused]] const char* prefix ) {}
    virtual FileSystem_c* GetMount( [[maybe_unused]] const char* prefix ) { return nullptr; }

    virtual Stream_c* OpenForRead( const char* path, ShareMode_e share ) = 0;
    virtual Stream_c* OpenForWrite( [[maybe_unused]] const char* path, [[maybe_unused]] bool append,
                                    [[maybe_unused]] ShareMode_e share )
    {
        return nullptr;
    }
    // Whether the path opens for reading (without a lock).
    virtual bool DoesFileExist( const char* path );
    // The length of the file; 0 for a missing file as for an empty one.
    virtual s64 GetFileLength( const char* path );
    // Times in seconds since 1970-01-01 UTC.
    virtual bool GetFileTime( const char* path, u64& creation, u64& access, u64& modification );
    virtual bool RemoveFile( [[maybe_unused]] const char* path ) { return false; }
    virtual bool RenameFile( [[maybe_unused]] const char* from, [[maybe_unused]] const char* to )
    {
        return false;
    }
    virtual DirEnum_c* OpenDirectory( [[maybe_unused]] const char* path ) { return nullptr; }
    // Creates one folder; its parent must exist.
    virtual bool CreateDir( [[maybe_unused]] const char* path ) { return false; }
    virtual bool RemoveDir( [[maybe_unused]] const char* path ) { return false; }
    // Whether the folder opens for enumeration.
    virtual bool DoesDirectoryExist( const char* path );
    // Why the file at path, which the file system finds, does not open for reading, when the
    // file system refused it itself (a pack's entry: "is larger than 1 GiB"); empty otherwise.
    virtual String_c GetOpenFault( [[maybe_unused]] const char* path ) { return String_c(); }

    // Creates the folder and every missing parent; true when it exists afterwards.
    bool CreateDirectoryTree( const char* path );
    // Whether the file is longer than a whole-file read takes (common::kMaxWholeFileBytes).
    bool IsTooLongToLoad( const char* path );
    // Reads the whole file into bytes; false for a missing, unreadable or empty file, and for
    // one too long to load, which is refused before any memory is asked for.
    bool Load( const char* path, Vector_c<unsigned char>& bytes );
    // Reads the whole file into buffer and returns its length, 0 when it is missing, empty,
    // too long to load or cannot be read whole. A null buffer gets a new[] block of the length,
    // plus a NUL when addNul is set; the caller owns it, also when the result is 0. A caller's
    // buffer comes with its capacity in bytes, gets no NUL, and a file longer than it gives 0.
    s64 Load( const char* path, unsigned char*& buffer, bool addNul, s64 bufferCapacity = 0 );

    bool IsWritable() const { return m_writable; }

    // Makes the mount manager with its first two mounts, once; later calls return it.
    static FileSystem_c* Create();
    // The mount manager, null before Create.
    static FileSystem_c* Get();

protected:
    bool m_writable = false; // may receive writes through the mount manager
};

} // namespace kel
