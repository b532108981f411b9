#pragma once
// Files of the operating system for the targets that hand the readers real paths: a folder of
// the target's own in the temporary folder, whole files of outside bytes and sparse files far
// larger than any reader may take. Each traps when the file system refuses.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>

// "fuzz_files_<target>_<process id>" in the temporary folder, removed at exit. A crash skips
// that, so a new one first removes the target's folders whose process is gone; a reproducer run
// beside a fuzzing run of the same target leaves the running one's folder alone.
struct TempFolder
{
    std::string path;

    explicit TempFolder( const std::string& target )
    {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path( error );
        if ( error )
            __builtin_trap();
        const std::string prefix = "fuzz_files_" + target + "_";
        for ( std::filesystem::directory_iterator entry( temp, error ), end; !error && entry != end;
              entry.increment( error ) )
        {
            const std::string name = entry->path().filename().string();
            if ( name.starts_with( prefix ) && !ProcessLives( name.substr( prefix.size() ) ) )
                std::filesystem::remove_all( entry->path(), error );
        }
        path = ( temp / ( prefix + std::to_string( getpid() ) ) ).string();
        std::filesystem::remove_all( path, error );
        if ( !std::filesystem::create_directory( path, error ) )
            __builtin_trap();
    }
    TempFolder( const TempFolder& ) = delete;
    TempFolder& operator=( const TempFolder& ) = delete;
    ~TempFolder() { std::filesystem::remove_all( path ); }

private:
    // Whether the process of that decimal id runs; true for anything else, which is kept.
    static bool ProcessLives( const std::string& id )
    {
        if ( id.empty() || id.size() > 9 || id.find_first_not_of( "0123456789" ) != std::string::npos )
            return true;
        return kill( pid_t( std::atoi( id.c_str() ) ), 0 ) == 0 || errno == EPERM;
    }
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
