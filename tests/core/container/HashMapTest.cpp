#include "core/container/HashMap.h"
#include "core/container/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <set>
#include <string>
#include <vector>

using namespace kel;

namespace
{
typedef HashMap_c<u32, int> IntMap_c;

// The first count keys, from 1 up, whose home node in a 64-node map is home.
std::vector<u32> KeysWithHome( u32 home, int count )
{
    std::vector<u32> keys;
    for ( u32 key = 1; int( keys.size() ) < count; ++key )
        if ( ( IntMap_c::KeyHash( key ) & 63 ) == home )
            keys.push_back( key );
    return keys;
}
} // namespace

TEST( HashMap, FirstKeyGets64NodesAnd44thKeyDoubles )
{
    IntMap_c map;
    EXPECT_EQ( map.Capacity(), 0 );
    EXPECT_EQ( map.Lookup( 1 ), nullptr );
    for ( u32 key = 1; key <= 43; ++key )
    {
        EXPECT_TRUE( map.Insert( { key, int( key ) } ).second );
        EXPECT_EQ( map.Capacity(), 64 ) << "after key " << key;
    }
    map.Insert( { 44, 44 } );
    EXPECT_EQ( map.Capacity(), 128 );
    EXPECT_EQ( map.Size(), 44 );
    EXPECT_EQ( map.UsedCount(), 44 );
    for ( u32 key = 1; key <= 44; ++key )
        ASSERT_EQ( map.Lookup( key )->m_value, int( key ) );
}

TEST( HashMap, StoredHashesHaveBitOneClear )
{
    IntMap_c map;
    for ( u32 key = 0; key < 200; ++key )
        map[key] = 0;
    int liveCount = 0;
    for ( IntMap_c::Iterator_c it = map.Begin(); it != map.End(); ++it, ++liveCount )
    {
        EXPECT_EQ( it->m_hash & 2u, 0u );
        EXPECT_EQ( it->m_hash, IntegerHash( it->m_key ) & 0xFFFFFFFDu );
    }
    EXPECT_EQ( liveCount, 200 );
}

// Keys sharing a home node h sit at h, h+1, h+3, h+6 (masked); a tombstone keeps the
// later ones reachable and is the first node a new key on that probe reuses.
TEST( HashMap, ProbeSequenceAndTombstones )
{
    for ( u32 home : { 5u, 61u } ) // 61 wraps past the end; no home has bit 1 set
    {
        const std::vector<u32> keys = KeysWithHome( home, 6 );
        IntMap_c map;
        for ( int i = 0; i < 4; ++i )
            map.Insert( { keys[i], i } );
        IntMap_c::Node_c* first = map.Lookup( keys[0] );
        const u32 offsets[] = { 0, 1, 3, 6 };
        for ( int i = 0; i < 4; ++i )
            EXPECT_EQ( map.Lookup( keys[i] ) - first,
                       ptrdiff_t( ( home + offsets[i] ) & 63 ) - ptrdiff_t( home ) )
                << "home " << home << " key " << i;

        IntMap_c::Node_c* erasedNode = map.Lookup( keys[1] );
        EXPECT_TRUE( map.Erase( keys[1] ) );
        EXPECT_FALSE( map.Erase( keys[1] ) );
        EXPECT_EQ( erasedNode->m_hash, IntMap_c::kDeletedHash );
        EXPECT_EQ( map.Size(), 3 );
        EXPECT_EQ( map.UsedCount(), 4 );
        EXPECT_EQ( map.Lookup( keys[2] )->m_value, 2 );
        EXPECT_EQ( map.Lookup( keys[3] )->m_value, 3 );
        EXPECT_EQ( map.Lookup( keys[4] ), nullptr );

        EXPECT_EQ( map.Insert( { keys[4], 4 } ).first, erasedNode );
        EXPECT_EQ( map.UsedCount(), 4 );
        map[keys[5]] = 5; // the probe is full up to h+6, so it takes h+10
        EXPECT_EQ( map.Lookup( keys[5] ) - first, ptrdiff_t( ( home + 10 ) & 63 ) - ptrdiff_t( home ) );
        EXPECT_EQ( map.UsedCount(), 5 );
    }
}

TEST( HashMap, InsertKeepsExistingValueAndIndexInsertsDefault )
{
    HashMap_c<u32, std::string> map;
    EXPECT_TRUE( map.Insert( { 7, "old" } ).second );
    auto again = map.Insert( { 7, "new" } );
    EXPECT_FALSE( again.second );
    EXPECT_EQ( again.first->m_value, "old" );
    EXPECT_EQ( map[7], "old" );
    EXPECT_EQ( map[8], "" );
    EXPECT_EQ( map.Size(), 2 );
    map[8] = "eight";
    EXPECT_EQ( map.Find( 8 )->m_value, "eight" );
    EXPECT_TRUE( map.Find( 9 ) == map.End() );
}

