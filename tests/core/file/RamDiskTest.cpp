/*
 * Checks the rules of the file system held in memory: which operations an open stream blocks, how
 * names and folders are matched, and how streams move, write and count their bytes. Most tests
 * build a RamFileSystem_c of their own, fill it through WriteFile, act on it and read the outcome
 * back through ReadFile. An open stream is shared state here, since it locks its file and also
 * blocks Format, so the tests release streams before they read back or format. The last test
 * reaches the same kind of storage through the engine's "memory:" prefix.
 */
#include "FileSystemFiles.h"
#include "core/file/FileSystem.h"
#include "core/file/RamFileSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace kel;

// Tries each of the seven operations in each of the three states, 21 cases in all. An idle file
// allows everything, a file being read allows only another read, and a file being written allows
// nothing.
TEST( RamDisk, OpenRulesFollowTheFileState )
{
    enum State_e
    {
        kIdle,
        kBeingRead,
        kBeingWritten,
    };
    enum Operation_e
    {
        kRead,
        kWrite,
        kAppend,
        kRemove,
        kRenameAway, // the file takes another name
        kRenameOnto, // another file takes the file's name, replacing it
        kFormat,
    };
    struct Case_s
    {
        State_e state;
        Operation_e operation;
        bool allowed;
    };
    const Case_s cases[] = {
        { kIdle, kRead, true },
        { kIdle, kWrite, true },
        { kIdle, kAppend, true },
        { kIdle, kRemove, true },
        { kIdle, kRenameAway, true },
        { kIdle, kRenameOnto, true },
        { kIdle, kFormat, true },
        { kBeingRead, kRead, true },
        { kBeingRead, kWrite, false },
        { kBeingRead, kAppend, false },
        { kBeingRead, kRemove, false },
        { kBeingRead, kRenameAway, false },
        { kBeingRead, kRenameOnto, false },
        { kBeingRead, kFormat, false },
        { kBeingWritten, kRead, false },
        { kBeingWritten, kWrite, false },
        { kBeingWritten, kAppend, false },
        { kBeingWritten, kRemove, false },
        { kBeingWritten, kRenameAway, false },
        { kBeingWritten, kRenameOnto, false },
        { kBeingWritten, kFormat, false },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( testing::Message() << "state " << c.state << " operation " << c.operation );
        // A new disk for each case, so a rename or format in one cannot affect the next.
        RamFileSystem_c ram;
        ASSERT_TRUE( ram.CreateDir( "dir" ) );
        ASSERT_TRUE( WriteFile( ram, "dir/f.bin", "0123456789" ) );
        ASSERT_TRUE( WriteFile( ram, "dir/other.bin", "other" ) );
        // Kept alive across the operation, because it is this open stream that puts the file in
        // its state.
        std::unique_ptr<Stream_c> held;
        if ( c.state == kBeingRead )
            held.reset( ram.OpenForRead( "dir/f.bin", kShareRead ) );
        else if ( c.state == kBeingWritten )
            held.reset( ram.OpenForWrite( "dir/f.bin", true, kShareExclusive ) );
        // Confirms the setup: a stream is held in both busy states and none in the idle one.
        // Otherwise a refusal could be expected of a file that is not open.
        ASSERT_EQ( held == nullptr, c.state == kIdle );

        std::unique_ptr<Stream_c> opened;
        bool done = false;
        switch ( c.operation )
        {
        case kRead:
            opened.reset( ram.OpenForRead( "dir/f.bin", kShareRead ) );
            done = opened != nullptr;
            break;
        case kWrite:
        case kAppend:
            opened.reset( ram.OpenForWrite( "dir/f.bin", c.operation == kAppend, kShareExclusive ) );
            done = opened != nullptr;
            break;
        case kRemove:
            done = ram.RemoveFile( "dir/f.bin" );
            break;
        case kRenameAway:
            done = ram.RenameFile( "dir/f.bin", "dir/g.bin" );
            break;
        case kRenameOnto:
            // The busy file is the target here, not the source: replacing it would pull the bytes
            // away from its open stream.
            done = ram.RenameFile( "dir/other.bin", "dir/f.bin" );
            break;
        case kFormat:
            done = ram.Format();
            break;
        }
        EXPECT_EQ( done, c.allowed );
        opened.reset();
        // A refused operation changes nothing: the file keeps its name and bytes.
        if ( !c.allowed )
        {
            // A file being written refuses readers, so the held stream has to go before the bytes
            // can be read back.
            held.reset();
            EXPECT_EQ( ReadFile( ram, "dir/f.bin" ), "0123456789" );
            EXPECT_EQ( ReadFile( ram, "dir/other.bin" ), "other" );
        }
        else if ( c.operation == kRenameOnto )
        {
            EXPECT_EQ( ReadFile( ram, "dir/f.bin" ), "other" );
            EXPECT_FALSE( ram.DoesFileExist( "dir/other.bin" ) );
        }
    }
}

