#pragma once
// The operating system's files. Paths go to the system unchanged: absolute when they begin
// with "/", otherwise relative to the process's current directory (the game data folder).

#include "core/file/FileSystem.h"

namespace kel
{

class PosixFileSystem_c : public FileSystem_c
{
public:
    PosixFileSystem_c() { m_writable = true; }

    // Only regular files open: a FIFO, a device or a folder is refused with a line on standard
    // error (RegularFile.h), without waiting.
    Stream_c* OpenForRead( const char* path, ShareMode_e share ) override;
    Stream_c* OpenForWrite( const char* path, bool append, ShareMode_e share ) override;
    // Whether anything (a file or a folder) is at the path.
    bool DoesFileExist( const char* path ) override;
    bool GetFileTime( const char* path, u64& creation, u64& access, u64& modification ) override;
    bool RemoveFile( const char* path ) override;
    bool RenameFile( const char* from, const char* to ) override;
    DirEnum_c* OpenDirectory( const char* path ) override;
    // One folder, permissions 0777 before the umask.
    bool CreateDir( const char* path ) override;
    bool RemoveDir( const char* path ) override;
    // Whether a folder is at the path.
    bool DoesDirectoryExist( const char* path ) override;
};

} // namespace kel