TEST( HashMap, EraseWhileIteratingAndClear )
{
    HashMap_c<u32, std::string> map;
    for ( u32 key = 0; key < 30; ++key )
        map[key] = std::string( 40, char( 'a' + key % 26 ) );
    std::set<u32> kept;
    for ( auto it = map.Begin(); it != map.End(); )
    {
        if ( it->m_key % 3 == 0 )
        {
            it = map.Erase( it );
        }
        else
        {
            kept.insert( it->m_key );
            ++it;
        }
    }
    EXPECT_EQ( kept.size(), 20u );
    EXPECT_EQ( map.Size(), 20 );
    EXPECT_TRUE( map.Erase( map.End() ) == map.End() );
    for ( u32 key = 0; key < 30; ++key )
        EXPECT_EQ( map.Lookup( key ) != nullptr, key % 3 != 0 ) << key;
    map.Clear();
    EXPECT_EQ( map.Size(), 0 );
    EXPECT_EQ( map.UsedCount(), 0 );
    EXPECT_EQ( map.Capacity(), 64 );
    EXPECT_TRUE( map.Begin() == map.End() );
    EXPECT_EQ( map.Lookup( 1 ), nullptr );
}

// A map that keeps a few live keys while many come and go rebuilds itself in place
// instead of doubling on tombstones.
TEST( HashMap, ChurnDoesNotGrowTheArray )
{
    IntMap_c map;
    for ( u32 key = 0; key < 10000; ++key )
    {
        map[key] = int( key );
        if ( key >= 10 )
        {
            EXPECT_TRUE( map.Erase( key - 10 ) );
        }
    }
    EXPECT_EQ( map.Size(), 10 );
    EXPECT_EQ( map.Capacity(), 64 );
    for ( u32 key = 9990; key < 10000; ++key )
        EXPECT_EQ( map.Lookup( key )->m_value, int( key ) );
}

TEST( HashMap, ReserveRoundsUpToPowerOfTwo )
{
    IntMap_c map;
    map.Reserve( 10 );
    EXPECT_EQ( map.Capacity(), 64 );
    map.Insert( { 1, 1 } );
    map.Reserve( 100 );
    EXPECT_EQ( map.Capacity(), 128 );
    map.Reserve( 50 );
    EXPECT_EQ( map.Capacity(), 128 );
    EXPECT_EQ( map.Lookup( 1 )->m_value, 1 );
}

// A count past the largest power of two an s32 holds fails before any node is allocated.
TEST( HashMap, ReservePastTheLargestCapacityFailsAndKeepsTheMap )
{
    IntMap_c map;
    map.Insert( { 1, 1 } );
    EXPECT_THROW( map.Reserve( IntMap_c::kLargestCapacity + 1 ), std::bad_alloc );
    EXPECT_THROW( map.Reserve( INT_MAX ), std::bad_alloc );
    EXPECT_EQ( map.Capacity(), 64 );
    EXPECT_EQ( map.Lookup( 1 )->m_value, 1 );
}

TEST( HashMap, StringKeysHashWithFnv1AndCompareText )
{
    HashMap_c<String_c, int> map;
    const char* names[] = { "", "Textures", "Textures/White.dds",
                            "a somewhat longer name that needs the heap" };
    for ( int i = 0; i < 4; ++i )
        EXPECT_TRUE( map.Insert( { String_c( names[i] ), i } ).second );
    for ( int i = 0; i < 4; ++i )
    {
        HashMap_c<String_c, int>::Node_c* node = map.Lookup( String_c( names[i] ) );
        ASSERT_NE( node, nullptr ) << names[i];
        EXPECT_EQ( node->m_value, i );
        EXPECT_EQ( node->m_hash, Hash( names[i] ) & 0xFFFFFFFDu );
    }
    EXPECT_EQ( map.Lookup( String_c( "textures" ) ), nullptr );
    HashMap_c<String_c, int>::Node_c* erased = map.Lookup( String_c( names[3] ) );
    EXPECT_TRUE( map.Erase( String_c( names[3] ) ) );
    EXPECT_TRUE( erased->m_key.empty() ); // the key's text is released at once
    EXPECT_EQ( map.Lookup( String_c( names[3] ) ), nullptr );
    EXPECT_EQ( map.Size(), 3 );
}

// Maps are copied whole, as a Vector_c of maps does when it grows.
TEST( HashMap, CopiesAreIndependent )
{
    Vector_c<HashMap_c<u32, std::string>> maps;
    maps.PushBack()[1] = "one";
    maps[0][2] = "two";
    maps[0].Erase( 2u );
    maps.PushBack()[3] = "three"; // grows the vector, copying the first map
    HashMap_c<u32, std::string> copy = maps[0];
    copy[1] = "uno";
    EXPECT_EQ( maps[0][1], "one" );
    EXPECT_EQ( copy[1], "uno" );
    EXPECT_EQ( copy.Size(), 1 );
    EXPECT_EQ( copy.UsedCount(), 2 );
    EXPECT_EQ( maps[1].Lookup( 3 )->m_value, "three" );
}
