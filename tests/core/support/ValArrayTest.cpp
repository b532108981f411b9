/*
 * Checks the named heaps and the aligned array that takes its blocks from them. An array refers to
 * its heap through a function that returns it, so the tests compare function addresses to see
 * which heap it uses. Assignment keeps the target's heap, copy construction takes the source's,
 * and swap exchanges heaps along with blocks.
 */
#include "core/support/ValArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

// A second heap, distinct from the common one, so that a mix-up of heaps shows in the checks.
framework::Heap g_otherHeap( 0, "other" );
framework::Heap& OtherHeap()
{
    return g_otherHeap;
}

TEST( Heap, NameIsCutTo31Characters )
{
    framework::Heap heap( 0x1000, "a-heap-name-that-is-longer-than-thirty-one" );
    EXPECT_STREQ( heap.name(), "a-heap-name-that-is-longer-than" );
    EXPECT_STREQ( common::GetCommonHeap().name(), "CommonHeap.cpp" );
}

TEST( Heap, MemalignHonoursAlignment )
{
    framework::Heap& heap = common::GetCommonHeap();
    for ( std::size_t alignment : { 8u, 16u, 128u, 4096u } )
    {
        void* block = heap.memalign( alignment, 24 );
        ASSERT_NE( block, nullptr );
        EXPECT_EQ( reinterpret_cast<std::uintptr_t>( block ) % alignment, 0u ) << alignment;
        heap.free( block );
    }
    // 48 is 3 * 16, so the request is refused with null rather than rounded up.
    EXPECT_EQ( heap.memalign( 48, 24 ), nullptr ); // not a power of two
    heap.free( nullptr );
}

TEST( ValArray, AllocateKeepsTheBlockForTheSameCount )
{
    common::ValArray<float, 16> array;
    EXPECT_EQ( array.heap(), &common::GetCommonHeap );
    array.allocate( 10 );
    ASSERT_EQ( array.count(), 10u );
    float* block = array.data();
    array[9] = 2.5f;
    // Asking for the same count again must keep both the block and its contents, so this call does
    // not clear old values.
    array.allocate( 10 );
    EXPECT_EQ( array.data(), block );
    EXPECT_EQ( array[9], 2.5f );

    array.allocate( 0 );
    EXPECT_EQ( array.count(), 0u );
    EXPECT_EQ( array.data(), nullptr );
    array.allocate( 0 );
    EXPECT_EQ( array.count(), 0u );
}

TEST( ValArray, AssignmentCopiesIntoItsOwnHeap )
{
    common::ValArray<unsigned char, 128> source( &OtherHeap );
    source.allocate( 300 );
    for ( std::size_t i = 0; i < source.count(); ++i )
        source[i] = static_cast<unsigned char>( i );
    EXPECT_EQ( reinterpret_cast<std::uintptr_t>( source.data() ) % 128, 0u );

    common::ValArray<unsigned char, 128> target;
    // Gives the target a block of another size first, so the assignment has to replace it rather
    // than fill an empty array.
    target.allocate( 7 );
    target = source;
    EXPECT_EQ( target.heap(), &common::GetCommonHeap );
    ASSERT_EQ( target.count(), 300u );
    EXPECT_NE( target.data(), source.data() );
    EXPECT_EQ( std::memcmp( target.data(), source.data(), 300 ), 0 );

    common::ValArray<unsigned char, 128>& alias = target;
    // Assigning through an alias gets past compiler warnings about self-assignment; the array must
    // not free its block before copying from it.
    target = alias;
    EXPECT_EQ( target.count(), 300u );

    common::ValArray<unsigned char, 128> copy( source );
    EXPECT_EQ( copy.heap(), &OtherHeap );
    // The fill wraps at 256, so element 299 holds 43.
    EXPECT_EQ( copy[299], static_cast<unsigned char>( 299 ) );

    common::ValArray<unsigned char, 128> empty;
    copy = empty;
    EXPECT_EQ( copy.count(), 0u );
}

TEST( ValArray, SwapExchangesBlocksAndHeaps )
{
    common::ValArray<int, 16> first( &OtherHeap );
    first.allocate( 3 );
    first[2] = 42;
    common::ValArray<int, 16> second;
    const int* firstBlock = first.data();
    // Only ownership moves: the second array ends up with the very block that the first allocated,
    // and the 42 in it.
    first.swap( second );
    EXPECT_EQ( first.count(), 0u );
    EXPECT_EQ( first.heap(), &common::GetCommonHeap );
    EXPECT_EQ( second.data(), firstBlock );
    EXPECT_EQ( second.heap(), &OtherHeap ); // freed later into the heap it came from
    EXPECT_EQ( second[2], 42 );
}

} // namespace
