// The global pool of collision records, the contact-state records made from a particle's contact
// bits and wall code, and walking a list of records.

#include "LiquidManagerFixture.h"
#include "liquid/LiquidCollisionCursor.h"
#include "liquid/LiquidCollisionPool.h"
#include "liquid/LiquidContactRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace fluidtest;

// Checks the global pool of collision records and what is built on it: records are taken from the
// pool into a list, given back singly, all at once or by a fresh init, and read through the list
// or a cursor. Contact words are put together from material bits and the wall bit, turned into
// records and compared as plain code lists. The pool is one shared object, so the fixture runs
// init before each of its tests; the table of wall codes takes no records and does without the
// fixture.
constexpr uint32_t Bit( int material )
{
    return 1u << material;
}
constexpr uint32_t WALL = 1u << 31;

// The codes of the contact-state records of list, in order; the wall's user data follows a 6.
std::vector<int32_t> Codes( const CollisionList& list )
{
    std::vector<int32_t> codes;
    for ( const CollisionInfo* r = list.front(); r != nullptr; r = list.next( *r ) )
    {
        codes.push_back( r->type - CollisionInfo::CONTACT_STATE );
        // Zero user data adds nothing to the result: a 6 with user data 0 reads { 6 }, one with 42
        // reads { 6, 42 }.
        if ( r->userData != 0 )
            codes.push_back( r->userData );
    }
    return codes;
}

struct CollisionPool : ::testing::Test
{
    // Init takes every record back, so records still held or lost by an earlier test cannot change
    // the order or the number seen here.
    void SetUp() override { s_globals.init(); }
};

TEST_F( CollisionPool, HandsRecordsOutInTheOrderTheyCameBack )
{
    CollisionList body;
    CollisionInfo* first = s_globals.take( body );
    CollisionInfo* second = s_globals.take( body );
    ASSERT_NE( first, nullptr );
    EXPECT_EQ( second, first + 1 ); // record 0 first, then record 1
    EXPECT_TRUE( s_globals.ready() );

    // A non-zero type gives the zeroing check at the end something to clear.
    first->type = 5;
    s_globals.releaseInteractorCollision( *first );
    EXPECT_EQ( body.front(), second );

    // Every record that was free before the returned one goes out first.
    CollisionList many;
    // Records 0 and 1 are already used, so this takes the other RECORD_COUNT - 2 and leaves only
    // the returned record free.
    for ( int i = 2; i < Globals::RECORD_COUNT; ++i )
        ASSERT_EQ( s_globals.take( many ), first + i );
    CollisionInfo* again = s_globals.take( many );
    EXPECT_EQ( again, first );
    EXPECT_EQ( again->type, 0 ); // handed out zeroed

    s_globals.shoudown();
    EXPECT_FALSE( s_globals.ready() );
}

TEST_F( CollisionPool, AnEmptyPoolRecordsNothingAndReleasingAllRefillsIt )
{
    CollisionList all;
    // A null result is the sign of an empty pool and ends the loop; all then holds every record.
    while ( s_globals.take( all ) != nullptr )
    {
    }
    CollisionList body;
    EXPECT_EQ( s_globals.take( body ), nullptr );
    // With free records these bits would give two, 4 and 19. On an empty pool the call must leave
    // the list as it is.
    AppendMaterialContactRecords( body, Bit( 4 ) | Bit( 19 ), ContactRecordOrder::IceFirst );
    EXPECT_TRUE( body.empty() );

    s_globals.releaseAll( all );
    EXPECT_TRUE( all.empty() );
    EXPECT_NE( s_globals.take( body ), nullptr );
}

TEST_F( CollisionPool, RecordsOfADestroyedListAreLostUntilTheNextInit )
{
    {
        CollisionList gone;
        s_globals.take( gone );
    }
    CollisionList all;
    int count = 0;
    while ( s_globals.take( all ) != nullptr )
        ++count;
    // The inner list took one record and gave nothing back when it was destroyed, so one is
    // missing.
    EXPECT_EQ( count, Globals::RECORD_COUNT - 1 );
    s_globals.init(); // every record back, from wherever it is
    // Init also empties lists that still hold records, here all with its RECORD_COUNT - 1.
    EXPECT_TRUE( all.empty() );
}

TEST_F( CollisionPool, MaterialBitsGiveRecordsInEitherBodyOrder )
{
    struct Case
    {
        uint32_t contactTypes;
        std::vector<int32_t> iceFirst;
        std::vector<int32_t> lavaFirst;
    };
    const Case cases[] = {
        { 0, {}, {} },
        { Bit( 1 ) | Bit( 2 ) | Bit( 20 ) | WALL,
          {},
          {} }, // materials without a record; the wall is separate
        { Bit( 3 ), { 7 }, { 7 } },
        { Bit( 3 ) | Bit( 7 ), { 7 }, { 7 } }, // one record for both
        { Bit( 19 ) | Bit( 6 ) | Bit( 7 ) | Bit( 4 ), { 4, 7, 6, 19 }, { 7, 4, 6, 19 } },
    };
    // The lists die in each round without returning their records, so the table uses up 0 + 0 + 1
    // + 1 + 4 = 6 records per order, 12 in total.
    for ( const Case& c : cases )
    {
        CollisionList rigid, bullet;
        AppendMaterialContactRecords( rigid, c.contactTypes, ContactRecordOrder::IceFirst );
        AppendMaterialContactRecords( bullet, c.contactTypes, ContactRecordOrder::LavaFirst );
        EXPECT_EQ( Codes( rigid ), c.iceFirst ) << std::hex << c.contactTypes;
        EXPECT_EQ( Codes( bullet ), c.lavaFirst ) << std::hex << c.contactTypes;
    }
}

