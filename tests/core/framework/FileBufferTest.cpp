// common::FileBuffer: whole-file loads with the override folder and ".gz" copies, and saves.

#include "FileFixture.h"

#include "core/framework/GzipInflate.h"
#include "core/framework/LoadFailure.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{

using common::FileBuffer;
using FileBufferTest = DataFolderTest;

// Takes the length from the buffer, so embedded zeros and the terminator added in text mode show
// up in comparisons.
std::string Bytes( const FileBuffer& buffer )
{
    return std::string( reinterpret_cast<const char*>( buffer.data() ), buffer.size() );
}

TEST_F( FileBufferTest, LoadsBinaryAndTextAndRefusesEmptyOrMissingFiles )
{
    // The explicit length carries the embedded zero into the file; a plain literal would stop at
    // "a".
    Write( "data-win32/a.bin", std::string( "a\0b", 3 ) );
    Write( "data-win32/empty.bin", "" );

    FileBuffer buffer;
    ASSERT_EQ( buffer.load( "a.bin" ), 0 );
    EXPECT_EQ( Bytes( buffer ), std::string( "a\0b", 3 ) );

    // The mode belongs to the buffer and applies to the loads that follow. The prefixed name below
    // maps to the same file, so the one extra byte comes from the mode alone.
    buffer.text();
    ASSERT_EQ( buffer.load( "/dataplat/a.bin" ), 0 );
    EXPECT_EQ( Bytes( buffer ), std::string( "a\0b\0", 4 ) ); // text gets a terminating zero

    EXPECT_EQ( buffer.load( "" ), -1 );
    // An empty file fails just as a missing one does.
    EXPECT_EQ( buffer.load( "empty.bin" ), -1 );
    EXPECT_EQ( buffer.load( "missing.bin" ), -1 );

    EXPECT_TRUE( FileBuffer::file_exists( "a.bin" ) );
    EXPECT_FALSE( FileBuffer::file_exists( "missing.bin" ) );
    // The content is not gzip data and the fixture has turned the hook off, so the existence check
    // goes by the name alone.
    Write( "data-win32/only.bin.gz", "x" );
    EXPECT_TRUE( FileBuffer::file_exists( "only.bin" ) ); // the ".gz" copy counts
}

TEST_F( FileBufferTest, OverrideFolderIsTriedFirst )
{
    Write( "data-win32/x.bin", "plain" );
    Write( "data-win32/mods/x.bin", "override" );
    Write( "data-common/f.bin", "common" );
    Write( "data-common/mods/f.bin", "common override" );

    // The override folder is shared by all buffers, not set on one. The fixture clears it before
    // and after each test, so it does not leak into others.
    FileBuffer::SetOverrideFolder( "mods" );
    EXPECT_EQ( FileBuffer::GetOverrideFolder(), "mods" );
    FileBuffer buffer;
    // The folder goes in front of the name before mapping: "mods/x.bin" becomes
    // data-win32/mods/x.bin.
    ASSERT_EQ( buffer.load( "x.bin" ), 0 );
    EXPECT_EQ( Bytes( buffer ), "override" );
    ASSERT_EQ( buffer.load( "/datacom/f.bin" ), 0 ); // "/datacom/" stays in front of the folder
    EXPECT_EQ( Bytes( buffer ), "common override" );
    EXPECT_TRUE( buffer.is_blocking() );

    FileBuffer::SetOverrideFolder( "none" );
    ASSERT_EQ( buffer.load( "x.bin" ), 0 ); // falls back to the name itself
    EXPECT_EQ( Bytes( buffer ), "plain" );
}

