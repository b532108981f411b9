/*
 * Runs the POSIX file layer against real files, from single opens up to a text file saved through
 * the engine's own file system. A test builds its files in a TempFolder_c, calls a
 * PosixFileSystem_c or a stream on them, and checks both the return value and what is left on
 * disk. Opens return raw pointers which the tests hold in a unique_ptr, so resetting that pointer
 * ends one open before the next begins. Steps within a test build on each other: later
 * expectations count on the bytes, folders and stream position left by earlier ones.
 */
#include "core/file/PosixFileSystem.h"
#include "FifoGuard.h"
#include "TempFolder.h"
#include "core/common/String.h"
#include "core/file/FileStream.h"
#include "core/file/PosixFileStream.h"
#include "core/file/TextFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

using namespace kel;

namespace
{
// Reads from offset 0 explicitly, so the result does not depend on where the stream stands. The
// string is sized and zero-filled beforehand: a short read would leave zeros at its end and fail
// the caller's comparison.
std::string ReadAll( Stream_c& stream )
{
    std::string text( size_t( stream.GetLength() ), 0 );
    stream.Read( text.data(), int( text.size() ), 0 );
    return text;
}
} // namespace

// Follows one file through its life: "hello" becomes "Jello" by a write at offset 0, and an append
// makes it "Jello!", six bytes, which the seeks below count on.
TEST( PosixFileSystem, OpenModes )
{
    TempFolder_c folder;
    PosixFileSystem_c files;
    const String_c path = folder / "f";

    EXPECT_EQ( files.OpenForWrite( path.c_str(), true, kShareAll ), nullptr ); // append needs the file
    EXPECT_EQ( files.OpenForRead( path.c_str(), kShareAll ), nullptr );
    std::unique_ptr<Stream_c> stream( files.OpenForWrite( path.c_str(), false, kShareExclusive ) );
    ASSERT_NE( stream, nullptr );
    EXPECT_EQ( stream->Write( "hello", 5 ), 5 );
    EXPECT_EQ( stream->Write( "J", 1, 0 ), 1 ); // positional: the position stays
    EXPECT_EQ( stream->GetCurrentPos(), 5 );
    // The stream is released in a step of its own because reset( files.OpenForWrite( ... ) ) runs
    // the open first and would still hold the old stream during it.
    stream.reset(); // its lock would refuse the next open
    stream.reset( files.OpenForWrite( path.c_str(), true, kShareExclusive ) );
    ASSERT_NE( stream, nullptr );
    // Append starts at the end of the five bytes already there, so the "!" lands behind them.
    EXPECT_EQ( stream->GetCurrentPos(), 5 );
    EXPECT_EQ( stream->Write( "!", 1 ), 1 );
    stream.reset();
    stream.reset( files.OpenForRead( path.c_str(), kShareRead ) );
    ASSERT_NE( stream, nullptr );
    EXPECT_FALSE( stream->IsWritable() );
    EXPECT_EQ( ReadAll( *stream ), "Jello!" );
    // Two back from the end of six bytes is 4, and reading two bytes from there brings the
    // position to 6.
    EXPECT_EQ( stream->Seek( -2, kSeekEnd ), 4 );
    char pair[2];
    EXPECT_EQ( stream->Read( pair, 2 ), 2 );
    EXPECT_EQ( stream->GetCurrentPos(), 6 );
    // A target before the start returns -1 and leaves the position at 6. A negative read count
    // below likewise reads nothing.
    EXPECT_EQ( stream->Seek( -10, kSeekStart ), -1 );
    EXPECT_EQ( stream->GetCurrentPos(), 6 );
    EXPECT_EQ( stream->Read( pair, -1 ), 0 );

    u64 creation = 0, access = 0, modification = 0;
    EXPECT_TRUE( stream->GetFileTime( creation, access, modification ) );
    // The exact time depends on when the test runs, so only a lower bound is checked.
    EXPECT_GT( modification, 1600000000u );
    EXPECT_TRUE( files.GetFileTime( path.c_str(), creation, access, modification ) );
    EXPECT_FALSE( files.GetFileTime( ( folder / "none" ).c_str(), creation, access, modification ) );

    stream.reset();
    stream.reset( files.OpenForWrite( path.c_str(), false, kShareAll ) ); // write empties
    ASSERT_NE( stream, nullptr );
    // Checked while the stream is still open and nothing has been written: the emptying happens at
    // the open, not at the close.
    EXPECT_EQ( files.GetFileLength( path.c_str() ), 0 );
    EXPECT_TRUE( stream->Close() );
    // The object outlives its Close, and must then report that it can no longer be written.
    EXPECT_FALSE( stream->IsWritable() );
}

