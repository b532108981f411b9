#pragma once
// Files of the operating system for the targets that hand the readers real paths: a folder of
// the target's own under /tmp (removed at exit), whole files of outside bytes and sparse files
// far larger than any reader may take. Each traps when the file system refuses.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <unistd.h>

struct TempFolder
{
    std::string path;

    TempFolder()
    {
        char name[] = "/tmp/fuzz_files_XXXXXX";
        if ( mkdtemp( name ) == nullptr )
            __builtin_trap();
        path = name;
    }
    TempFolder( const TempFolder& ) = delete;
    TempFolder& operator=( const TempFolder& ) = delete;
    ~TempFolder() { std::filesystem::remove_all( path ); }
};

// Writes length bytes as the whole file at path.
inline void WriteDiskFile( const std::string& path, const uint8_t* bytes, size_t length )
{
    const int file = open( path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600 );
    if ( file < 0 || write( file, bytes, length ) != ssize_t( length ) )
        __builtin_trap();
    close( file );
}

// Makes the file at path length bytes long without writing them (a hole that reads as zeros).
inline void WriteSparseFile( const std::string& path, off_t length )
{
    const int file = open( path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600 );
    if ( file < 0 || ftruncate( file, length ) != 0 )
        __builtin_trap();
    close( file );
}
