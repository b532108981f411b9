// framework::File over the mount manager, in a data folder and on the RAM disk.

#include "FileFixture.h"

#include "core/framework/DataPath.h"
#include "core/framework/File.h"

namespace
{

using FrameworkFile = DataFolderTest;

TEST_F( FrameworkFile, WritesAndReadsThroughDataPaths )
{
    // Nothing reads keep.txt back; it is there so that the folder data-common/fonts exists before
    // the open for writing below.
    Write( "data-common/fonts/keep.txt", "" );
    framework::File file;
    ASSERT_TRUE( file.open( "/datacom/fonts/a.abc", "wb" ) );
    // The File counts bytes, not items as fwrite would: 2 items of 5 bytes give 10.
    EXPECT_EQ( file.write( "0123456789", 5, 2 ), 10u );
    EXPECT_TRUE( file.flush() );
    EXPECT_TRUE( file.close() );
    EXPECT_FALSE( file.is_open() );
    EXPECT_EQ( Read( "data-common/fonts/a.abc" ), "0123456789" );

    ASSERT_TRUE( file.open( "/datacom/fonts/a.abc", "rb" ) );
    char bytes[16] = {};
    EXPECT_EQ( file.read( bytes, 1, 3 ), 3u );
    EXPECT_EQ( file.bytesize(), 10 );
    EXPECT_EQ( file.tell(), 0 ); // bytesize leaves the position at the start
    // Position 10 - 4 = 6, then 6 - 2 = 4. From there 4 items of 4 bytes ask for 16, but only
    // bytes 4 to 9 are left, so 6 is returned, including the incomplete second item.
    file.seek( -4, framework::File::kFromEnd );
    EXPECT_EQ( file.tell(), 6 );
    file.seek( -2, framework::File::kFromCurrent );
    EXPECT_EQ( file.read( bytes, 4, 4 ), 6u ); // short read: the bytes that were there
    EXPECT_EQ( std::string( bytes, 6 ), "456789" );
    file.seek( 1, framework::File::kFromStart );
    EXPECT_EQ( file.read( bytes, 2, 1 ), 2u );
    EXPECT_EQ( std::string( bytes, 2 ), "12" );

    // Opening again closes the first file; a failed open leaves it closed.
    EXPECT_FALSE( file.open( "/datacom/fonts/missing", "rb" ) );
    // A closed File still accepts calls: transfers and the size give 0, and only tell gives -1, so
    // a caller can tell "closed" from "at the start".
    EXPECT_FALSE( file.is_open() );
    EXPECT_EQ( file.read( bytes, 1, 1 ), 0u );
    EXPECT_EQ( file.write( bytes, 1, 1 ), 0u );
    EXPECT_EQ( file.tell(), -1 );
    EXPECT_EQ( file.bytesize(), 0 );
    EXPECT_FALSE( file.flush() );

    EXPECT_TRUE( framework::File::exists( "/datacom/fonts/a.abc" ) );
    EXPECT_TRUE( framework::File::exists( "data-common/fonts/a.abc" ) );
    EXPECT_FALSE( framework::File::exists( "fonts/a.abc" ) ); // maps to data-win32/
}

TEST_F( FrameworkFile, ReachesTheRamDiskWithMappingOff )
{
    // The setting is pushed, so the pop at the end has to match it for later code to get its
    // earlier mapping back.
    framework::EnableDataPathPush( false );
    {
        // The inner scope destroys the File before the RAM disk file is looked up and removed by
        // name.
        framework::File file;
        ASSERT_TRUE( file.open( "memory:file-test.bin", "w+" ) );
        EXPECT_EQ( file.write( "ram", 1, 3 ), 3u );
        // Opening for reading on the same object also closes the writer first.
        ASSERT_TRUE( file.open( "memory:file-test.bin", "r" ) );
        EXPECT_EQ( file.bytesize(), 3 );
        char bytes[3];
        EXPECT_EQ( file.read( bytes, 3, 1 ), 3u );
        EXPECT_EQ( std::string( bytes, 3 ), "ram" );
        // getc reports success yet takes no byte from the file: bytes[0] held 'r' and becomes 0.
        EXPECT_TRUE( file.getc( bytes[0] ) ); // reads nothing
        EXPECT_EQ( bytes[0], 0 );
        EXPECT_TRUE( file.puts( "ignored" ) );
        EXPECT_FALSE( file.eof() );
    }
    EXPECT_TRUE( framework::File::exists( "memory:file-test.bin" ) );
    EXPECT_TRUE( kel::FileSystem_c::Get()->RemoveFile( "memory:file-test.bin" ) );
    EXPECT_FALSE( framework::File::exists( "memory:file-test.bin" ) );
    framework::EnableDataPathPop();
}

} // namespace
