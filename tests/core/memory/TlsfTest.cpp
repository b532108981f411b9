/*
 * Tests the TLSF allocator through its raw tlsf_ functions and through TlsfHeap_c. A pool keeps
 * its bookkeeping inside the memory it is given, and the address of that memory doubles as the
 * pool handle, so a heap object and the raw functions can work on the same pool. Each test built
 * on TestPool_s gives back everything it took and ends in ExpectPristine, which fails if a block
 * leaked or free neighbours were not merged. In between, tlsf_check_heap returning 0 shows that
 * the pool's structure is still consistent.
 */
#include "core/memory/Tlsf.h"
#include "core/memory/TlsfHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace kel;

namespace
{

// A pool over memory of its own from the C library heap.
struct TestPool_s
{
    // When creation fails, pool is null and initialFree stays 0, so a test that expects a pool has
    // to check for it.
    explicit TestPool_s( size_t bytes )
        : memory( malloc( bytes ), &free ), pool( tlsf_create( memory.get(), bytes ) ), initialFree( 0 )
    {
        if ( pool != nullptr )
            initialFree = tlsf_bytes_free( pool );
    }
    // Must stay declared before pool: members are initialised in declaration order, and pool is
    // created from this memory. The pool needs no teardown of its own, as it vanishes with the
    // memory.
    std::unique_ptr<void, decltype( &free )> memory;
    tlsf_t pool;
    size_t initialFree; // free bytes right after creation
};

// One block as reported by the heap walk, free blocks included; size leaves out the size word.
struct WalkedBlock_s
{
    void* data;
    size_t size;
    bool used;
};

// Collects the blocks in the order the walk visits them. The callback captures nothing, so the
// vector reaches it through the walk's user pointer.
std::vector<WalkedBlock_s> Walk( tlsf_t pool )
{
    std::vector<WalkedBlock_s> blocks;
    tlsf_walk_heap(
        pool,
        []( void* data, size_t size, bool used, void* user ) {
            static_cast<std::vector<WalkedBlock_s>*>( user )->push_back( { data, size, used } );
        },
        &blocks );
    return blocks;
}

// All memory back in one free block holding every usable byte.
void ExpectPristine( const TestPool_s& test )
{
    EXPECT_EQ( tlsf_check_heap( test.pool ), 0 );
    // A missed merge shows up here as well as in the walk: each extra block costs a 4-byte size
    // word, so the count would fall short.
    EXPECT_EQ( tlsf_bytes_free( test.pool ), test.initialFree );
    std::vector<WalkedBlock_s> blocks = Walk( test.pool );
    // A failed ASSERT leaves only this helper, not the calling test; it keeps blocks[0] from being
    // read when the walk found nothing.
    ASSERT_EQ( blocks.size(), 1u );
    EXPECT_FALSE( blocks[0].used );
    EXPECT_EQ( blocks[0].size, test.initialFree );
}

bool IsAligned( const void* data, size_t alignment )
{
    return reinterpret_cast<uintptr_t>( data ) % alignment == 0;
}

} // namespace

TEST( Tlsf, FullSizeHeapFigures )
{
    EXPECT_EQ( tlsf_overhead(), 3200u );
    TestPool_s test( 0x18000000 );
    ASSERT_NE( test.pool, nullptr );
    // 0x18000000 is 402653184 bytes; less the overhead of 3200 that leaves 402649984.
    EXPECT_EQ( test.initialFree, 402649984u );
    ExpectPristine( test );
}

TEST( Tlsf, CreationNeedsAlignedMemoryOfUsableSize )
{
    // Words rather than bytes give the 4-byte alignment that creation needs, and adding 2 to the
    // address below breaks it on purpose.
    std::vector<uint32_t> memory( 2048 );
    char* bytes = reinterpret_cast<char*>( memory.data() );
    EXPECT_EQ( tlsf_create( nullptr, 8192 ), nullptr );
    EXPECT_EQ( tlsf_create( bytes + 2, 4096 ), nullptr );          // not 4-byte aligned
    EXPECT_EQ( tlsf_create( bytes, 3200 + 8 ), nullptr );          // 8 usable bytes: below a block
    EXPECT_EQ( tlsf_create( bytes, size_t( 1 ) << 31 ), nullptr ); // more than the levels cover
    tlsf_t smallest = tlsf_create( bytes, 3200 + 12 + 3 );         // rounds down to one 12-byte block
    ASSERT_NE( smallest, nullptr );
    EXPECT_EQ( tlsf_bytes_free( smallest ), 12u );
    // The request takes the whole block. Nothing is left to split off, so the free count drops to
    // exactly zero.
    EXPECT_NE( tlsf_malloc( smallest, 12 ), nullptr );
    EXPECT_EQ( tlsf_bytes_free( smallest ), 0u );
    EXPECT_EQ( tlsf_check_heap( smallest ), 0 );
}

