#include "TempFolder.h"
#include "core/file/PosixFileStream.h"
#include "core/file/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kel;

namespace
{

enum ChildResult_e
{
    kReadOpened = 1,
    kProbeOpened = 2,
    kWriteOpened = 4,
    kContentsKept = 8,
};

// What another process manages with the file: which opens succeed, and whether the
// file still holds its five bytes afterwards.
int TryFromAnotherProcess( const char* path )
{
    const pid_t child = fork();
    if ( child == 0 )
    {
        // One open at a time: opens of one process conflict with each other as well.
        PosixFileSystem_c files;
        int result = 0;
        result |= std::unique_ptr<Stream_c>( files.OpenForRead( path, kShareRead ) ) ? kReadOpened : 0;
        result |= std::unique_ptr<Stream_c>( files.OpenForRead( path, kShareAll ) ) ? kProbeOpened : 0;
        result |= std::unique_ptr<Stream_c>( files.OpenForWrite( path, false, kShareExclusive ) )
                      ? kWriteOpened
                      : 0;
        struct stat status;
        result |= stat( path, &status ) == 0 && status.st_size == 5 ? kContentsKept : 0;
        _exit( result );
    }
    int status = 0;
    waitpid( child, &status, 0 );
    return WIFEXITED( status ) ? WEXITSTATUS( status ) : -1;
}

} // namespace

TEST( FileLock, LocksHoldAgainstOtherProcesses )
{
    struct Case_s
    {
        OpenMode_e mode;
        ShareMode_e share;
        int want;
    };
    const Case_s cases[] = {
        { kOpenAppend, kShareExclusive, kProbeOpened | kContentsKept },
        // A writer must not empty a file that a reader holds.
        { kOpenRead, kShareRead, kReadOpened | kProbeOpened | kContentsKept },
        { kOpenRead, kShareAll, kReadOpened | kProbeOpened | kWriteOpened },
    };
    for ( const Case_s& c : cases )
    {
        TempFolder_c folder;
        folder.WriteFile( "locked", "12345" );
        const String_c path = folder / "locked";
        PosixFileStream_c held( path.c_str(), c.mode, c.share );
        ASSERT_TRUE( held.IsReadable() || held.IsWritable() );
        EXPECT_EQ( TryFromAnotherProcess( path.c_str() ), c.want ) << c.mode << " " << c.share;
    }
}

TEST( FileLock, ClosingAnotherDescriptorKeepsTheLock )
{
    TempFolder_c folder;
    folder.WriteFile( "locked", "12345" );
    const String_c path = folder / "locked";
    PosixFileStream_c held( path.c_str(), kOpenAppend, kShareExclusive );
    ASSERT_TRUE( held.IsWritable() );
    // An existence probe opens and closes the same file in this process.
    delete PosixFileSystem_c().OpenForRead( path.c_str(), kShareAll );
    EXPECT_EQ( TryFromAnotherProcess( path.c_str() ), kProbeOpened | kContentsKept );

    // The lock belongs to the open file, not the process: a second open here conflicts too.
    EXPECT_EQ( PosixFileSystem_c().OpenForRead( path.c_str(), kShareRead ), nullptr );

    held.Close();
    EXPECT_EQ( TryFromAnotherProcess( path.c_str() ), kReadOpened | kProbeOpened | kWriteOpened );
}
