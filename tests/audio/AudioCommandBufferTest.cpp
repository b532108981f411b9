/*
 * Writes words, pointers and floats into a command buffer and reads them back in the order they
 * went in. The reader has to repeat the writer's steps, padding included, or it loses its place.
 * The tests pin down how capacity grows, what a failed growth leaves behind and where aligned data
 * lands.
 */
#include "audio/AudioCommandBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace kel
{
namespace
{

TEST( AudioCommandBufferTest, GrowsInBlocksKeepingASpareWordAndAlignment )
{
    AudioCommandBuffer_c buffer;
    for ( u32 i = 0; i < 300; ++i )
    {
        buffer.PushWord( i );
        EXPECT_EQ( buffer.GetCapacity() % AudioCommandBuffer_c::kDefaultBlockSize, 0u );
        EXPECT_GT( buffer.GetCapacity(), buffer.GetLength() );
        EXPECT_EQ( reinterpret_cast<std::uintptr_t>( buffer.GetWords() ) % 16, 0u );
    }
    // Capacity stays above the length, so 300 words need room for at least 301, which whole blocks
    // bring to 384.
    EXPECT_EQ( buffer.GetCapacity(), 384u );
    for ( u32 i = 0; i < 300; ++i )
        ASSERT_EQ( buffer.ReadWord(), i );
    EXPECT_TRUE( buffer.AtEnd() );

    buffer.Reset();
    EXPECT_EQ( buffer.GetLength(), 0u );
    EXPECT_EQ( buffer.GetCapacity(), 384u );
    buffer.Reserve( 1000 ); // a request larger than a block rounds up to whole blocks
    EXPECT_EQ( buffer.GetCapacity(), 384u + 1024u );
}

// Room whose bytes the allocator cannot count fails as an allocation does, before any block
// is taken; the buffer keeps its words.
TEST( AudioCommandBufferTest, GrowthPastTheAllocatorsLimitFailsAndKeepsTheBuffer )
{
    AudioCommandBuffer_c buffer;
    buffer.PushWord( 42 );
    const u32 capacity = buffer.GetCapacity();
    // 2^30 words of four bytes are 2^32 bytes, one more than a 32-bit count can hold. UINT32_MAX
    // would also wrap when rounded up to a block.
    EXPECT_THROW( buffer.Reserve( 1u << 30 ), std::bad_alloc );
    EXPECT_THROW( buffer.Reserve( UINT32_MAX ), std::bad_alloc );
    EXPECT_EQ( buffer.GetCapacity(), capacity );
    EXPECT_EQ( buffer.GetLength(), 1u );
    EXPECT_EQ( buffer.ReadWord(), 42u );
}

TEST( AudioCommandBufferTest, PointersTakeTwoWordsAndAlignmentIsFromTheBufferStart )
{
    int object = 0;
    // From start 5 the length is 7 and Align adds one word; from 6 it is 8 and nothing is added;
    // from 7 it is 9 and the float lands at word 16.
    for ( u32 start = 0; start < 8; ++start )
    {
        AudioCommandBuffer_c buffer;
        for ( u32 i = 0; i < start; ++i )
            buffer.PushWord( 7 );
        buffer.PushPointer( &object );
        EXPECT_EQ( buffer.GetLength(), start + 2 );
        buffer.Align( 8 );
        EXPECT_EQ( buffer.GetLength() % 8, 0u );
        buffer.PushFloat( 2.5f );

        for ( u32 i = 0; i < start; ++i )
            buffer.ReadWord();
        EXPECT_EQ( buffer.ReadPointer(), &object );
        buffer.SkipToAlignment( 8 );
        EXPECT_EQ( buffer.ReadFloat(), 2.5f );
        EXPECT_TRUE( buffer.AtEnd() );
        EXPECT_EQ( buffer.ReadWord(), 0u ); // past the end
    }
}

} // namespace
} // namespace kel