TEST( Tlsf, UsedBlocksCostTheirSizeWord )
{
    TestPool_s test( 1 << 16 );
    char* first = static_cast<char*>( tlsf_malloc( test.pool, 1 ) );
    char* second = static_cast<char*>( tlsf_malloc( test.pool, 21 ) );
    char* third = static_cast<char*>( tlsf_malloc( test.pool, 12 ) );
    EXPECT_EQ( tlsf_block_size( first ), 12u );  // the smallest block
    EXPECT_EQ( tlsf_block_size( second ), 24u ); // rounded up to 4
    // Neighbouring blocks lie one size word apart, so the distance between data pointers is the
    // block size plus 4.
    EXPECT_EQ( second - first, 12 + 4 );
    EXPECT_EQ( third - second, 24 + 4 );
    // The three blocks take 16 + 28 + 16 = 60 bytes.
    EXPECT_EQ( tlsf_bytes_free( test.pool ), test.initialFree - ( 12 + 4 ) - ( 24 + 4 ) - ( 12 + 4 ) );
    EXPECT_EQ( tlsf_block_size( nullptr ), 0u );
    // The order covers the merge cases: second has used neighbours and stays alone, first joins
    // the free block after it, and third joins free blocks on both sides.
    tlsf_free( test.pool, second );
    tlsf_free( test.pool, first );
    tlsf_free( test.pool, third );
    ExpectPristine( test );
}

TEST( Tlsf, HeapAllocIsSixteenAlignedInATwelveByteBlock )
{
    std::vector<uint32_t> memory( 4096 );
    TlsfHeap_c heap( memory.data(), memory.size() * 4 );
    ASSERT_TRUE( heap.HasPool() );
    EXPECT_EQ( heap.GetBaseAddress(), memory.data() );
    EXPECT_EQ( heap.GetSizeBytes(), memory.size() * 4 );
    u64 initialFree = heap.GetFreeBytes();
    for ( int i = 0; i < 3; ++i )
    {
        void* block = heap.Alloc( 1 );
        ASSERT_NE( block, nullptr );
        EXPECT_TRUE( IsAligned( block, 16 ) );
        // A 12-byte block and its 4-byte size word span 16 bytes, so such blocks can be packed one
        // after another and all stay 16-aligned without padding.
        EXPECT_EQ( tlsf_block_size( block ), 12u );
        EXPECT_EQ( heap.GetBlockSize( block ), 16u );
    }
    EXPECT_EQ( tlsf_check_heap( memory.data() ), 0 );
    EXPECT_LT( heap.GetFreeBytes(), initialFree );
}

TEST( Tlsf, AlignedBlockReturnsItsGapToTheFreeLists )
{
    TestPool_s test( 1 << 16 );
    // This sets up a fresh pool over the same memory, replacing the one TestPool_s made. Address
    // and size are equal, so test.pool and test.initialFree still hold for the check at the end.
    TlsfHeap_c heap( test.memory.get(), 1 << 16 );
    void* block = heap.AllocAligned( 100, 64 );
    ASSERT_NE( block, nullptr );
    EXPECT_TRUE( IsAligned( block, 64 ) );
    EXPECT_EQ( tlsf_check_heap( test.memory.get() ), 0 );
    // Free gap block, the used block, the free tail.
    std::vector<WalkedBlock_s> blocks = Walk( test.memory.get() );
    ASSERT_EQ( blocks.size(), 3u );
    EXPECT_FALSE( blocks[0].used );
    EXPECT_EQ( blocks[1].data, block );
    EXPECT_FALSE( blocks[2].used );
    // Only the block and the two split-off size words are missing from the free count.
    EXPECT_EQ( heap.GetFreeBytes(), test.initialFree - heap.GetBlockSize( block ) - 4 );
    // Freeing joins the block with the gap before it and the tail after it, which gives both size
    // words back.
    heap.Free( block );
    ExpectPristine( test );
}

