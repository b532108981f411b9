// Files of the operating system open only when they are regular files: a FIFO, a device or a
// folder is refused at once with a line naming it, where a plain open would wait on a FIFO.

#include "core/file/RegularFile.h"
#include "FifoGuard.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>

using kel::OpenRegularCFile;

TEST( RegularFile, RegularFilesOpenInEveryModeAndBlockAsUsual )
{
    TempFolder_c folder;
    const std::string path = ( folder / "f" ).c_str();
    for ( const char* write : { "w", "a" } )
    {
        std::FILE* file = OpenRegularCFile( path.c_str(), write );
        ASSERT_NE( file, nullptr ) << write;
        std::fputs( "ab", file );
        std::fclose( file );
    }
    std::FILE* file = OpenRegularCFile( path.c_str(), "rb" );
    ASSERT_NE( file, nullptr );
    const int flags = fcntl( fileno( file ), F_GETFL );
    EXPECT_EQ( flags & O_NONBLOCK, 0 );
    EXPECT_NE( fcntl( fileno( file ), F_GETFD ) & FD_CLOEXEC, 0 );
    char text[8] = {};
    EXPECT_EQ( std::fread( text, 1, sizeof( text ), file ), 4u );
    EXPECT_STREQ( text, "abab" ) << "\"w\" empties, \"a\" appends";
    std::fclose( file );

    testing::internal::CaptureStderr();
    EXPECT_EQ( OpenRegularCFile( ( folder / "missing" ).c_str(), "r" ), nullptr );
    EXPECT_EQ( OpenRegularCFile( path.c_str(), "x" ), nullptr );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" ) << "nothing to refuse";
}

// The line comes once per path: a file asked for again (every frame, say) is refused quietly.
TEST( RegularFile, AnythingElseIsRefusedAtOnceWithALine )
{
    TempFolder_c folder;
    const std::string fifo = ( folder / "fifo" ).c_str();
    FifoGuard_c guard( fifo );
    const std::string refused = " is not a regular file (it is ";
    const struct
    {
        std::string path;
        const char* mode;
        std::string errors;
    } cases[] = {
        { fifo, "rb", fifo + refused + "a FIFO); not opened\n" }, // a plain open waits for a writer
        { fifo, "w", "" },                                        // and for a reader
        { fifo, "r+", "" },
        { folder.c_str(), "r", folder.c_str() + refused + "a folder); not opened\n" },
        { folder.c_str(), "a", "" },
        { "/dev/null", "rb", "/dev/null" + refused + "a character device); not opened\n" },
    };
    for ( const auto& c : cases )
    {
        testing::internal::CaptureStderr();
        std::FILE* file = nullptr;
        guard.Run( [&] { file = OpenRegularCFile( c.path.c_str(), c.mode ); } );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.errors ) << c.path << " " << c.mode;
        EXPECT_EQ( file, nullptr ) << c.path << " " << c.mode;
        if ( file != nullptr )
            std::fclose( file );
    }
}
