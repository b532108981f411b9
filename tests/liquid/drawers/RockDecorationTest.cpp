// Rock decorations: the detector that keeps them apart, their choice and placement over the
// liquid's steps, and the atlas entries each decoration type draws from.

#include "liquid/LiquidManagerFixture.h"
#include "liquid/LiquidWaterScene.h"
#include "liquid/drawers/RockDecoDrawer.h"
#include "liquid/drawers/RockDecoWord.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace
{

using namespace liquidtest;

// With this radius a decoration's size is its atlas height: 25.6 x 5 / 128 = 1.
constexpr float UNIT_SIZE_RADIUS = 5.0f / 128.0f;

// Two circles collide when their centres are closer than the sum of their radii, and an equal
// distance is allowed. At (2, 0) the distance 2 equals 1 + 1, so the circle is placed; at (1.5, 0)
// the distance 1.5 is below 1 + 0.75, so it is refused.
TEST( RockCollisionDetector, TestsAgainstThePreviousListAndWhatThisStepPlaced )
{
    struct Case
    {
        const char* name;
        math::v2 centre;
        float radius;
        bool placed;
    };
    // The previous step holds a circle of radius 1 at the origin.
    const Case cases[] = {
        { "touching", { 2.0f, 0.0f }, 1.0f, true },
        { "overlapping", { 1.5f, 0.0f }, 0.75f, false },
        { "inside", { 0.0f, 0.0f }, 0.1f, false },
        { "apart", { 0.0f, 5.0f }, 1.0f, true },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        RockCollisionDetector detector;
        detector.begin();
        // addRock() records the circle in the current list without a test. The following begin()
        // turns that list into the previous one, which the next call is tested against.
        detector.addRock( { 0.0f, 0.0f }, 1.0f );
        detector.begin();
        EXPECT_EQ( detector.addRockWithCollisionDetection( c.centre, c.radius ), c.placed );
        // A placed circle keeps the next step away from it; a refused one was added nowhere.
        detector.begin();
        // The circle at the origin has dropped out after two calls of begin(), so the outcome
        // depends on the candidate alone: a placed one now collides with itself, and a refused one
        // finds the space free.
        EXPECT_EQ( detector.addRockWithCollisionDetection( c.centre, c.radius ), !c.placed );
    }
}

// A circle is remembered for one step after the one that added it. Whoever wants to keep its place
// has to add it again in each step.
TEST( RockCollisionDetector, BeginSwapsTheListsAndEmptiesTheNewCurrentOne )
{
    RockCollisionDetector detector;
    detector.begin();
    detector.addRock( { 0.0f, 0.0f }, 1.0f ); // step 1
    detector.begin();
    EXPECT_FALSE( detector.addRockWithCollisionDetection( { 0.5f, 0.0f }, 0.1f ) ); // step 2 sees step 1
    detector.begin();
    // Step 3 sees step 2, which placed nothing and added nothing.
    EXPECT_TRUE( detector.addRockWithCollisionDetection( { 0.5f, 0.0f }, 0.1f ) );
    detector.begin();
    // Step 4 sees what step 3 placed.
    EXPECT_FALSE( detector.addRockWithCollisionDetection( { 0.5f, 0.0f }, 0.1f ) );
}

// A liquid whose particles get their decorations through the manager, with a detector.
struct DecorationFixture : LiquidManagerFixture
{
    DecorationFixture() : LiquidManagerFixture( 4096, 4, 4 )
    {
        // The detector hangs on the manager's vram, where the decoration pass looks for it, so it
        // has to be set before the first step.
        manager->vram()->rockCollisionDetector =
            common::StrongHandle<RockCollisionDetector>( new RockCollisionDetector() );
        for ( const int type : { TFP_LAVA, TFP_ICE, TFP_SOFT_WALL, TFP_ROCK_CARRIER } )
            SetRadius( type, UNIT_SIZE_RADIUS );
    }

    RockCollisionDetector& detector() { return *manager->vram()->rockCollisionDetector; }

    // One step's decoration pass over the particles from first on.
    void step( int first = 0 )
    {
        // begin() comes before the particles, so that what the last step added becomes the list
        // this step is tested against.
        detector().begin();
        for ( int i = first; i < manager->count(); ++i )
            manager->updateRockDeco( at( i ) );
        detector().end();
    }

    // A particle whose decoration is ready to be placed, of atlas entry index + 16 x group.
    int addReady( int type, math::v2 pos, int entry )
    {
        const int i = add( type, pos );
        // The entry is split into a group and an index within it: entry 19 is stored as group 1,
        // index 3. The placed bit and the rotation stay 0, so a test can see whether the pass set
        // them.
        at( i ).state = ROCK_DECO_STATE.set(
            ROCK_DECO_INDEX.set( ROCK_DECO_GROUP.set( 0, uint32_t( entry / 16 ) ), uint32_t( entry % 16 ) ),
            ROCK_DECO_READY );
        return i;
    }
};

uint32_t DecoState( const TrivialFluidParticle& p )
{
    return ROCK_DECO_STATE.get( p.state );
}

// The grid spacing of 10 is far above the largest decoration, about 0.2 at this radius, so no
// chosen particle is refused for lack of room and all of them must end up placed.
TEST( RockDecoration, NewParticlesSettleBareOrGoChosenReadyPlacedOneStateAStep )
{
    DecorationFixture liquid;
    for ( int i = 0; i < 400; ++i )
        liquid.add( TFP_LAVA, { 10.0f * float( i % 20 ), 10.0f * float( i / 20 ) } );
    // Bits of the same state word that have nothing to do with decorations. The pass must write
    // its own fields and leave these alone.
    const uint32_t otherBits = STATE_GLOW | STATE_HEAT.set( 0, 5 );
    for ( int i = 0; i < 400; ++i )
        liquid.at( i ).state = otherBits;

    liquid.step();
    std::vector<int> chosen;
    for ( int i = 0; i < 400; ++i )
    {
        const uint32_t state = DecoState( liquid.at( i ) );
        ASSERT_TRUE( state == ROCK_DECO_CHOSEN || state == ROCK_DECO_SETTLED ) << i;
        if ( state == ROCK_DECO_CHOSEN )
            chosen.push_back( i );
        else
            EXPECT_EQ( liquid.at( i ).state & ~ROCK_DECO_STATE.mask(), otherBits ) << i;
    }
    // About one in twenty.
    EXPECT_GE( chosen.size(), 8u );
    // 400 particles at one in twenty give about 20. The wide limits leave room for the random
    // choice while still catching a pass that chooses nearly none or far too many.
    EXPECT_LE( chosen.size(), 40u );

    liquid.step();
    for ( const int i : chosen )
        EXPECT_EQ( DecoState( liquid.at( i ) ), ROCK_DECO_READY ) << i;

    liquid.step();
    std::set<uint32_t> rotations;
    for ( const int i : chosen )
    {
        const uint32_t state = liquid.at( i ).state;
        EXPECT_EQ( DecoState( liquid.at( i ) ), ROCK_DECO_SETTLED ) << i;
        EXPECT_NE( state & ROCK_DECO_PLACED, 0u ) << i;
        EXPECT_EQ( state & ( STATE_GLOW | STATE_HEAT.mask() ), otherBits ) << i;
        rotations.insert( ROCK_DECO_ROTATION.get( state ) );
    }
    // The turn is picked per particle, so a single shared value would mean that it was never
    // varied.
    EXPECT_GT( rotations.size(), 1u );

    // Settled particles keep their word.
    std::vector<uint32_t> words;
    // Whole words are compared, so a second draw of the entry or the rotation would be noticed as
    // well as a change of state.
    for ( int i = 0; i < 400; ++i )
        words.push_back( liquid.at( i ).state );
    liquid.step();
    for ( int i = 0; i < 400; ++i )
        EXPECT_EQ( liquid.at( i ).state, words[size_t( i )] ) << i;
}

// Types 0, 1 and 2 draw from their own ranges, and any other value, negative ones included, falls
// back to entry 0. About 200 of the 4000 particles are chosen, which is enough to show nearly
// every entry; the minimum is a little below the full count for types 0 and 2, so a rare entry may
// be missed.
TEST( RockDecoration, EachDecorationTypeDrawsFromItsAtlasEntries )
{
    struct Case
    {
        const char* name;
        int material;
        TfpMiscParam key;
        int decoType;
        std::set<int> entries; // what the chosen particles may hold
        int least;             // entries that must show up
    };
    const auto range = []( int first, int last )
    {
        std::set<int> entries;
        for ( int e = first; e <= last; ++e )
            entries.insert( e );
        return entries;
    };
    const Case cases[] = {
        { "soft wall, type 0", TFP_SOFT_WALL, TFP_SOFT_WALL_DECO_TYPE, 0, range( 0, 11 ), 10 },
        { "lava, type 1", TFP_LAVA, TFP_LAVA_DECO_TYPE, 1, range( 6, 11 ), 6 },
        { "ice, type 2", TFP_ICE, TFP_ICE_DECO_TYPE, 2, range( 16, 31 ), 14 },
        { "lava, type 3", TFP_LAVA, TFP_LAVA_DECO_TYPE, 3, { 0 }, 1 },
        { "ice, type -1", TFP_ICE, TFP_ICE_DECO_TYPE, -1, { 0 }, 1 },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        DecorationFixture liquid;
        // This table is global and is read when a particle is chosen, so the type has to be set
        // before the first step.
        g_tfp_misc_param[c.key].i = c.decoType;
        for ( int i = 0; i < 4000; ++i )
            liquid.add( c.material, { 3.0f * float( i % 64 ), 3.0f * float( i / 64 ) } );
        liquid.step();
        std::set<int> seen;
        std::map<int, int> rows;
        for ( int i = 0; i < liquid.manager->count(); ++i )
        {
            const uint32_t state = liquid.at( i ).state;
            // A particle that settled bare has no entry worth reading, so it is skipped.
            if ( ROCK_DECO_STATE.get( state ) != ROCK_DECO_CHOSEN )
                continue;
            const int entry = RockDecoEntry( state );
            EXPECT_EQ( c.entries.count( entry ), 1u ) << entry;
            seen.insert( entry );
            // Group 0 is counted in rows of three, so entry 11 falls in row 3. The counts matter
            // for type 0 alone.
            ++rows[entry < 16 ? entry / 3 : entry / 8];
        }
        EXPECT_GE( int( seen.size() ), c.least );
        // Type 0 favours the small sprites of the lower rows.
        if ( c.decoType == 0 )
        {
            // Row 3 holds entries 9 to 11, about 0.066 high, and row 0 holds entries 0 to 2, about
            // 0.203 high.
            EXPECT_GT( rows[3], rows[0] );
        }
    }
}

// The two radii add up to 0.25. The second particle is 0.2 from the first and is refused; the
// third is exactly 0.25 away and is placed. The particles are visited in index order, so the one
// added first wins.
TEST( RockDecoration, OverlappingPlacementsOfOneStepKeepTheFirstAndTouchingOnesAreAllowed )
{
    DecorationFixture liquid;
    // Entry 16 is 0.125 high: circles of radius 0.125.
    const int first = liquid.addReady( TFP_LAVA, { 10.0f, 10.0f }, 16 );
    const int overlapping = liquid.addReady( TFP_ICE, { 10.2f, 10.0f }, 16 );
    const int touching = liquid.addReady( TFP_SOFT_WALL, { 10.0f, 10.25f }, 16 );
    liquid.step();

    EXPECT_NE( liquid.at( first ).state & ROCK_DECO_PLACED, 0u );
    EXPECT_EQ( liquid.at( overlapping ).state & ROCK_DECO_PLACED, 0u );
    EXPECT_NE( liquid.at( touching ).state & ROCK_DECO_PLACED, 0u );
    for ( const int i : { first, overlapping, touching } )
        EXPECT_EQ( DecoState( liquid.at( i ) ), ROCK_DECO_SETTLED ) << i;
    // The refused particle keeps its chosen entry but never gets a turn.
    EXPECT_EQ( RockDecoEntry( liquid.at( overlapping ).state ), 16 );
    EXPECT_EQ( ROCK_DECO_ROTATION.get( liquid.at( overlapping ).state ), 0u );
}

// The detector forgets a circle after one further step, so the decoration still blocks its
// neighbour after three steps only because the pass adds settled, placed particles again each
// time.
TEST( RockDecoration, PlacedDecorationsStayInTheDetectorForLaterSteps )
{
    DecorationFixture liquid;
    const int placed = liquid.addReady( TFP_LAVA, { 10.0f, 10.0f }, 0 ); // 0.203125 high
    liquid.step();
    liquid.step();
    liquid.step();
    ASSERT_NE( liquid.at( placed ).state & ROCK_DECO_PLACED, 0u );

    // Two steps after the last placement, a newcomer is still refused beside it.
    const int late = liquid.addReady( TFP_ICE, { 10.3f, 10.0f }, 0 );
    // Starting at the newcomer leaves the placed particle out of this step, so the refusal has to
    // come from the previous list. Each radius is 0.203125, together 0.40625, which is more than
    // the distance of 0.3.
    liquid.step( late );
    EXPECT_EQ( liquid.at( late ).state & ROCK_DECO_PLACED, 0u );
    EXPECT_EQ( DecoState( liquid.at( late ) ), ROCK_DECO_SETTLED );
}

// One particle starts with an empty word and the other is already marked ready, so both the choice
// and the placing are shown to skip these materials. Four steps are more than the three a
// decoration needs from new to settled.
TEST( RockDecoration, OnlyLavaIceAndSoftWallAreDecorated )
{
    DecorationFixture liquid;
    const int carrier = liquid.add( TFP_ROCK_CARRIER );
    const int ready = liquid.addReady( TFP_ICE_CARRIER, { 20.0f, 20.0f }, 3 );
    const uint32_t readyWord = liquid.at( ready ).state;
    for ( int s = 0; s < 4; ++s )
        liquid.step();
    EXPECT_EQ( liquid.at( carrier ).state, 0u );
    EXPECT_EQ( liquid.at( ready ).state, readyWord );
}

TEST( RockDecoration, TheLiquidStepChoosesAndPlacesDecorations )
{
    // Declared before the liquid, so the workers are destroyed after it.
    JobWorkers workers;
    DecorationFixture liquid;
    g_tfp_misc_param[TFP_LAVA_MELT_TEMP].f = 1000.0f;
    g_tfp_misc_param[TFP_LAVA_HEAT_COLOR_TEMP].f = 1000.0f;
    g_tfp_database[TFP_LAVA].word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
    for ( int i = 0; i < 196; ++i )
    {
        // A 14 x 14 grid with a spacing of 15, far wider than a decoration, so neighbours do not
        // refuse each other.
        const int p =
            liquid.add( TFP_LAVA, { 8.0f + 15.0f * float( i % 14 ), 8.0f + 15.0f * float( i / 14 ) } );
        liquid.at( p ).flags |= TrivialFluidParticle::FLAG_FIXED;
    }
    liquid.commit();
    liquid.manager->step( 1.0f / 120.0f );
    int untouched = 0;
    for ( int i = 0; i < liquid.manager->count(); ++i )
        untouched += DecoState( liquid.at( i ) ) == ROCK_DECO_NEW ? 1 : 0;
    EXPECT_EQ( untouched, 0 );

    // With the step above this makes three, as many as a particle needs to be chosen, made ready
    // and settled.
    for ( int s = 0; s < 2; ++s )
        liquid.manager->step( 1.0f / 120.0f );
    int placed = 0;
    // Makes the last step's list the previous one, so the probes below are tested against what
    // that step recorded. Refused probes are not added, so they do not affect one another.
    liquid.detector().begin();
    for ( int i = 0; i < liquid.manager->count(); ++i )
    {
        const TrivialFluidParticle& p = liquid.at( i );
        EXPECT_EQ( DecoState( p ), ROCK_DECO_SETTLED ) << i;
        if ( ( p.state & ROCK_DECO_PLACED ) == 0 )
            continue;
        ++placed;
        // The step keeps every placed decoration in the detector.
        EXPECT_FALSE( liquid.detector().addRockWithCollisionDetection( p.pos, 0.01f ) ) << i;
    }
    // Without a placed decoration the loop's detector check would never have run and the test
    // would pass without showing anything. About one in twenty of the 196 should be placed.
    EXPECT_GT( placed, 0 );
}

} // namespace