TEST( Tlsf, AlignmentsAcrossTheRange )
{
    TestPool_s test( 1 << 20 );
    // The blocks stay live until the end, so later requests have to work around the used blocks
    // and gaps left by earlier ones.
    std::vector<void*> blocks;
    for ( size_t alignment = 1; alignment <= 65536; alignment *= 2 )
        for ( size_t size : { 1, 13, 100, 5000 } )
        {
            void* block = tlsf_memalign( test.pool, alignment, size );
            ASSERT_NE( block, nullptr ) << alignment << " " << size;
            // Block addresses are multiples of 4 at least, so requests for alignment 1 or 2 are
            // held to 4.
            EXPECT_TRUE( IsAligned( block, alignment < 4 ? 4 : alignment ) ) << alignment;
            EXPECT_GE( tlsf_block_size( block ), size );
            // Writing every requested byte before the check means that a block shorter than
            // promised would damage its neighbour's size word and be noticed.
            memset( block, 0xab, size );
            ASSERT_EQ( tlsf_check_heap( test.pool ), 0 ) << alignment << " " << size;
            blocks.push_back( block );
        }
    for ( void* block : blocks )
        tlsf_free( test.pool, block );
    ExpectPristine( test );
}

TEST( Tlsf, RefusedRequestsLeaveTheHeapAlone )
{
    TestPool_s test( 1 << 16 );
    // A live block gives the failing reallocations something to leave untouched; its size and the
    // free count are compared afterwards.
    void* kept = tlsf_malloc( test.pool, 40 );
    size_t freeBefore = tlsf_bytes_free( test.pool );
    // The first size refused outright. One byte less passes the limit and fails only because the
    // pool has no such block.
    constexpr size_t kTooLarge = size_t( 1 ) << 30;
    EXPECT_EQ( tlsf_malloc( test.pool, 0 ), nullptr );
    EXPECT_EQ( tlsf_malloc( test.pool, kTooLarge ), nullptr );
    EXPECT_EQ( tlsf_malloc( test.pool, kTooLarge - 1 ), nullptr ); // allowed, but no block is that large
    EXPECT_EQ( tlsf_malloc( test.pool, 1 << 17 ), nullptr );
    EXPECT_EQ( tlsf_memalign( test.pool, 64, 0 ), nullptr );
    EXPECT_EQ( tlsf_memalign( test.pool, 64, kTooLarge ), nullptr );
    EXPECT_EQ( tlsf_memalign( test.pool, 24, 16 ), nullptr ); // not a power of two
    EXPECT_EQ( tlsf_memalign( test.pool, kTooLarge, 16 ), nullptr );
    EXPECT_EQ( tlsf_realloc( test.pool, kept, kTooLarge ), nullptr );
    EXPECT_EQ( tlsf_realloc( test.pool, kept, 1 << 17 ), nullptr );
    EXPECT_EQ( tlsf_block_size( kept ), 40u );
    EXPECT_EQ( tlsf_bytes_free( test.pool ), freeBefore );
    EXPECT_EQ( tlsf_check_heap( test.pool ), 0 );
    tlsf_free( test.pool, nullptr );
    // Null means success here, unlike in the refusals above: resizing to zero frees the block, the
    // only one still held, so the pool must be whole again.
    EXPECT_EQ( tlsf_realloc( test.pool, kept, 0 ), nullptr ); // frees
    ExpectPristine( test );
}