// A gzip member header, deflate blocks stored as they are and the trailer take 18 bytes and 5 a
// block of at most 65535 bytes.
constexpr std::size_t kStoredBlock = 65535;
// Divides what is left after the 18 fixed bytes by a full block of 65540 bytes, rounding up. A
// length of 65558 fits one full block, and 65559 needs two. The length must be at least 23, the
// fixed bytes and one block header, or the unsigned arithmetic in these helpers wraps or no block
// is written.
std::size_t StoredBlocks( std::size_t length )
{
    return ( length - 18 + kStoredBlock + 5 - 1 ) / ( kStoredBlock + 5 );
}
// The zeros a stored gzip copy of length bytes holds.
std::size_t StoredLength( std::size_t length )
{
    return length - 18 - 5 * StoredBlocks( length );
}
// A gzip copy of zeros exactly length bytes long, its deflate blocks stored.
std::string StoredGzip( std::size_t length )
{
    const std::size_t blocks = StoredBlocks( length );
    std::size_t left = StoredLength( length );
    // The length is given because the header contains zeros.
    std::string gzip( "\x1f\x8b\x08\0\0\0\0\0\0\xff", 10 );
    gzip.reserve( length );
    for ( std::size_t block = 0; block < blocks; ++block )
    {
        // Holds back one byte for every block still to come, so that none is left empty. For a
        // length of 65559 there are 65531 zeros in two blocks: the first takes min(65535, 65531 -
        // 1) = 65530 and the second takes 1.
        const std::size_t size = std::min( kStoredBlock, left - ( blocks - block - 1 ) );
        gzip += char( block + 1 == blocks ? 1 : 0 ); // the last block is final
        // A stored deflate block gives its size and then the ones' complement of it, both low byte
        // first. A size of 1 is written as 01 00 FE FF.
        for ( const unsigned half : { unsigned( size ), unsigned( ~size & 0xffff ) } )
            gzip += { char( half & 0xff ), char( ( half >> 8 ) & 0xff ) };
        gzip.append( size, '\0' );
        left -= size;
    }
    // The checksum in the trailer covers the uncompressed data of all blocks together, so the
    // zeros are built once more in one piece.
    const std::string zeros( StoredLength( length ), '\0' );
    const uLong crc = crc32( 0, reinterpret_cast<const Bytef*>( zeros.data() ), uInt( zeros.size() ) );
    // The trailer is the CRC-32 followed by the uncompressed length, four bytes each, low byte
    // first.
    for ( const uLong word : { crc, uLong( zeros.size() ) } )
        for ( int shift = 0; shift < 32; shift += 8 )
            gzip += char( ( word >> shift ) & 0xff );
    return gzip;
}

