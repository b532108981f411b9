// Memory streams: seek limits, short reads, refused writes, growth and in-place patching.

#include <cstring>

#include <gtest/gtest.h>

#include "script/gmCrc32String.h"
#include "script/gmStreamBuffer.h"

namespace
{

TEST( gmStreamBuffer, StaticStreamReadsAndRefusesWrites )
{
    const char block[] = "abcdef";
    gmStreamBufferStatic stream( block, 6 );
    char out[8] = {};
    EXPECT_EQ( stream.Read( out, 4 ), 4 );
    EXPECT_EQ( std::memcmp( out, "abcd", 4 ), 0 );
    EXPECT_EQ( stream.GetStatus(), 0 );
    EXPECT_EQ( stream.Read( out, 4 ), 2 ); // short read latches its bit
    EXPECT_EQ( stream.GetStatus(), gmStream::STATUS_SHORT_READ );
    EXPECT_EQ( stream.Seek( 6 ), 6 ); // the exact size is a valid position
    EXPECT_EQ( stream.Read( out, 1 ), 0 );
    EXPECT_EQ( stream.Seek( 7 ), -1 );
    EXPECT_EQ( stream.Seek( -1 ), -1 );
    EXPECT_EQ( stream.Tell(), 6 );
    EXPECT_EQ( stream.Write( "x", 1 ), 0 );
    EXPECT_NE( stream.GetStatus() & gmStream::STATUS_WRITE_FAILED, 0 );
}

TEST( gmStreamBuffer, DynamicStreamGrowsAndPatchesInPlace )
{
    gmStreamBufferDynamic stream;
    EXPECT_EQ( stream.Write( "0123456789", 10 ), 10 );
    EXPECT_EQ( stream.Seek( 2 ), 10 ); // returns the previous position
    EXPECT_EQ( stream.Write( "ab", 2 ), 2 );
    EXPECT_EQ( stream.GetSize(), 10 ); // overwriting inside keeps the size
    EXPECT_EQ( std::memcmp( stream.GetData(), "01ab456789", 10 ), 0 );
    stream.Seek( 10 );
    for ( int i = 0; i < 1000; ++i )
    {
        stream.Write( "z", 1 );
    }
    EXPECT_EQ( stream.GetSize(), 1010 );
    stream.Reset();
    EXPECT_EQ( stream.GetSize(), 0 );
    EXPECT_EQ( stream.Seek( 1 ), -1 );
}

TEST( gmCrc32String, StandardChecksum )
{
    EXPECT_EQ( gmCrc32String( "" ), 0u );
    EXPECT_EQ( gmCrc32String( "123456789" ), 0xCBF43926u );
}

} // namespace
