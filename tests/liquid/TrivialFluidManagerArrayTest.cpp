// The manager's particle array: compaction packs the survivors to the front and tells every slot
// and owner where its particle went; the next commit moves the appended particles over the freed
// slots.

#include "LiquidManagerFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using namespace liquidtest;

// Follows particles through removeParticles(), which packs the array, and commitAddedParticles(),
// which closes or refills the freed places. A pattern string builds the array; each particle
// carries its id in its group and has an owner slot, so it can be recognised after a move. The
// live count falls only at the commit, so the tests call the two in that order. The constant is
// what an owner slot holds once its particle is removed.
constexpr int32_t NO_PARTICLE = 0xffff;

// Live particles with ids (their group) 0.. in pattern order, 'x' marked for removal; each has an
// owner slot holding its index.
struct MarkedArray
{
    explicit MarkedArray( const std::string& pattern ) : slots( pattern.size() )
    {
        for ( size_t i = 0; i < pattern.size(); ++i )
        {
            const int index = liquid.add( 1 );
            liquid.at( index ).group = int32_t( i );
            slots[i] = index;
            // The particle keeps this element's address, so the vector gets its full size in the
            // initialiser and must not grow.
            liquid.at( index ).ownerSlot = &slots[i];
            if ( pattern[i] == 'x' )
                liquid.at( index ).flags |= TrivialFluidParticle::FLAG_REMOVE;
        }
        liquid.commit();
    }

    LiquidManagerFixture liquid;
    std::vector<int32_t> slots; // by id
};

TEST( LiquidManagerArray, CompactionKeepsSurvivorsAndForwardsEveryIndex )
{
    for ( const std::string pattern :
          { "", "o", "x", "ooo", "xxx", "oxo", "xoxo", "oxxo", "xxoo", "ooxx", "xoooxxo" } )
    {
        MarkedArray array( pattern );
        TrivialFluidManager& m = *array.liquid.manager;
        m.removeParticles();

        const int kept = int( std::count( pattern.begin(), pattern.end(), 'o' ) );
        EXPECT_EQ( m.removedCount(), int( pattern.size() ) - kept ) << pattern;
        // Still the old count: the freed places stay in it until the next commit.
        EXPECT_EQ( m.liveCount(), int( pattern.size() ) ) << pattern;
        // A particle copied twice would make the set smaller than the number kept.
        std::set<int32_t> survivors;
        for ( int i = 0; i < kept; ++i )
        {
            EXPECT_FALSE( m.particle( i ).flags & TrivialFluidParticle::FLAG_REMOVE ) << pattern;
            survivors.insert( m.particle( i ).group );
        }
        EXPECT_EQ( int( survivors.size() ), kept ) << pattern;
        for ( size_t id = 0; id < pattern.size(); ++id )
        {
            // The forward index is read at the old position, even past the packed part.
            const int32_t forwarded = m.particle( int( id ) ).forward;
            if ( pattern[id] == 'x' )
            {
                EXPECT_EQ( forwarded, -1 ) << pattern << " id " << id;
                EXPECT_EQ( array.slots[id], NO_PARTICLE ) << pattern << " id " << id;
            }
            else
            {
                // Must hold before the value is used as an index below.
                ASSERT_GE( forwarded, 0 ) << pattern << " id " << id;
                EXPECT_EQ( m.particle( forwarded ).group, int32_t( id ) ) << pattern;
                EXPECT_EQ( array.slots[id], forwarded ) << pattern << " id " << id;
            }
        }
    }
}

TEST( LiquidManagerArray, CapacityStaysWithinTheGridsIndices )
{
    // Requests outside the range are clamped at both ends.
    EXPECT_EQ( TrivialFluidManager( 100000 ).capacity(), TrivialFluidManager::MAX_CAPACITY );
    EXPECT_EQ( TrivialFluidManager( -5 ).capacity(), 0 );
}

TEST( LiquidManagerArray, AppendedParticleMovesOverTheFreedSlotAtCommit )
{
    MarkedArray array( "oxo" ); // A, B, C
    TrivialFluidManager& m = *array.liquid.manager;
    m.removeParticles();
    EXPECT_EQ( m.particle( 1 ).group, 2 ); // C moved to 1
    // Forward belongs to the old index: B was removed from 1, so this stays -1 although C lies
    // here now.
    EXPECT_EQ( m.particle( 1 ).forward, -1 );
    EXPECT_EQ( m.particle( 2 ).forward, 1 );
    EXPECT_EQ( m.removedCount(), 1 );

    int32_t slotD = 0;
    // Appended behind all three old places, not into the free one.
    const int d = array.liquid.add( 2 );
    EXPECT_EQ( d, 3 );
    m.particle( d ).ownerSlot = &slotD;
    m.commitAddedParticles();
    // 3 live - 1 removed + 1 appended = 3, so D moves from 3 to 2.
    EXPECT_EQ( m.liveCount(), 3 );
    EXPECT_EQ( m.count(), 3 );
    EXPECT_EQ( m.removedCount(), 0 );
    EXPECT_EQ( m.particle( 2 ).type, 2 );
    EXPECT_EQ( slotD, 2 );
}

TEST( LiquidManagerArray, CommitWithFewerAppendedThanFreedEmptiesTheRestOfTheGridRanges )
{
    MarkedArray array( "xxo" );
    TrivialFluidManager& m = *array.liquid.manager;
    m.removeParticles();
    m.commitAddedParticles();
    EXPECT_EQ( m.liveCount(), 1 );
    EXPECT_EQ( m.count(), 1 );
    // One particle is left, so places 1 and 2 must have the empty range.
    for ( int i = 1; i < 3; ++i )
    {
        EXPECT_EQ( m.gridInfo( i ).minX, TrivialFluidGridInfo::Empty().minX ) << i;
        EXPECT_EQ( m.gridInfo( i ).maxX, TrivialFluidGridInfo::Empty().maxX ) << i;
    }
}

} // namespace
