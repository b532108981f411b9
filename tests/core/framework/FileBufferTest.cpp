// common::FileBuffer: whole-file loads with the override folder and ".gz" copies, and saves.

#include "FileFixture.h"

#include "core/framework/DataPath.h"
#include "core/framework/GzipInflate.h"

#include <cstring>
#include <vector>

namespace
{

using common::FileBuffer;
using FileBufferTest = DataFolderTest;

std::string Bytes( const FileBuffer& buffer )
{
    return std::string( reinterpret_cast<const char*>( buffer.data() ), buffer.size() );
}

TEST_F( FileBufferTest, LoadsBinaryAndTextAndRefusesEmptyOrMissingFiles )
{
    Write( "data-win32/a.bin", std::string( "a\0b", 3 ) );
    Write( "data-win32/empty.bin", "" );

    FileBuffer buffer;
    ASSERT_EQ( buffer.load( "a.bin" ), 0 );
    EXPECT_EQ( Bytes( buffer ), std::string( "a\0b", 3 ) );

    buffer.text();
    ASSERT_EQ( buffer.load( "/dataplat/a.bin" ), 0 );
    EXPECT_EQ( Bytes( buffer ), std::string( "a\0b\0", 4 ) ); // text gets a terminating zero

    EXPECT_EQ( buffer.load( "" ), -1 );
    EXPECT_EQ( buffer.load( "empty.bin" ), -1 );
    EXPECT_EQ( buffer.load( "missing.bin" ), -1 );

    EXPECT_TRUE( FileBuffer::file_exists( "a.bin" ) );
    EXPECT_FALSE( FileBuffer::file_exists( "missing.bin" ) );
    Write( "data-win32/only.bin.gz", "x" );
    EXPECT_TRUE( FileBuffer::file_exists( "only.bin" ) ); // the ".gz" copy counts
}

TEST_F( FileBufferTest, OverrideFolderIsTriedFirst )
{
    Write( "data-win32/x.bin", "plain" );
    Write( "data-win32/mods/x.bin", "override" );
    Write( "data-common/f.bin", "common" );
    Write( "data-common/mods/f.bin", "common override" );

    FileBuffer::SetOverrideFolder( "mods" );
    EXPECT_EQ( FileBuffer::GetOverrideFolder(), "mods" );
    FileBuffer buffer;
    ASSERT_EQ( buffer.load( "x.bin" ), 0 );
    EXPECT_EQ( Bytes( buffer ), "override" );
    ASSERT_EQ( buffer.load( "/datacom/f.bin" ), 0 ); // "/datacom/" stays in front of the folder
    EXPECT_EQ( Bytes( buffer ), "common override" );
    EXPECT_TRUE( buffer.is_blocking() );

    FileBuffer::SetOverrideFolder( "none" );
    ASSERT_EQ( buffer.load( "x.bin" ), 0 ); // falls back to the name itself
    EXPECT_EQ( Bytes( buffer ), "plain" );
}

TEST_F( FileBufferTest, GzipCopyIsInflatedAndNeverReadRaw )
{
    Write( "data-win32/both.txt", "uncompressed" );
    WriteGzip( "data-win32/both.txt.gz", "from the gzip copy" );
    WriteGzip( "data-win32/gzonly.txt.gz", "only compressed" );
    Write( "data-win32/stray.txt", "real" );
    Write( "data-win32/stray.txt.gz", "not gzip data" );
    Write( "data-win32/lonely.txt.gz", "not gzip either" );
    std::string cut = Read( "data-win32/both.txt.gz" );
    Write( "data-win32/cut.txt", "whole" );
    Write( "data-win32/cut.txt.gz", cut.substr( 0, cut.size() - 6 ) );

    FileBuffer buffer;
    // Without the hook ".gz" copies are not looked at.
    ASSERT_EQ( buffer.load( "both.txt" ), 0 );
    EXPECT_EQ( Bytes( buffer ), "uncompressed" );
    EXPECT_EQ( buffer.load( "gzonly.txt" ), -1 );

    FileBuffer::EnableAutoGZip( &FileBuffer::default_gzip_loader );
    const struct
    {
        const char* name;
        int result;
        const char* want;
    } cases[] = {
        { "both.txt", 0, "from the gzip copy" },
        { "gzonly.txt", 0, "only compressed" },
        { "stray.txt", 0, "real" }, // a ".gz" that is not gzip: the file itself
        { "cut.txt", 0, "whole" },  // truncated gzip: the file itself
        { "lonely.txt", -1, "" },   // never the raw ".gz" bytes
    };
    for ( const auto& c : cases )
    {
        FileBuffer fresh;
        EXPECT_EQ( fresh.load( c.name ), c.result ) << c.name;
        EXPECT_EQ( Bytes( fresh ), c.want ) << c.name;
    }
    buffer.text();
    ASSERT_EQ( buffer.load( "gzonly.txt" ), 0 );
    EXPECT_EQ( Bytes( buffer ), std::string( "only compressed\0", 16 ) );

    FileBuffer::DisableAutoGZip();
    EXPECT_EQ( buffer.load( "gzonly.txt" ), -1 );
}

TEST_F( FileBufferTest, SavesBinaryAndText )
{
    FileBuffer buffer;
    buffer.bytes().allocate( 3 );
    std::memcpy( buffer.bytes().data(), "a\0b", 3 );
    EXPECT_EQ( buffer.save( "/apphome/out.bin" ), 0 );
    EXPECT_EQ( Read( "out.bin" ), std::string( "a\0b", 3 ) );

    // A text buffer writes its text, up to the terminator.
    buffer.text();
    buffer.bytes().allocate( 6 );
    std::memcpy( buffer.bytes().data(), "text\0x", 6 );
    EXPECT_EQ( buffer.save( "/apphome/out.txt" ), 0 );
    EXPECT_EQ( Read( "out.txt" ), "text" );

    EXPECT_EQ( buffer.save( "" ), -1 );
    EXPECT_EQ( buffer.save( "/apphome/no/such/folder/out.txt" ), -1 );

    // Saved and loaded back through the same name.
    buffer.binary();
    ASSERT_EQ( buffer.save( "/apphome/round.bin" ), 0 );
    FileBuffer loaded;
    ASSERT_EQ( loaded.load( "/apphome/round.bin" ), 0 );
    EXPECT_EQ( Bytes( loaded ), std::string( "text\0x", 6 ) );
}

TEST( GzipInflate, AcceptsWholeImagesOnly )
{
    auto compress = []( const std::string& text )
    {
        z_stream stream = {};
        EXPECT_EQ( deflateInit2( &stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY ), Z_OK );
        std::string out( deflateBound( &stream, uLong( text.size() ) ) + 32, '\0' );
        stream.next_in = reinterpret_cast<Bytef*>( const_cast<char*>( text.data() ) );
        stream.avail_in = uInt( text.size() );
        stream.next_out = reinterpret_cast<Bytef*>( out.data() );
        stream.avail_out = uInt( out.size() );
        EXPECT_EQ( deflate( &stream, Z_FINISH ), Z_STREAM_END );
        out.resize( stream.total_out );
        deflateEnd( &stream );
        return out;
    };
    auto expand = []( const std::string& image, std::string& text )
    {
        std::vector<unsigned char> out;
        const bool ok = framework::InflateGzip( reinterpret_cast<const unsigned char*>( image.data() ),
                                                image.size(), out );
        text.assign( out.begin(), out.end() );
        return ok;
    };

    // Larger than the first output block, so the output grows.
    std::string big;
    for ( int i = 0; i < 40000; ++i )
        big += std::to_string( i * 7919 % 1000 );
    const std::string one = compress( big );
    const std::string two = compress( "second member" );
    std::string text;
    ASSERT_TRUE( expand( one, text ) );
    EXPECT_EQ( text, big );
    ASSERT_TRUE( expand( one + two, text ) );
    EXPECT_EQ( text, big + "second member" );
    ASSERT_TRUE( expand( compress( "" ), text ) );
    EXPECT_EQ( text, "" );

    EXPECT_FALSE( expand( one.substr( 0, one.size() - 1 ), text ) ); // trailer cut
    EXPECT_FALSE( expand( one.substr( 0, one.size() / 2 ), text ) ); // data cut
    EXPECT_FALSE( expand( one + "junk", text ) );
    std::string damaged = two;
    damaged[damaged.size() - 5] ^= 1; // checksum
    EXPECT_FALSE( expand( damaged, text ) );
    EXPECT_FALSE( expand( "", text ) );
}

} // namespace