TEST( RamDisk, FoldersAndNames )
{
    RamFileSystem_c ram;
    EXPECT_TRUE( WriteFile( ram, "x.bin", "root" ) ); // a file without a folder lies in the root
    // Writing does not create the missing folder; the same write succeeds further down once "Dir"
    // exists.
    EXPECT_FALSE( WriteFile( ram, "dir/x.bin", "a" ) );
    EXPECT_FALSE( ram.CreateDir( "dir/sub" ) ); // the parent must exist
    EXPECT_TRUE( ram.CreateDir( "Dir" ) );
    // Names ignore case, so "dir" is the "Dir" made just above.
    EXPECT_FALSE( ram.CreateDir( "dir" ) ); // exists already
    EXPECT_TRUE( ram.CreateDir( "dir/sub" ) );
    EXPECT_TRUE( WriteFile( ram, "dir/x.bin", "in dir" ) );
    EXPECT_EQ( ReadFile( ram, "DIR\\X.BIN" ), "in dir" ); // names ignore case and slash style
    // The file of the same name in the folder has not replaced the one in the root.
    EXPECT_EQ( ReadFile( ram, "x.bin" ), "root" );
    EXPECT_EQ( ram.OpenForWrite( "dir/", false, kShareAll ), nullptr ); // no file name
    EXPECT_TRUE( ram.DoesDirectoryExist( "dir/sub/" ) );
    EXPECT_TRUE( ram.DoesDirectoryExist( "/dir" ) ); // a leading "/" ends the walk at the root
    EXPECT_FALSE( ram.RemoveDir( "dir" ) );          // not empty
    EXPECT_FALSE( ram.RemoveDir( "" ) );             // the root
    EXPECT_TRUE( ram.RemoveDir( "dir/sub" ) );
    EXPECT_FALSE( ram.DoesDirectoryExist( "dir/sub" ) );

    // A rename keeps the folder: only the file-name part of the new name counts.
    EXPECT_TRUE( ram.RenameFile( "dir/x.bin", "elsewhere/Y.BIN" ) );
    EXPECT_EQ( ReadFile( ram, "dir/y.bin" ), "in dir" );
    // The two names differ only in case and so mean the same file. A rename replaces its target,
    // and without care for this case it would delete the very file it renames.
    EXPECT_TRUE( ram.RenameFile( "dir/y.bin", "dir/Y.bin" ) ); // onto itself
    EXPECT_EQ( ReadFile( ram, "dir/y.bin" ), "in dir" );
    // Nothing follows the last slash, so there is no new name to give.
    EXPECT_FALSE( ram.RenameFile( "dir/y.bin", "dir/" ) );
    EXPECT_FALSE( ram.RenameFile( "dir/missing", "dir/z" ) );
    // "root" has 4 bytes and "in dir" has 6. Folders, names and the refused calls add nothing to
    // the count.
    EXPECT_EQ( ram.GetUsed(), 10 );
}

TEST( RamDisk, WriteAppendAndPositionalWrites )
{
    RamFileSystem_c ram;
    ASSERT_TRUE( WriteFile( ram, "f", "0123456789" ) );
    std::unique_ptr<Stream_c> stream( ram.OpenForWrite( "f", true, kShareExclusive ) );
    ASSERT_NE( stream, nullptr );
    EXPECT_EQ( stream->GetCurrentPos(), 10 );
    EXPECT_EQ( stream->Write( "ab", 2 ), 2 );
    // The position is 12 after "ab", so the gap runs from 12 to 19, eight bytes, and the new end
    // is 20 + 4 = 24. A write at a given offset leaves the position at 12.
    EXPECT_EQ( stream->Write( "wxyz", 4, 20 ), 4 ); // past the end: the gap reads as zeros
    EXPECT_EQ( stream->GetLength(), 24 );
    EXPECT_EQ( stream->GetCurrentPos(), 12 );
    // The exclusive stream would make ReadFile fail, so it is closed first.
    stream.reset();
    EXPECT_EQ( ReadFile( ram, "f" ), std::string( "0123456789ab" ) + std::string( 8, '\0' ) + "wxyz" );

    stream.reset( ram.OpenForWrite( "f", false, kShareExclusive ) ); // without append: emptied
    ASSERT_NE( stream, nullptr );
    EXPECT_EQ( stream->GetLength(), 0 );
    EXPECT_EQ( stream->GetCurrentPos(), 0 );
    stream.reset();

    ASSERT_TRUE( WriteFile( ram, "r", "0123456789" ) );
    stream.reset( ram.OpenForRead( "r", kShareRead ) );
    EXPECT_EQ( stream->Write( "x", 1 ), 0 ); // a reading stream does not write
    EXPECT_TRUE( stream->Close() );
    // Only the first Close has something to close. The file is free from then on, even though the
    // stream object still exists, so it can be read below.
    EXPECT_FALSE( stream->Close() );
    EXPECT_EQ( ReadFile( ram, "r" ), "0123456789" );
}