// Sets up good, damaged and oversized ".gz" copies, with and without a plain file beside them,
// then loads them with the hook off, on and off again. A usable copy wins over the plain file; a
// refused one falls back to it or fails the load.
TEST_F( FileBufferTest, GzipCopyIsInflatedAndNeverReadRaw )
{
    Write( "data-win32/both.txt", "uncompressed" );
    WriteGzip( "data-win32/both.txt.gz", "from the gzip copy" );
    WriteGzip( "data-win32/gzonly.txt.gz", "only compressed" );
    Write( "data-win32/stray.txt", "real" );
    Write( "data-win32/stray.txt.gz", "not gzip data" );
    Write( "data-win32/lonely.txt.gz", "not gzip either" );
    // A valid copy serves as raw material for the damaged ones below.
    const std::string whole = Read( "data-win32/both.txt.gz" );
    Write( "data-win32/cut.txt", "whole" );
    // Dropping six bytes cuts into the eight-byte trailer, so the compressed data is complete but
    // the checksum is not.
    Write( "data-win32/cut.txt.gz", whole.substr( 0, whole.size() - 6 ) );
    std::string badCrc = whole;
    // The eighth byte from the end is the first of the stored CRC-32. Flipping one bit there
    // leaves the data intact and makes only the check fail.
    badCrc[badCrc.size() - 8] ^= 1;
    Write( "data-win32/crc.txt.gz", badCrc );
    Write( "data-win32/tail.txt", "plain tail" );
    Write( "data-win32/tail.txt.gz", whole + "junk" );
    Write( "data-common/empty.txt.gz", "" );
    // Copies past the limit: one inflating to a byte more, one longer itself (refused unread).
    Write( "data-win32/bomb.txt", "defused" );
    gzFile bomb = gzopen( "data-win32/bomb.txt.gz", "wb" );
    const std::string zeros( 1 << 20, '\0' );
    // The limit has to be a multiple of 1 MiB: left is unsigned and would wrap past zero instead
    // of ending the loop.
    for ( std::size_t left = framework::kMaxInflatedBytes; left > 0; left -= zeros.size() )
        gzwrite( bomb, zeros.data(), unsigned( zeros.size() ) );
    gzwrite( bomb, "!", 1 );
    gzclose( bomb );
    Write( "data-win32/huge.txt", "small" );
    // resize_file needs an existing file, so an empty one is made first.
    Write( "data-win32/huge.txt.gz", "" );
    std::filesystem::resize_file( "data-win32/huge.txt.gz", framework::kMaxInflatedBytes + 1 );

    FileBuffer buffer;
    // Without the hook ".gz" copies are not looked at.
    ASSERT_EQ( buffer.load( "both.txt" ), 0 );
    EXPECT_EQ( Bytes( buffer ), "uncompressed" );
    EXPECT_EQ( buffer.load( "gzonly.txt" ), -1 );

    // The hook is static like the override folder, so it also serves the new buffers made in the
    // loop.
    FileBuffer::EnableAutoGZip( &FileBuffer::default_gzip_loader );
    const struct
    {
        const char* name;
        int result;
        const char* want;
        const char* line; // on standard error
    } cases[] = {
        { "both.txt", 0, "from the gzip copy", "" },
        { "gzonly.txt", 0, "only compressed", "" },
        { "stray.txt", 0, "real",
          "data-win32/stray.txt.gz: gzip copy not used (not a gzip stream); reading data-win32/stray.txt "
          "instead\n" },
        { "cut.txt", 0, "whole",
          "data-win32/cut.txt.gz: gzip copy not used (truncated); reading data-win32/cut.txt instead\n" },
        { "tail.txt", 0, "plain tail",
          "data-win32/tail.txt.gz: gzip copy not used (bytes after the last gzip member); reading "
          "data-win32/tail.txt instead\n" },
        { "bomb.txt", 0, "defused",
          "data-win32/bomb.txt.gz: gzip copy not used (more than 64 MiB inflated); reading "
          "data-win32/bomb.txt instead\n" },
        { "huge.txt", 0, "small",
          "data-win32/huge.txt.gz: gzip copy not used (more than 64 MiB compressed); reading "
          "data-win32/huge.txt instead\n" },
        // Never the raw ".gz" bytes.
        { "lonely.txt", -1, "",
          "data-win32/lonely.txt.gz: gzip copy not used (not a gzip stream), and there is no "
          "data-win32/lonely.txt to read instead\n" },
        { "crc.txt", -1, "",
          "data-win32/crc.txt.gz: gzip copy not used (bad checksum), and there is no data-win32/crc.txt to "
          "read instead\n" },
        { "/datacom/empty.txt", -1, "",
          "data-common/empty.txt.gz: gzip copy not used (not a gzip stream), and there is no "
          "data-common/empty.txt to read instead\n" },
    };
    for ( const auto& c : cases )
    {
        // A new buffer per case, so that a failed load is seen to leave it empty and not holding
        // an earlier result.
        FileBuffer fresh;
        testing::internal::CaptureStderr();
        EXPECT_EQ( fresh.load( c.name ), c.result ) << c.name;
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.line ) << c.name;
        EXPECT_EQ( Bytes( fresh ), c.want ) << c.name;
        // A copy refused again, as a load asked for every frame is, is not told again.
        testing::internal::CaptureStderr();
        // This is another buffer, so the record of what was already reported cannot live in the
        // buffer itself.
        EXPECT_EQ( FileBuffer().load( c.name ), c.result ) << c.name;
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "" ) << c.name << " again";
    }
    // A copy of exactly the limit compressed is read.
    const std::string exact = StoredGzip( framework::kMaxInflatedBytes );
    // Checks the block arithmetic of the helper first; a copy one byte off would not test the
    // boundary.
    ASSERT_EQ( exact.size(), framework::kMaxInflatedBytes );
    Write( "data-win32/exact.bin.gz", exact );
    FileBuffer atLimit;
    testing::internal::CaptureStderr();
    EXPECT_EQ( atLimit.load( "exact.bin" ), 0 );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    // The block overhead makes the inflated size smaller than the compressed one, so this case
    // tests the limit on the compressed size and stays under the inflated one.
    EXPECT_EQ( atLimit.size(), StoredLength( framework::kMaxInflatedBytes ) );

    buffer.text();
    ASSERT_EQ( buffer.load( "gzonly.txt" ), 0 );
    EXPECT_EQ( Bytes( buffer ), std::string( "only compressed\0", 16 ) );

    FileBuffer::DisableAutoGZip();
    // With the hook gone, a file that exists only as a ".gz" copy is missing again.
    EXPECT_EQ( buffer.load( "gzonly.txt" ), -1 );
}

