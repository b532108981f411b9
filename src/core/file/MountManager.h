#pragma once
// Maps path prefixes to file systems. Reads visit the mounts newest first and hand each
// matching file system the path after its prefix; writes go to the one writable mount with
// the longest matching prefix. Prefixes are normalised ("/" is the empty prefix, which
// matches every path) and compared case-sensitively. Mounted file systems are not owned.
// The recursive lock guards both lists; reads hold it while they ask the file systems.

#include "core/common/String.h"
#include "core/container/HashMap.h"
#include "core/file/FileSystem.h"
#include "core/threading/CriticalSection.h"

namespace kel
{

class MountManager_c : public FileSystem_c
{
public:
    typedef Pair_s<String_c, FileSystem_c*> Mount_s;

    MountManager_c() = default;

    // readOnly keeps a writable file system out of the writable list.
    void Mount( const char* prefix, FileSystem_c* fileSystem, bool readOnly ) override;
    // Mounts the file system found under existingPrefix under prefix as well.
    void Mount( const char* prefix, const char* existingPrefix, bool readOnly ) override;
    // Removes every mount of the file system under prefix.
    void Unmount( const char* prefix ) override;
    void Unmount( FileSystem_c* fileSystem );
    FileSystem_c* GetMount( const char* prefix ) override;

    Stream_c* OpenForRead( const char* path, ShareMode_e share ) override;
    Stream_c* OpenForWrite( const char* path, bool append, ShareMode_e share ) override;
    bool DoesFileExist( const char* path ) override;
    // The first length above 0.
    s64 GetFileLength( const char* path ) override;
    bool GetFileTime( const char* path, u64& creation, u64& access, u64& modification ) override;
    // The fault of the newest mount that finds the file.
    String_c GetOpenFault( const char* path ) override;
    bool RemoveFile( const char* path ) override;
    // Both paths must resolve to the same writable mount.
    bool RenameFile( const char* from, const char* to ) override;
    DirEnum_c* OpenDirectory( const char* path ) override;
    bool CreateDir( const char* path ) override;
    bool RemoveDir( const char* path ) override;
    bool DoesDirectoryExist( const char* path ) override;

    // The writable file system for path, with path advanced past its prefix; null if none.
    FileSystem_c* GetWritableMount( const char*& path );
    // Backslashes become slashes, a "/" ends a non-empty prefix unless it ends in ":", and a
    // leading "/" goes: "/" gives "", "\data" gives "data/", "memory:" stays.
    static String_c GetMountPath( String_c prefix );

private:
    // The mount's prefix length when it begins path, else -1.
    static s32 MatchPrefix( const Mount_s& mount, const char* path );
    // Under the lock, calls ask( fileSystem, path after the prefix ) for each mount whose
    // prefix begins path, newest first, until it returns true; returns whether one did.
    template <typename Ask_t> bool AskMounts( const char* path, Ask_t ask );

    CriticalSection_c m_lock;           // guards both lists
    Vector_c<Mount_s> m_mounts;         // newest first; one file system may stand here twice
    Vector_c<Mount_s> m_writableMounts; // longest prefix first, equal lengths in mount order
};

} // namespace kel