// A refused seek returns the unchanged position here, so a caller has to compare the result with
// the target it asked for; there is no -1 as with the POSIX stream.
TEST( RamDisk, SeekReturnsThePositionAndReadableAddressFollowsIt )
{
    RamFileSystem_c ram;
    ASSERT_TRUE( WriteFile( ram, "f", "0123456789" ) );
    std::unique_ptr<Stream_c> stream( ram.OpenForRead( "f", kShareRead ) );
    ASSERT_NE( stream, nullptr );
    EXPECT_EQ( stream->Seek( 4, kSeekStart ), 4 );
    EXPECT_EQ( stream->Seek( 11, kSeekStart ), 4 ); // beyond the end: stays
    // 4 - 5 would lie before the start, so the position stays at 4.
    EXPECT_EQ( stream->Seek( -5, kSeekCurrent ), 4 );
    // The end itself, 10, is a valid position, one past the last byte.
    EXPECT_EQ( stream->Seek( 0, kSeekEnd ), 10 );
    EXPECT_EQ( stream->Seek( -3, kSeekCurrent ), 7 );

    int available = 0;
    const char* bytes = static_cast<const char*>( stream->GetReadableAddr( available ) );
    ASSERT_NE( bytes, nullptr );
    // From position 7 of ten bytes, three remain. Asking for the address does not consume them:
    // the read below still gets the same three.
    EXPECT_EQ( available, 3 );
    EXPECT_EQ( std::string( bytes, size_t( available ) ), "789" );
    char read[8] = {};
    EXPECT_EQ( stream->Read( read, 8 ), 3 );
    // Reads stop at the end of the file: at offset 9 one byte is left, and at 10 none, which gives
    // 0.
    EXPECT_EQ( stream->Read( read, 8, 9 ), 1 );
    EXPECT_EQ( stream->Read( read, 8, 10 ), 0 );
}

TEST( RamDisk, FormatEmptiesTheTreeOnlyWhenNoStreamIsOpen )
{
    RamFileSystem_c ram;
    ASSERT_TRUE( ram.CreateDir( "a" ) );
    ASSERT_TRUE( ram.CreateDir( "a/b" ) );
    ASSERT_TRUE( WriteFile( ram, "a/b/deep", "12345" ) );
    ASSERT_TRUE( WriteFile( ram, "top", "123" ) );
    EXPECT_EQ( ram.GetUsed(), 8 );
    {
        // The open file lies two folders down, so Format has to find streams anywhere in the tree,
        // not just in the root.
        std::unique_ptr<Stream_c> stream( ram.OpenForRead( "a/b/deep", kShareRead ) );
        EXPECT_FALSE( ram.Format() );
        // Still 5 + 3 bytes: a refused Format must not have freed part of the tree, "top"
        // included. The stream closes at the end of this block, which lets the next Format
        // succeed.
        EXPECT_EQ( ram.GetUsed(), 8 );
    }
    EXPECT_TRUE( ram.Format() );
    EXPECT_EQ( ram.GetUsed(), 0 );
    EXPECT_FALSE( ram.DoesDirectoryExist( "a" ) );
    EXPECT_FALSE( ram.DoesFileExist( "top" ) );
    // The root survives formatting, and the old name is free to be used again.
    EXPECT_TRUE( ram.CreateDir( "a" ) );
}

TEST( RamDisk, TheEngineMountsItAtMemory )
{
    FileSystem_c* files = FileSystem_c::Create();
    ASSERT_TRUE( WriteFile( *files, "memory:ramdisk-test.bin", "kept in memory" ) );
    // After the prefix, names ignore case just as they do on a RamFileSystem_c used directly.
    EXPECT_EQ( ReadFile( *files, "memory:RAMDISK-TEST.BIN" ), "kept in memory" );
    EXPECT_TRUE( files->RemoveFile( "memory:ramdisk-test.bin" ) );
    EXPECT_FALSE( files->DoesFileExist( "memory:ramdisk-test.bin" ) );
}