TEST( Tlsf, ReallocGrowsInPlaceOrMovesWithItsData )
{
    TestPool_s test( 1 << 16 );
    char* block = static_cast<char*>( tlsf_realloc( test.pool, nullptr, 64 ) );
    char* after = static_cast<char*>( tlsf_malloc( test.pool, 64 ) );
    // Keeps after from bordering on the free tail, so that its room to grow depends on what is
    // freed later.
    char* fence = static_cast<char*>( tlsf_malloc( test.pool, 16 ) );
    ASSERT_TRUE( block && after && fence );
    EXPECT_TRUE( IsAligned( block, 16 ) );
    for ( int i = 0; i < 64; ++i )
        block[i] = char( i );

    // The successor is used: growing must move, keeping the data and the heap's alignment.
    char* moved = static_cast<char*>( tlsf_realloc( test.pool, block, 100 ) );
    // The new block has to be obtained before the old one is released, so the old 64 bytes cannot
    // be part of it.
    ASSERT_NE( moved, block );
    EXPECT_TRUE( IsAligned( moved, 16 ) );
    for ( int i = 0; i < 64; ++i )
        ASSERT_EQ( moved[i], char( i ) );
    EXPECT_EQ( tlsf_check_heap( test.pool ), 0 );

    // Once the successor is free the block grows over it in place.
    tlsf_free( test.pool, fence );
    // Freeing fence alone would not do: 64 + 4 + 16 = 84 bytes is short of the 120 asked for next.
    // With moved gone too, the space behind after becomes one large free block.
    tlsf_free( test.pool, moved );
    EXPECT_EQ( tlsf_realloc( test.pool, after, 120 ), after );
    EXPECT_GE( tlsf_block_size( after ), 120u );
    EXPECT_EQ( tlsf_check_heap( test.pool ), 0 );

    // Shrinking stays in place and lists the tail.
    size_t freeBefore = tlsf_bytes_free( test.pool );
    EXPECT_EQ( tlsf_realloc( test.pool, after, 20 ), after );
    EXPECT_EQ( tlsf_block_size( after ), 20u );
    EXPECT_GT( tlsf_bytes_free( test.pool ), freeBefore );
    EXPECT_EQ( tlsf_check_heap( test.pool ), 0 );
    tlsf_free( test.pool, after );
    ExpectPristine( test );
}

TEST( Tlsf, ExhaustedHeapFailsWithNullAndStaysIntact )
{
    TestPool_s test( 64 * 1024 );
    std::vector<char*> blocks;
    // Each block takes 1004 bytes of the 65536 - 3200 = 62336 available, so at most 62 fit and the
    // loop ends on the first null.
    while ( char* block = static_cast<char*>( tlsf_malloc( test.pool, 1000 ) ) )
    {
        // The fill is the block's index, which stays below 128 here, so each block has a byte of
        // its own that fits in a char.
        memset( block, int( blocks.size() ), 1000 );
        blocks.push_back( block );
    }
    EXPECT_GE( blocks.size(), 55u );
    EXPECT_EQ( tlsf_check_heap( test.pool ), 0 );
    // The next block is in use and no free block holds 4000 bytes, so the call fails and blocks[0]
    // keeps its contents, as the loop below confirms.
    EXPECT_EQ( tlsf_realloc( test.pool, blocks[0], 4000 ), nullptr ); // cannot move either
    EXPECT_EQ( tlsf_memalign( test.pool, 256, 1000 ), nullptr );
    // What is left still serves a small request.
    EXPECT_LT( tlsf_bytes_free( test.pool ), 1000u + 4 );
    void* small = tlsf_malloc( test.pool, 8 );
    EXPECT_EQ( tlsf_check_heap( test.pool ), 0 );
    // Neither the two failed calls nor the small allocation may have written into a live block.
    for ( size_t i = 0; i < blocks.size(); ++i )
        for ( int j = 0; j < 1000; ++j )
            ASSERT_EQ( blocks[i][j], char( i ) );
    tlsf_free( test.pool, small );
    // Even blocks go first, while the odd ones between them are still used, leaving scattered
    // holes; each odd block then has to join the free space on both sides.
    for ( size_t i = 0; i < blocks.size(); i += 2 )
        tlsf_free( test.pool, blocks[i] );
    for ( size_t i = 1; i < blocks.size(); i += 2 )
        tlsf_free( test.pool, blocks[i] );
    ExpectPristine( test );
}

