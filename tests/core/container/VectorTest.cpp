#include "core/container/Vector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/mman.h>

using namespace kel;

namespace
{
template <typename T> std::string Joined( const Vector_c<T>& items )
{
    std::string text;
    for ( const T& item : items )
        text += item;
    return text;
}

// A byte whose arrays are address space that is reserved but never readable: a vector of
// them reaches a billion slots without taking memory, and Blocks() shows what it asked for.
struct ReservedByte_s
{
    static void* operator new[]( size_t bytes )
    {
        void* block = mmap( nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0 );
        if ( block == MAP_FAILED )
            throw std::bad_alloc();
        Blocks()[block] = bytes;
        return block;
    }
    static void operator delete[]( void* block )
    {
        if ( !block )
            return;
        munmap( block, Blocks()[block] );
        Blocks().erase( block );
    }
    // The bytes of each array handed out and not yet freed.
    static std::map<void*, size_t>& Blocks()
    {
        static std::map<void*, size_t> blocks;
        return blocks;
    }

    char byte;
};

Vector_c<std::string> Letters( const char* letters )
{
    Vector_c<std::string> items;
    for ( const char* c = letters; *c; ++c )
        items.PushBack( std::string( 1, *c ) );
    return items;
}
} // namespace

TEST( Vector, CapacityDoublesFromOneAndReserveNeverShrinks )
{
    Vector_c<int> numbers;
    EXPECT_EQ( numbers.Capacity(), 0 );
    const s32 expected[] = { 1, 2, 4, 4, 8, 8, 8, 8, 16 };
    for ( s32 i = 0; i < 9; ++i )
    {
        numbers.PushBack( i );
        EXPECT_EQ( numbers.Capacity(), expected[i] ) << "after push " << i;
    }
    numbers.Reserve( 3 );
    EXPECT_EQ( numbers.Capacity(), 16 );
    numbers.Reserve( 21 );
    EXPECT_EQ( numbers.Capacity(), 21 );
    for ( s32 i = 0; i < 9; ++i )
        EXPECT_EQ( numbers[i], i );
}

// Each growth frees the array that holds the value being pushed or inserted; long
// strings keep their text on the heap so a stale read shows up under ASan.
TEST( Vector, OwnElementSurvivesGrowth )
{
    const std::string text( 40, 'x' );
    Vector_c<std::string> items;
    items.PushBack( text );
    for ( int i = 0; i < 5; ++i )
        items.PushBack( items[0] );
    EXPECT_EQ( items.Size(), 6 );
    EXPECT_EQ( items.Back(), text );

    items.Resize( items.Capacity() + 1, items.Back() );
    EXPECT_EQ( items.Back(), text );

    Vector_c<std::string> abc = Letters( "abc" );
    abc.Insert( abc.Begin(), abc[2] ); // value shifts during the insertion
    EXPECT_EQ( Joined( abc ), "cabc" );
    abc.Append( abc.Begin(), abc.Begin() + 2 );
    EXPECT_EQ( Joined( abc ), "cabcca" );
    abc.Assign( abc.Begin() + 1, abc.Begin() + 3 );
    EXPECT_EQ( Joined( abc ), "ab" );
    EXPECT_EQ( abc.Capacity(), 2 );
}

TEST( Vector, InsertAndEraseKeepOrder )
{
    Vector_c<std::string> items = Letters( "abcdef" );
    const std::string xy[] = { "x", "y" };
    EXPECT_EQ( *items.Insert( items.Begin() + 2, xy, xy + 2 ), "x" );
    EXPECT_EQ( Joined( items ), "abxycdef" );
    EXPECT_EQ( *items.Erase( items.Begin() + 1 ), "x" );
    EXPECT_EQ( Joined( items ), "axycdef" );
    items.Erase( items.Begin() + 1, items.Begin() + 3 );
    EXPECT_EQ( Joined( items ), "acdef" );
    items.EraseUnordered( items.Begin() + 1 );
    EXPECT_EQ( Joined( items ), "afde" );
    items.EraseUnordered( items.End() - 1 );
    EXPECT_EQ( Joined( items ), "afd" );
    items.Insert( items.End(), std::string( "z" ) );
    EXPECT_EQ( Joined( items ), "afdz" );
    items.PopBack();
    EXPECT_EQ( Joined( items ), "afd" );
}

TEST( Vector, ResizeCopyClearAndReset )
{
    Vector_c<int> numbers( 3, 7 );
    numbers.Resize( 5 );
    EXPECT_EQ( numbers.Capacity(), 5 );
    EXPECT_EQ( numbers[4], 0 );
    numbers.PushBack() = 9;
    Vector_c<int> copy( numbers );
    EXPECT_EQ( copy.Size(), 6 );
    EXPECT_EQ( copy[0], 7 );
    EXPECT_EQ( copy.Back(), 9 );
    numbers.Resize( 2 );
    EXPECT_EQ( numbers.Size(), 2 );
    numbers.Clear();
    EXPECT_TRUE( numbers.IsEmpty() );
    EXPECT_EQ( numbers.Capacity(), 10 );
    numbers = copy;
    numbers.Swap( copy );
    EXPECT_EQ( copy.Size(), 6 );
    copy.Reset();
    EXPECT_EQ( copy.Capacity(), 0 );
    EXPECT_EQ( copy.Begin(), nullptr );
}

// A range of more elements than an s32 counts, in address space that is reserved but
// never readable: the vector must refuse it before touching a byte.
TEST( Vector, RangesPastTheLargestCountFailAsAnAllocationDoes )
{
    const size_t length = size_t( Vector_c<char>::kLargestCount ) + 2;
    void* reserved = mmap( nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0 );
    ASSERT_NE( reserved, MAP_FAILED );
    const char* first = static_cast<const char*>( reserved );

    const char ab[] = "ab";
    Vector_c<char> letters;
    letters.Append( ab, ab + 2 );
    EXPECT_THROW( letters.Append( first, first + length - 2 ), std::bad_alloc );
    EXPECT_THROW( letters.Insert( letters.Begin() + 1, first, first + length ), std::bad_alloc );
    EXPECT_THROW( letters.Assign( first, first + length ), std::bad_alloc );
    EXPECT_EQ( letters.Size(), 2 );
    EXPECT_EQ( letters.Capacity(), 2 );
    EXPECT_EQ( std::string( letters.Begin(), letters.End() ), "ab" );

    letters.Append( first, first ); // an empty range is still fine
    EXPECT_EQ( letters.Size(), 2 );
    munmap( reserved, length );
}

// Past 2^30 slots doubling would overflow the count: growth by one asks for kLargestCount
// slots, and from there fails before asking, leaving the vector as it was.
TEST( Vector, GrowthByOneNearTheLargestCount )
{
    constexpr s32 kLargest = Vector_c<ReservedByte_s>::kLargestCount;
    Vector_c<ReservedByte_s> bytes;
    bytes.Reserve( s32( 1 ) << 30 );
    bytes.GrowByOne();
    EXPECT_EQ( bytes.Capacity(), kLargest );
    const std::map<void*, size_t> grown = { { bytes.Begin(), size_t( kLargest ) } };
    EXPECT_EQ( ReservedByte_s::Blocks(), grown );

    EXPECT_THROW( bytes.GrowByOne(), std::bad_alloc );
    EXPECT_EQ( bytes.Capacity(), kLargest );
    EXPECT_EQ( bytes.Size(), 0 );
    EXPECT_EQ( ReservedByte_s::Blocks(), grown );
    bytes.Reset();
    EXPECT_TRUE( ReservedByte_s::Blocks().empty() );
}