// Folders and FIFOs are refused with a line, and without waiting on the FIFO's other end.
TEST( PosixFileSystem, OnlyRegularFilesOpen )
{
    TempFolder_c folder;
    PosixFileSystem_c files;
    const std::string fifo = ( folder / "fifo" ).c_str();
    FifoGuard_c guard( fifo );
    // The order matters: the first open is the one expected to print the line, and the other three
    // then cover the remaining modes. Each returns a stream the caller owns.
    const std::function<Stream_c*( const char* )> opens[] = {
        [&]( const char* path ) { return files.OpenForRead( path, kShareAll ); },
        [&]( const char* path ) { return files.OpenForRead( path, kShareRead ); },
        [&]( const char* path ) { return files.OpenForWrite( path, false, kShareAll ); },
        [&]( const char* path ) { return files.OpenForWrite( path, true, kShareExclusive ); },
    };
    const struct
    {
        std::string path;
        const char* kind;
    } cases[] = { { folder.c_str(), "a folder" }, { fifo, "a FIFO" } };
    for ( const auto& c : cases )
    {
        for ( std::size_t open = 0; open < std::size( opens ); ++open )
        {
            // Captured anew for each open, so a line printed by one cannot be counted for another.
            testing::internal::CaptureStderr();
            std::unique_ptr<Stream_c> stream;
            // A plain POSIX open of a FIFO blocks until the other end is opened, which is why the
            // opens run through the guard.
            guard.Run( [&] { stream.reset( opens[open]( c.path.c_str() ) ); } );
            // Once per path.
            EXPECT_EQ( testing::internal::GetCapturedStderr(),
                       open == 0 ? c.path + " is not a regular file (it is " + c.kind + "); not opened\n"
                                 : "" )
                << c.kind << " open " << open;
            EXPECT_EQ( stream, nullptr ) << c.kind << " open " << open;
        }
        EXPECT_TRUE( files.DoesFileExist( c.path.c_str() ) ); // anything at the path
    }
    EXPECT_TRUE( files.DoesDirectoryExist( folder.c_str() ) );
    folder.WriteFile( "f", "x" );
    EXPECT_FALSE( files.DoesDirectoryExist( ( folder / "f" ).c_str() ) );
}

TEST( PosixFileSystem, FoldersAndDirectoryTrees )
{
    TempFolder_c folder;
    PosixFileSystem_c files;
    const String_c deep = folder / "a/b/c";
    // CreateDir makes one level only, whereas CreateDirectoryTree makes "a", "a/b" and "a/b/c" in
    // one call.
    EXPECT_FALSE( files.CreateDir( deep.c_str() ) ); // parents missing
    EXPECT_TRUE( files.CreateDirectoryTree( deep.c_str() ) );
    EXPECT_TRUE( files.DoesDirectoryExist( ( folder / "a/b" ).c_str() ) );
    EXPECT_TRUE( files.DoesDirectoryExist( deep.c_str() ) );
    EXPECT_TRUE( files.CreateDirectoryTree( ( folder / "a/b/" ).c_str() ) ); // exists already
    folder.WriteFile( "file", "x" );
    EXPECT_FALSE( files.CreateDirectoryTree( ( folder / "file/sub" ).c_str() ) ); // a file is in the way

    std::unique_ptr<DirEnum_c> listing( files.OpenDirectory( ( folder / "a" ).c_str() ) );
    ASSERT_NE( listing, nullptr );
    // A set, because a directory lists its entries in no fixed order. "." and ".." are delivered
    // too, so a caller that walks a tree has to skip them itself.
    std::set<std::string> names;
    DirectoryEntry_c entry;
    while ( listing->Read( entry ) )
    {
        EXPECT_TRUE( entry.isDirectory );
        names.insert( entry.name );
    }
    EXPECT_EQ( names, ( std::set<std::string>{ ".", "..", "b" } ) );
    EXPECT_EQ( files.OpenDirectory( ( folder / "none" ).c_str() ), nullptr );

    // "a" still holds "b", so it is refused, while the empty "a/b/c" can be removed at the end.
    EXPECT_FALSE( files.RemoveDir( ( folder / "a" ).c_str() ) ); // not empty
    EXPECT_TRUE( files.RenameFile( ( folder / "file" ).c_str(), ( folder / "moved" ).c_str() ) );
    EXPECT_TRUE( files.RemoveFile( ( folder / "moved" ).c_str() ) );
    EXPECT_FALSE( files.RemoveFile( ( folder / "moved" ).c_str() ) );
    EXPECT_TRUE( files.RemoveDir( deep.c_str() ) );
}

