// The machine's size-class allocator: every class and the large blocks hand out separate, aligned
// memory counted as asked, freed memory is reused by its class, and a reset keeps the class
// storage while it frees the large blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "script/gmMemFixedSet.h"

namespace
{
// Each class's bounds, requests just above them and large ones.
const int s_sizes[] = { 0,    1,    8,    9,    20,   21,   512,   513,   640,   641,   896,   1024,  1025,
                        2047, 3000, 4096, 5121, 8192, 8193, 12000, 14336, 16383, 16384, 16385, 100000 };

// The cast wraps at 256. Because 31 is odd, no two of the 75 blocks in the test below get the same
// value at the same offset, so a block overwritten by another one at that offset shows up.
unsigned char Pattern( int block, int byte )
{
    return static_cast<unsigned char>( block * 31 + byte * 7 + 1 );
}
} // namespace

TEST( gmMemFixedSet, EveryClassHandsOutSeparateCountedMemory )
{
    gmMemFixedSet memory;
    std::vector<unsigned char*> blocks;
    int counted = 0;
    // Three rounds with nothing freed in between, so each size is handed out again while its
    // earlier blocks are still in use.
    for ( int round = 0; round < 3; ++round )
    {
        for ( int size : s_sizes )
        {
            int block = int( blocks.size() );
            unsigned char* bytes = static_cast<unsigned char*>( memory.Alloc( size ) );
            ASSERT_NE( bytes, nullptr );
            EXPECT_EQ( reinterpret_cast<std::uintptr_t>( bytes ) % 8, 0u ) << size;
            for ( int byte = 0; byte < size; ++byte )
            {
                bytes[byte] = Pattern( block, byte );
            }
            blocks.push_back( bytes );
            counted += gmMemFixedSet::CountedBytes( size );
            EXPECT_EQ( memory.GetMemUsed(), counted );
        }
    }
    const int sizeCount = int( sizeof( s_sizes ) / sizeof( s_sizes[0] ) );
    for ( int block = 0; block < int( blocks.size() ); ++block )
    {
        // Blocks were pushed in the order of s_sizes, 25 to a round, so the remainder finds the
        // size: block 27 is s_sizes[2], 8 bytes. The check waits until every block is written, as
        // a later block could damage an earlier one.
        int size = s_sizes[block % sizeCount];
        for ( int byte = 0; byte < size; ++byte )
        {
            ASSERT_EQ( blocks[size_t( block )][byte], Pattern( block, byte ) ) << size;
        }
    }
    for ( unsigned char* bytes : blocks )
    {
        memory.Free( bytes );
    }
    EXPECT_EQ( memory.GetMemUsed(), 0 );
    // Freeing null must be accepted.
    memory.Free( nullptr );
}

TEST( gmMemFixedSet, CountedBytesAreTheSmallClassOrTheRequest )
{
    // Zero and negative requests count as the smallest class, 8 bytes. Up to 512 the class size
    // counts, so 100 gives 128; from 513 on the request itself does.
    const int cases[][2] = { { -4, 8 },    { 0, 8 },       { 8, 8 },        { 9, 16 },
                             { 17, 20 },   { 21, 24 },     { 100, 128 },    { 512, 512 },
                             { 513, 513 }, { 4000, 4000 }, { 16385, 16385 } };
    for ( const auto& entry : cases )
    {
        EXPECT_EQ( gmMemFixedSet::CountedBytes( entry[0] ), entry[1] ) << entry[0];
    }
}

TEST( gmMemFixedSet, ResizingAcrossClassesKeepsTheBytesAndZeroesTheRest )
{
    gmMemFixedSet memory;
    const int sizes[] = { 24, 600, 5000, 16384, 40000, 3000, 100 };
    int size = 8;
    unsigned char* bytes = static_cast<unsigned char*>( memory.AllocCountedZeroed( size, 8 ) );
    std::memset( bytes, 0xab, size_t( size ) );
    for ( int next : sizes )
    {
        // Growing from 8 to 24 keeps 8 bytes and expects 16 zeroed ones; shrinking from 40000 to
        // 3000 keeps 3000 and has nothing to zero.
        int kept = size < next ? size : next;
        bytes = static_cast<unsigned char*>( memory.ReallocCountedZeroed( bytes, kept, next, next ) );
        // The count is the figure passed in, so the last step counts 100 and not the 128 that
        // CountedBytes gives for it.
        EXPECT_EQ( memory.GetMemUsed(), next );
        for ( int byte = 0; byte < next; ++byte )
        {
            ASSERT_EQ( bytes[byte], byte < kept ? 0xab : 0 ) << next << " byte " << byte;
        }
        // Fills the new bytes as well, so that in the next step every kept byte is 0xab and a zero
        // can only be a newly added one.
        std::memset( bytes, 0xab, size_t( next ) );
        size = next;
    }
    memory.Free( bytes );
    EXPECT_EQ( memory.GetMemUsed(), 0 );
}

#if !defined( LANTERN_SANITIZED )
TEST( gmMemFixedSet, FreedMemoryIsReusedAndResetKeepsTheClassStorage )
{
    gmMemFixedSet memory;
    for ( int size : s_sizes )
    {
        void* first = memory.Alloc( size );
        if ( size <= gmMemFixedSet::LARGEST_CLASS )
        {
            memory.Free( first );
            EXPECT_EQ( memory.Alloc( size ), first ) << size;
        }
    }
    // Taken with one block of each size in use, the same state the loop after the reset brings
    // back.
    unsigned int held = memory.GetSystemMemUsed();
    memory.Reset();
    EXPECT_EQ( memory.GetMemUsed(), 0 );
    // The large blocks (one of 16385 bytes, one of 100000) are freed; the class blocks stay.
    EXPECT_EQ( memory.GetSystemMemUsed(), held - 16385 - 100000 );
    for ( int size : s_sizes )
    {
        std::memset( memory.Alloc( size ), 0x5a, size_t( size ) );
    }
    // The classes were served from the storage they kept, and the two large blocks were allocated
    // anew, so the total is the same again.
    EXPECT_EQ( memory.GetSystemMemUsed(), held );
    memory.ResetAndFreeMemory();
    EXPECT_EQ( memory.GetSystemMemUsed(), 0u );
}
#endif
