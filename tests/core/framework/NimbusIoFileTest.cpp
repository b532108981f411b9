// nimbus_io::File: its three sources and how a name picks one.

#include "FileFixture.h"

#include "core/framework/NimbusIoFile.h"

#include <sys/stat.h>

namespace
{

using nimbus_io::File;
using NimbusIoFile = DataFolderTest;

TEST( NimbusIoFileName, PrefixesGiveTheKind )
{
    const struct
    {
        const char* path;
        int kind;
        const char* name;
    } cases[] = {
        { "/pkg/x.bin", File::kPackName, "x.bin" },
        { "/hdd/a/x.bin", File::kDiskName, "a/x.bin" },
        { "/datacom/x.bin", File::kAnyName, "/datacom/x.bin" },
        { "pkg/x.bin", File::kAnyName, "pkg/x.bin" },
        { "/pkg", File::kAnyName, "/pkg" },
    };
    for ( const auto& c : cases )
    {
        int kind = -1;
        EXPECT_EQ( File::ConvertName( c.path, kind ), c.name ) << c.path;
        EXPECT_EQ( kind, c.kind ) << c.path;
    }
}

TEST_F( NimbusIoFile, PrefersTheInflatedGzipCopy )
{
    common::FileBuffer::EnableAutoGZip( &common::FileBuffer::default_gzip_loader );
    Write( "data-win32/x.bin", "plain file" );
    WriteGzip( "data-win32/x.bin.gz", "0123456789" );

    File file;
    ASSERT_TRUE( file.open( "x.bin", "rb" ) );
    char bytes[16] = {};
    EXPECT_EQ( file.read( bytes, 4, 1 ), 1u );
    EXPECT_EQ( std::string( bytes, 4 ), "0123" );
    EXPECT_EQ( file.bytesize(), 10 );
    EXPECT_EQ( file.tell(), 4 ); // bytesize keeps the position
    file.seek( -3, framework::File::kFromEnd );
    EXPECT_EQ( file.tell(), 7 );
    EXPECT_EQ( file.read( bytes, 2, 4 ), 1u ); // three bytes left: one whole item
    EXPECT_EQ( std::string( bytes, 3 ), "789" );
    EXPECT_EQ( file.read( bytes, 1, 1 ), 0u );
    file.seek( 100, framework::File::kFromStart );
    EXPECT_EQ( file.tell(), 10 );
    file.seek( -100, framework::File::kFromCurrent );
    EXPECT_EQ( file.tell(), 0 );
    EXPECT_EQ( file.write( "ab", 1, 2 ), 2u ); // overwrites the copy, which never grows
    file.seek( 0, framework::File::kFromStart );
    EXPECT_EQ( file.read( bytes, 1, 4 ), 4u );
    EXPECT_EQ( std::string( bytes, 4 ), "ab23" );
    EXPECT_EQ( Read( "data-win32/x.bin" ), "plain file" );

    // "/hdd/" goes straight to the C library under the data path; the gzip copy is not read.
    ASSERT_TRUE( file.open( "/hdd/x.bin", "rb" ) );
    EXPECT_EQ( file.bytesize(), 10 );
    EXPECT_EQ( file.read( bytes, 5, 2 ), 2u );
    EXPECT_EQ( std::string( bytes, 10 ), "plain file" );
    EXPECT_TRUE( file.close() );
    EXPECT_FALSE( file.is_open() );
    EXPECT_EQ( file.tell(), 0 );
    EXPECT_EQ( file.bytesize(), 0 );
    EXPECT_EQ( file.read( bytes, 1, 1 ), 0u );
}

TEST_F( NimbusIoFile, WritesReachTheFileEvenWithAGzipCopy )
{
    common::FileBuffer::EnableAutoGZip( &common::FileBuffer::default_gzip_loader );
    Write( "data-win32/save.bin", "old" );
    WriteGzip( "data-win32/save.bin.gz", "old" );
    {
        File file;
        ASSERT_TRUE( file.open( "save.bin", "wb" ) );
        EXPECT_EQ( file.write( "new data", 4, 2 ), 2u ); // whole items, as fwrite counts
    }
    EXPECT_EQ( Read( "data-win32/save.bin" ), "new data" );
}

TEST_F( NimbusIoFile, MountedFileAndItsFallbacks )
{
    Write( "data-common/f.bin", "abcdef" );
    File file;
    ASSERT_TRUE( file.open( "/datacom/f.bin", "rb" ) );
    char bytes[8] = {};
    EXPECT_EQ( file.read( bytes, 3, 1 ), 1u ); // whole items, not bytes
    EXPECT_EQ( file.bytesize(), 6 );
    EXPECT_EQ( file.tell(), 3 );
    EXPECT_EQ( file.read( bytes, 2, 3 ), 1u ); // three bytes left
    EXPECT_EQ( std::string( bytes, 3 ), "def" );

    EXPECT_TRUE( file.open( "/pkg/f.bin", "rb" ) == false );
    Write( "data-win32/p.bin", "p" );
    EXPECT_TRUE( file.open( "/pkg/p.bin", "rb" ) ); // the mount manager's files count for "/pkg/"
    EXPECT_FALSE( file.open( "/pkg/none.bin", "rb" ) );
    EXPECT_FALSE( file.open( "/hdd/none.bin", "rb" ) );
    EXPECT_FALSE( file.is_open() );

    // "/hdd/" writes create the file under the data path.
    ASSERT_TRUE( file.open( "/hdd/new.bin", "wb" ) );
    EXPECT_EQ( file.write( "xyz", 1, 3 ), 3u );
    file.close();
    EXPECT_EQ( Read( "data-win32/new.bin" ), "xyz" );

    // A folder or a FIFO is no file, and asking does not wait for a writer.
    ASSERT_EQ( ::mkdir( "data-win32/folder", 0755 ), 0 );
    ASSERT_EQ( ::mkfifo( "data-win32/pipe", 0644 ), 0 );
    const struct
    {
        const char* path;
        bool exists;
    } cases[] = {
        { "/datacom/f.bin", true }, { "/pkg/p.bin", true },  { "/hdd/p.bin", true },
        { "p.bin", true },          { "/hdd/f.bin", false }, { "/pkg/none.bin", false },
        { "/hdd/folder", false },   { "/hdd/pipe", false },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( File::file_exists( c.path ), c.exists ) << c.path;
}

} // namespace