TEST( PosixFileSystem, LoadWholeFiles )
{
    TempFolder_c folder;
    PosixFileSystem_c files;
    folder.WriteFile( "ten", "0123456789" );
    folder.WriteFile( "empty", "" );

    // With true, Load allocates the buffer and the caller frees it with delete[]. It returns 10,
    // the file's length, yet the string comparison needs a zero after those bytes, so the buffer
    // holds a terminator that is not counted.
    unsigned char* buffer = nullptr;
    EXPECT_EQ( files.Load( ( folder / "ten" ).c_str(), buffer, true ), 10 );
    ASSERT_NE( buffer, nullptr );
    EXPECT_STREQ( reinterpret_cast<char*>( buffer ), "0123456789" );
    delete[] buffer;

    // Cleared first so that the null check shows that an empty file allocates nothing. An empty
    // and a missing file both return 0, so the result alone does not tell them apart.
    buffer = nullptr;
    EXPECT_EQ( files.Load( ( folder / "empty" ).c_str(), buffer, true ), 0 );
    EXPECT_EQ( buffer, nullptr );
    EXPECT_EQ( files.Load( ( folder / "none" ).c_str(), buffer, true ), 0 );

    // A caller's buffer is filled only when the file fits.
    unsigned char own[10];
    // Load takes the pointer by reference, so an array needs a pointer variable to be passed in.
    unsigned char* ownBuffer = own;
    // Ten bytes into a buffer of ten fit exactly: no room for a terminator is asked for here.
    EXPECT_EQ( files.Load( ( folder / "ten" ).c_str(), ownBuffer, false, sizeof( own ) ), 10 );
    EXPECT_EQ( own[9], '9' );
    unsigned char small[4] = { 'k', 'e', 'p', 't' };
    unsigned char* smallBuffer = small;
    // Ten bytes exceed the limit of four, so the result is 0 and not even the first four are
    // copied.
    EXPECT_EQ( files.Load( ( folder / "ten" ).c_str(), smallBuffer, false, sizeof( small ) ), 0 );
    EXPECT_EQ( std::string( small, small + 4 ), "kept" );

    Vector_c<unsigned char> bytes;
    EXPECT_TRUE( files.Load( ( folder / "ten" ).c_str(), bytes ) );
    EXPECT_EQ( std::string( bytes.Begin(), bytes.End() ), "0123456789" );
    // Unlike a filled file, an empty one counts as a failure here, although it exists.
    EXPECT_FALSE( files.Load( ( folder / "empty" ).c_str(), bytes ) );
    EXPECT_EQ( files.GetFileLength( ( folder / "ten" ).c_str() ), 10 );
}

// The mapping spans all 12 bytes of "mapped bytes". The second half reads the same file through a
// descriptor, first lent to a stream and then handed over.
TEST( PosixFileStream, MappingAndHandles )
{
    TempFolder_c folder;
    folder.WriteFile( "f", "mapped bytes" );
    PosixFileStream_c stream( ( folder / "f" ).c_str(), kOpenRead, kShareRead );
    std::unique_ptr<MemoryMappable_c> mapping( stream.CreateMapping( kMemMapCopyOnWrite, 0 ) );
    ASSERT_NE( mapping, nullptr );
    char* view = static_cast<char*>( mapping->Map( 0, 12, false ) );
    ASSERT_NE( view, nullptr );
    view[0] = 'M'; // a private copy: the file keeps its byte
    EXPECT_EQ( std::string( view, 12 ), "Mapped bytes" );
    mapping->Unmap( view, 12 );
    EXPECT_EQ( ReadAll( stream ), "mapped bytes" );

    int descriptor = open( ( folder / "f" ).c_str(), O_RDONLY | O_CLOEXEC );
    // The same descriptor is handed to another stream below, so building this one must leave it
    // open and the variable unchanged.
    PosixFileStream_c copied( descriptor, false );
    EXPECT_TRUE( copied.IsReadable() && copied.IsSeekable() );
    EXPECT_EQ( ReadAll( copied ), "mapped bytes" );
    PosixFileStream_c given( -1, false );
    EXPECT_FALSE( given.IsReadable() );
    // The handle is taken by reference and the caller's variable becomes -1, so the test has no
    // descriptor left to close.
    given.GiveHandle( descriptor, false );
    EXPECT_EQ( descriptor, -1 );
    EXPECT_EQ( ReadAll( given ), "mapped bytes" );
}

TEST( FileStream, TextFileSavesThroughTheMountManager )
{
    // TextFile_c and FileStream_c are given only a path, no file system, so the engine's one is
    // created before they are used.
    FileSystem_c::Create();
    TempFolder_c folder;
    const String_c path = folder / "report.txt";
    TextFile_c text( path.c_str() );
    EXPECT_STREQ( TextFile_c().GetFileName(), "default.txt" );
    text.AppendFormat( "%d frames, %s\n", 60, "ok" );
    EXPECT_TRUE( text.SaveAndClear() );
    EXPECT_STREQ( text.GetText(), "" );
    FileStream_c file( path.c_str(), kOpenRead, kShareRead );
    ASSERT_NE( file.GetStream(), nullptr );
    EXPECT_EQ( ReadAll( *file.GetStream() ), "60 frames, ok\n" );

    text.AppendFormat( "kept" );
    // The parent folders do not exist, so the save fails. The text must survive that, since it is
    // cleared only after a successful save and the caller may try another name.
    text.SetFileName( ( folder / "no/such/folder" ).c_str() );
    EXPECT_FALSE( text.SaveAndClear() );
    EXPECT_STREQ( text.GetText(), "kept" );
    // Append does not create a file, and the constructor reports the failure through a null
    // stream.
    FileStream_c missing( ( folder / "none" ).c_str(), kOpenAppend, kShareAll );
    EXPECT_EQ( missing.GetStream(), nullptr );
}