// Random allocations, aligned allocations, frees and reallocations, each block filled with
// its own byte: the heap must stay consistent after every step and never hand out memory
// that overlaps a live block.
TEST( Tlsf, RandomisedRunStaysConsistent )
{
    // size is the length asked for, not the block's possibly larger real size, since only the
    // requested bytes are filled and verified.
    struct Live_s
    {
        unsigned char* data;
        size_t size;
        unsigned char fill;
    };
    TestPool_s test( 4 << 20 );
    // A fixed seed repeats the same run with the same standard library, so a failing step number
    // can be reproduced.
    std::mt19937 random( 1234 );
    // Both bounds are included, so low must not exceed high; picking an index needs a list that is
    // not empty.
    auto pick = [&]( size_t low, size_t high )
    { return std::uniform_int_distribution<size_t>( low, high )( random ); };
    auto randomSize = [&]
    {
        size_t kind = pick( 0, 99 );
        // Out of 100 draws about 70 are small, 25 medium and 5 large, so short-lived big blocks
        // break up the space between many small ones. The size is at least 1.
        return kind < 70 ? pick( 1, 256 ) : kind < 95 ? pick( 257, 8192 ) : pick( 8193, 200000 );
    };
    auto verify = []( const Live_s& live, size_t count )
    {
        for ( size_t i = 0; i < count; ++i )
            if ( live.data[i] != live.fill )
                return false;
        return true;
    };
    std::vector<Live_s> live;
    // Wraps from 255 to 0, so blocks allocated 256 apart carry the same byte.
    unsigned char nextFill = 1;
    for ( int step = 0; step < 3000; ++step )
    {
        size_t action = pick( 0, 99 );
        // About 45 percent of steps allocate, 35 percent free and 20 percent reallocate. An empty
        // list forces an allocation, because live.size() - 1 would wrap in the other branches.
        if ( action < 45 || live.empty() )
        {
            size_t size = randomSize();
            bool aligned = pick( 0, 3 ) == 0;
            // Powers of two from 8 to 512.
            size_t alignment = size_t( 1 ) << pick( 3, 9 );
            void* data =
                aligned ? tlsf_memalign( test.pool, alignment, size ) : tlsf_malloc( test.pool, size );
            if ( data == nullptr )
                continue; // full for now
            ASSERT_TRUE( !aligned || IsAligned( data, alignment ) ) << step;
            ASSERT_GE( tlsf_block_size( data ), size );
            Live_s block{ static_cast<unsigned char*>( data ), size, nextFill++ };
            memset( block.data, block.fill, size );
            live.push_back( block );
        }
        else if ( action < 80 )
        {
            size_t index = pick( 0, live.size() - 1 );
            // Checked just before the free, so damage done by any step since the block was last
            // filled is caught here.
            ASSERT_TRUE( verify( live[index], live[index].size ) ) << step;
            tlsf_free( test.pool, live[index].data );
            // The last entry fills the hole, which avoids shifting the rest; the order of the list
            // does not matter.
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            // The reference stays valid because this branch neither adds to the list nor removes
            // from it.
            Live_s& block = live[pick( 0, live.size() - 1 )];
            size_t size = randomSize();
            void* data = tlsf_realloc( test.pool, block.data, size );
            // The size is never zero, so null can only mean that the request failed; the old block
            // is then still live and stays in the list.
            if ( data == nullptr )
            {
                ASSERT_TRUE( verify( block, block.size ) ) << step; // untouched
                continue;
            }
            block.data = static_cast<unsigned char*>( data );
            // Only the shorter of the two lengths is carried over: going from 300 to 80 bytes or
            // from 80 to 300, the first 80 are compared.
            ASSERT_TRUE( verify( block, std::min( block.size, size ) ) ) << step;
            block.size = size;
            // Bytes gained by growing hold no known value, so the whole new length is filled
            // before a later step verifies it.
            memset( block.data, block.fill, size );
        }
        ASSERT_EQ( tlsf_check_heap( test.pool ), 0 ) << "step " << step;
    }
    for ( const Live_s& block : live )
    {
        ASSERT_TRUE( verify( block, block.size ) );
        tlsf_free( test.pool, block.data );
    }
    ExpectPristine( test );
}

TEST( TlsfHeap, MemoryThatCannotHoldAPool )
{
    // 256 words are 1024 bytes, less than the 3200 of bookkeeping alone. MakeTlsfHeap reports this
    // with null, while a heap built directly exists without a pool and answers each request with
    // null.
    std::vector<uint32_t> memory( 256 );
    EXPECT_EQ( MakeTlsfHeap( memory.data(), memory.size() * 4 ), nullptr );
    TlsfHeap_c heap( memory.data(), memory.size() * 4 );
    EXPECT_FALSE( heap.HasPool() );
    EXPECT_EQ( heap.Alloc( 16 ), nullptr );
    EXPECT_EQ( heap.Realloc( nullptr, 16, 0 ), nullptr );
    EXPECT_EQ( heap.GetFreeBytes(), 0u );
}