// What a failed load names is what is there now: a copy tried before and gone since is not named.
TEST_F( FileBufferTest, CopyGoneSinceItWasTriedIsNotNamed )
{
    FileBuffer::EnableAutoGZip( &FileBuffer::default_gzip_loader );
    Write( "data-win32/was_refused.txt.gz", "not gzip" );
    WriteGzip( "data-win32/was_used.txt.gz", "inflated" );
    // The plain file is empty on purpose: its copy makes the first load succeed, and once the copy
    // is gone the load fails on a file that does exist.
    Write( "data-win32/was_used.txt", "" );
    testing::internal::CaptureStderr(); // the refused copy's line
    EXPECT_EQ( FileBuffer().load( "was_refused.txt" ), -1 );
    testing::internal::GetCapturedStderr();
    EXPECT_EQ( FileBuffer().load( "was_used.txt" ), 0 );
    // Both copies were tried above, one refused and one used, so a result remembered from then
    // would now be out of date.
    std::filesystem::remove( "data-win32/was_refused.txt.gz" );
    std::filesystem::remove( "data-win32/was_used.txt.gz" );

    const struct
    {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        { "was_refused.txt", "data-win32/was_refused.txt", "data-win32/was_refused.txt is missing" },
        { "was_used.txt", "data-win32/was_used.txt", "data-win32/was_used.txt is damaged" }, // empty
    };
    for ( const auto& c : cases )
    {
        EXPECT_EQ( FileBuffer().load( c.name ), -1 ) << c.name;
        // Asked for by the mapped path with ".gz" added. It has to report no fault for the refused
        // copy too, although that one had a fault while it existed.
        EXPECT_EQ( FileBuffer::CopyFault( c.path + ".gz" ), std::nullopt ) << c.name;
        // The wording passed in is used for the file that is present; for the absent one the
        // reason says it is missing instead.
        EXPECT_EQ( framework::NotLoadedReason( c.path, "is damaged" ), c.reason ) << c.name;
    }
}

TEST_F( FileBufferTest, SavesBinaryAndText )
{
    FileBuffer buffer;
    // The bytes are filled in directly, so the save is tested without depending on a load.
    buffer.bytes().allocate( 3 );
    std::memcpy( buffer.bytes().data(), "a\0b", 3 );
    EXPECT_EQ( buffer.save( "/apphome/out.bin" ), 0 );
    // "/apphome/" maps to the data folder itself, so the file is found under its bare name.
    EXPECT_EQ( Read( "out.bin" ), std::string( "a\0b", 3 ) );

    // A text buffer writes its text, up to the terminator.
    buffer.text();
    buffer.bytes().allocate( 6 );
    std::memcpy( buffer.bytes().data(), "text\0x", 6 );
    EXPECT_EQ( buffer.save( "/apphome/out.txt" ), 0 );
    EXPECT_EQ( Read( "out.txt" ), "text" );

    EXPECT_EQ( buffer.save( "" ), -1 );
    // Saving does not create missing folders; the open fails and so does the save.
    EXPECT_EQ( buffer.save( "/apphome/no/such/folder/out.txt" ), -1 );

    // Saved and loaded back through the same name.
    buffer.binary();
    ASSERT_EQ( buffer.save( "/apphome/round.bin" ), 0 );
    FileBuffer loaded;
    ASSERT_EQ( loaded.load( "/apphome/round.bin" ), 0 );
    EXPECT_EQ( Bytes( loaded ), std::string( "text\0x", 6 ) );
}

} // namespace