// The rows sit on the ends of the code ranges: 1 to 231 give a 6 carrying the wall code, 232 to
// 239 a 4, 240 to 247 a 7, 248 to 255 a 6 without user data. Bit 4 suppresses the 4, and bit 3 or
// bit 7 the 7, but bit 6 does not suppress the 6, because its user data differs from a material
// record's.
TEST( ContactRecords, WallCodesMapToRecordsUnlessAMaterialRecordCoversThem )
{
    struct Case
    {
        int32_t wallCode;
        uint32_t contactTypes;
        bool made;
        int32_t code, userData;
    };
    const Case cases[] = {
        { 0, WALL, false, 0, 0 },
        { 1, WALL, true, 6, 1 },
        { 231, WALL | Bit( 6 ), true, 6, 231 },
        { 232, WALL, true, 4, 0 },
        { 239, WALL | Bit( 3 ), true, 4, 0 },
        { 235, WALL | Bit( 4 ), false, 0, 0 },
        { 240, WALL, true, 7, 0 },
        { 247, WALL | Bit( 4 ), true, 7, 0 },
        { 244, WALL | Bit( 3 ), false, 0, 0 },
        { 244, WALL | Bit( 7 ), false, 0, 0 },
        { 248, WALL, true, 6, 0 },
        { 255, WALL | Bit( 6 ), true, 6, 0 },
    };
    for ( const Case& c : cases )
    {
        // Starting at -1, which no row expects, shows an output that was never written.
        int32_t code = -1, userData = -1;
        EXPECT_EQ( WallContactRecord( c.contactTypes, c.wallCode, code, userData ), c.made ) << c.wallCode;
        if ( c.made )
        {
            EXPECT_EQ( code, c.code ) << c.wallCode;
            EXPECT_EQ( userData, c.userData ) << c.wallCode;
        }
    }
}

TEST_F( CollisionPool, TheWallRecordIsReadAtThePositionOnlyForAWallContact )
{
    liquidtest::LiquidManagerFixture liquid;
    // Picking cells of 10 units: wall code 42 in the first, 0 in the next.
    liquid.manager->initDistanceField( { 0.0f, 0.0f }, { 2560.0f, 2560.0f } );
    // Four bytes per pixel; 256 pixels over 2560 units make the cells 10 units wide.
    std::vector<uint8_t> image( 256 * 256 * 4, 0 );
    image[0] = 42;
    liquid.manager->setPickingImage( image.data() );
    CollisionList list;
    // The first call stands on wall code 42 but lacks the wall bit; the second has the bit but
    // stands in the cell with code 0.
    AppendWallContactRecord( list, Bit( 4 ), *liquid.manager, { 5.0f, 5.0f } );
    AppendWallContactRecord( list, WALL, *liquid.manager, { 15.0f, 5.0f } );
    EXPECT_TRUE( list.empty() );
    AppendWallContactRecord( list, WALL, *liquid.manager, { 5.0f, 5.0f } );
    EXPECT_EQ( Codes( list ), ( std::vector<int32_t>{ 6, 42 } ) );
}

TEST_F( CollisionPool, CursorWalksOneListAndReadsZeroWithoutARecord )
{
    CollisionList empty, list;
    s_globals.take( list )->type = 11;
    CollisionInfo* second = s_globals.take( list );
    second->type = 12;
    second->impulse = { 1.0f, 2.0f };
    second->pos = { 3.0f, 4.0f };
    second->userData = 9;

    CollisionCursor cursor;
    EXPECT_FALSE( cursor.next() );
    EXPECT_EQ( cursor.type(), 0 );
    EXPECT_EQ( cursor.impulse().x, 0.0f );

    ASSERT_TRUE( cursor.first( list ) );
    EXPECT_EQ( cursor.type(), 11 );
    EXPECT_FALSE( cursor.first( empty ) ); // an empty list leaves the cursor where it was
    // Steps from record 11 to 12, which proves that the failed first() did not move the cursor.
    ASSERT_TRUE( cursor.next() );
    EXPECT_EQ( cursor.type(), 12 );
    EXPECT_EQ( cursor.impulse().y, 2.0f );
    EXPECT_EQ( cursor.pos().x, 3.0f );
    EXPECT_EQ( cursor.userData(), 9 );
    EXPECT_FALSE( cursor.next() ); // past the last: cleared
    EXPECT_EQ( cursor.type(), 0 );
    EXPECT_FALSE( cursor.next() );
}

} // namespace
