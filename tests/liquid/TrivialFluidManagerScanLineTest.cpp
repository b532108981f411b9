/*
 * Exercises a column of probe particles that sweeps the world from left to right, notes where its
 * rows touch ice, hangs icicles under narrow overhangs and lets them drip water. Most tests take
 * the place of the pair test: they write contactTypes into the particles and run simulateScanLine
 * once, so each scan is one column with known contacts. ScanLineScene builds on that, from a
 * single scan to a grown icicle and then an attached one. Settings and material radii are global,
 * so a test changes them after its scene is constructed. The last test runs whole steps with real
 * contacts.
 */
#include "liquid/TrivialFluidManagerScanLine.h"
#include "LiquidManagerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace
{

using namespace liquidtest;
using Icicle = TrivialFluidManager::Icicle;

// Contact masks use bit t for type t, not bit t - 1 as the kill masks do.
constexpr uint32_t ICE = 1u << TFP_ICE;
constexpr uint32_t WATER = 1u << TFP_WATER;
constexpr uint32_t WALL = 1u << 31;
// Seconds in one step; an icicle's timer goes down by this much in each scan.
constexpr float STEP = 1.0f / 120.0f;
// Set as the radius of material 11, it is both the distance between rows and the width of one
// column of the sweep: 560 / 7 = 80 rows.
constexpr float SPACING = 7.0f;
// A world of 10 x 10 cells of 56 units (560 x 560) from (14, 14): 80 rows 7 apart.
constexpr int ROWS = 80;
// The world starts here and ends at 574. The first sweep begins left of it, at x = 0, while later
// passes restart at 14.
const math::v2 OFFSET{ 14.0f, 14.0f };
constexpr float WIDTH = 560.0f;
constexpr float HEIGHT = 560.0f;

// Compares exactly, for places that are copied and not computed anew.
bool Same( math::v2 a, math::v2 b )
{
    return a.x == b.x && a.y == b.y;
}

// A dot is clear only if all three of its entries hold RESET; one leftover entry could join ice
// from different columns.
bool IsReset( const TrivialFluidManager::ScanLineDot& dot )
{
    const int32_t r = TrivialFluidManager::ScanLineDot::RESET;
    return dot.a == r && dot.b == r && dot.c == r;
}

// A liquid with the scan line on, scanned by hand: each scan() gives the probes the contacts a pair
// test would have given them and runs the scan line once.
struct ScanLineScene
{
    // The order matters: the manager gets its world first, then the spacing and the switch, all
    // before the first scan builds the probes from them.
    explicit ScanLineScene( int capacity = 400 ) : liquid( capacity, 10, 10 )
    {
        manager().initVramStuff( 10, 10, LiquidGrid::CELL_SIZE, OFFSET, LiquidTestDevice::Vram() );
        SetRadius( TFP_BODY_11, SPACING );
        g_tfp_misc_param[TFP_SCAN_LINE_ENABLED].i = 1;
        // Tests that want another interval must write it after the constructor and before an
        // icicle grows, since growing already sets a timer.
        g_tfp_misc_param[TFP_ICICLE_DROP_INTERVAL].f = 0.1f;
    }

    TrivialFluidManager& manager() { return *liquid.manager; }
    // Looks the particle up through the body's index on each call, because compaction can move
    // particles to other slots.
    TrivialFluidParticle& particleOf( const TrivialSimpleBody& body )
    {
        return liquid.at( body.particleIndex() );
    }
    TrivialFluidParticle& probe( int row ) { return particleOf( *manager().probes()[size_t( row )] ); }
    TrivialFluidParticle& particleOf( const Icicle& icicle ) { return particleOf( *icicle.body ); }

    // One column: the probes of the listed rows touched what is listed, the others nothing.
    void scan( std::initializer_list<std::pair<int, uint32_t>> touched = {} )
    {
        // Only probes are cleared. Contacts written to an icicle or a drop stay until the test
        // changes them, which scanIcicle relies on.
        for ( const common::StrongHandle<TrivialSimpleBody>& p : manager().probes() )
            particleOf( *p ).contactTypes = 0;
        // Rows can be listed only once probes exist, so the first scan of a scene has to be called
        // without any. The contacts belong to the column where the probes stand now; the scan line
        // reads them and then moves on.
        for ( const auto& [row, contacts] : touched )
            probe( row ).contactTypes = contacts;
        manager().simulateScanLine();
    }

    // Three columns in row: free, ice with free rows under it, free again: an icicle at the ice.
    Icicle& growIcicle( int row )
    {
        scan();
        scan( { { row, ICE } } );
        const size_t before = manager().icicles().size();
        scan();
        EXPECT_EQ( manager().icicles().size(), before + 1 );
        // The reference points into the manager's list. Tests that go on to add or remove icicles
        // copy the body handle or the anchor instead of relying on it.
        return const_cast<Icicle&>( manager().icicles().back() );
    }

    // Scans with the icicle's particle touching contacts.
    void scanIcicle( const Icicle& icicle, uint32_t contacts )
    {
        particleOf( icicle ).contactTypes = contacts;
        scan();
    }

    // An icicle of row hanging from its ice: climbed, dropped back, attached.
    Icicle& attachIcicle( int row )
    {
        // The first contact moves the icicle 1 unit along y, the scan without contact takes it
        // back to its anchor, and the next contact attaches it there.
        Icicle& icicle = growIcicle( row );
        for ( uint32_t contacts : { ICE, 0u, ICE } )
            scanIcicle( icicle, contacts );
        EXPECT_EQ( icicle.phase, Icicle::PHASE_ATTACHED );
        return icicle;
    }

    LiquidManagerFixture liquid;
};

// Changing the radius of material 11 is enough to have everything rebuilt in the next scan. An
// unchanged radius must reuse the same bodies.
TEST( ScanLine, OneProbePerRowRebuiltWhenTheSpacingChanges )
{
    ScanLineScene scene;
    TrivialFluidManager& m = scene.manager();
    scene.scan();
    ASSERT_EQ( m.probes().size(), size_t( ROWS ) );
    EXPECT_EQ( m.dots().size(), size_t( ROWS ) );
    // Each probe costs one table slot and one particle, a need that the capacity tests further
    // down count on.
    EXPECT_EQ( m.bodyCount(), ROWS );
    EXPECT_EQ( m.count(), ROWS );
    for ( int row : { 0, 40, ROWS - 1 } )
    {
        const TrivialFluidParticle& p = scene.probe( row );
        EXPECT_EQ( p.type, TFP_BODY_11 );
        EXPECT_EQ( p.owner, m.probes()[size_t( row )].get() );
        EXPECT_FLOAT_EQ( p.pos.x, 0.0f );
        // The rows are spread over the full height, so the last one lies at 14 + 560 = 574 and the
        // real distance is 560 / 79, about 7.09, not 7.
        EXPECT_NEAR( p.pos.y, OFFSET.y + float( row ) * HEIGHT / float( ROWS - 1 ), 1e-3f );
    }
    EXPECT_FLOAT_EQ( m.scanX(), SPACING );

    // The copied handles keep the old bodies alive after the manager lets go of them, so their
    // flags can still be read.
    const std::vector<common::StrongHandle<TrivialSimpleBody>> first = m.probes();
    scene.scan();
    EXPECT_EQ( m.probes(), first );
    EXPECT_FLOAT_EQ( m.scanX(), 2.0f * SPACING );

    SetRadius( TFP_BODY_11, 8.0f );
    scene.scan();
    // 560 / 8 = 70 rows. The sweep starts over too, so scanX is 8 and not 14 + 8.
    EXPECT_EQ( m.probes().size(), 70u );
    EXPECT_EQ( m.dots().size(), 70u );
    EXPECT_FLOAT_EQ( m.scanX(), 8.0f );
    for ( const common::StrongHandle<TrivialSimpleBody>& old : first )
        EXPECT_TRUE( old->flags() & TrivialObject::BODY_DESTROY );
    // Replaced probes are only marked at first; updateBodies takes them out of the table and
    // leaves the 70 new ones.
    m.updateBodies();
    EXPECT_EQ( m.bodyCount(), 70 );
}

// Two icicles are placed so that the restart reaches one of them and not the other. After the wrap
// scanX is 14, and an icicle goes as soon as scanX plus one spacing reaches its anchor, that is,
// 21 at once.
TEST( ScanLine, SweepRestartsAtTheLeftEdgeAndTheReturningLineRemovesIcicles )
{
    ScanLineScene scene;
    TrivialFluidManager& m = scene.manager();
    const common::StrongHandle<TrivialSimpleBody> nearStart = scene.growIcicle( 20 ).body;
    // Moves the line on, so that the second icicle stands clear of the strip that the restart
    // covers.
    for ( int i = 0; i < 5; ++i )
        scene.scan();
    const math::v2 farAnchor = scene.growIcicle( 50 ).anchor;
    ASSERT_LE( m.icicles()[0].anchor.x, OFFSET.x + SPACING );
    ASSERT_GT( farAnchor.x, OFFSET.x + 2.0f * SPACING );
    EXPECT_FLOAT_EQ( m.icicles()[0].anchor.y, OFFSET.y + 20.0f * HEIGHT / float( ROWS - 1 ) );

    // Runs to the last column that still fits before 574; the pass number must not change until
    // the scan after it.
    while ( m.scanX() + SPACING <= OFFSET.x + WIDTH )
        scene.scan();
    ASSERT_EQ( m.scanPass(), 0 );
    scene.scan();
    EXPECT_EQ( m.scanPass(), 1 );
    EXPECT_FLOAT_EQ( m.scanX(), OFFSET.x );
    // Ice seen at the right edge must not join ice at the left edge of the next pass, so each row
    // starts clean.
    for ( const TrivialFluidManager::ScanLineDot& dot : m.dots() )
        EXPECT_TRUE( IsReset( dot ) );
    ASSERT_EQ( m.icicles().size(), 1u );
    EXPECT_TRUE( Same( m.icicles()[0].anchor, farAnchor ) );
    EXPECT_TRUE( nearStart->flags() & TrivialObject::BODY_DESTROY );

    while ( !m.icicles().empty() )
    {
        // While the icicle still exists, the line may not have reached it. The check also ends the
        // loop if the removal never happens.
        ASSERT_LT( m.scanX() + SPACING, farAnchor.x );
        scene.scan();
    }
    EXPECT_GE( m.scanX() + SPACING, farAnchor.x );
    EXPECT_EQ( m.scanPass(), 1 );
}

// Up to three columns of ice count as narrow, and four do not. A wall or magma two rows further
// blocks the icicle, but water there does not.
TEST( ScanLine, IcicleGrowsOnlyUnderANarrowOverhangOfIceAboveFreeRows )
{
    const int row = 30;
    struct Case
    {
        int iceColumns;    // consecutive columns in which row touched ice
        uint32_t twoBelow; // what the probe two rows further touched in the last of them
        bool grows;
    };
    const Case cases[] = {
        { 1, 0, true },     { 2, 0, true },     { 3, 0, true },
        { 4, 0, false },    { 1, WALL, false }, { 1, 1u << TFP_MAGMA, false },
        { 2, WALL, false }, { 1, WATER, true },
    };
    for ( const Case& c : cases )
    {
        ScanLineScene scene;
        TrivialFluidManager& m = scene.manager();
        scene.scan();
        // The probe two rows further touches something only in the last ice column, so these cases
        // show that the space is judged there.
        for ( int column = 0; column < c.iceColumns; ++column )
            scene.scan( { { row, ICE }, { row + 2, column + 1 == c.iceColumns ? c.twoBelow : 0u } } );
        // Read before the closing scan, which moves the probes on by one more column.
        const float columnAfterIce = scene.probe( row ).pos.x;
        scene.scan();
        ASSERT_EQ( m.icicles().size(), c.grows ? 1u : 0u ) << c.iceColumns << " " << c.twoBelow;
        if ( !c.grows )
            continue;
        // Anchored in the middle of the ice columns, in the ice's row.
        const math::v2 anchor = m.icicles()[0].anchor;
        // Three ice columns end 7, 14 and 21 units before columnAfterIce. Their middle is 14 back,
        // and (3 + 1) * 7 / 2 = 14. Two columns give 10.5, halfway between them.
        EXPECT_FLOAT_EQ( anchor.x, columnAfterIce - float( c.iceColumns + 1 ) * SPACING * 0.5f );
        EXPECT_FLOAT_EQ( anchor.y, scene.probe( row ).pos.y );
        // The finished run is wiped from the row, so the same ice cannot grow a second icicle in
        // the next scan.
        EXPECT_EQ( m.dots()[size_t( row )].a, TrivialFluidManager::ScanLineDot::RESET );
        EXPECT_EQ( m.dots()[size_t( row )].b, TrivialFluidManager::ScanLineDot::RESET );
    }
}

TEST( ScanLine, IcicleClimbsToTheIceDropsBackAndAttaches )
{
    ScanLineScene scene;
    const Icicle& icicle = scene.growIcicle( 30 );
    // Copied because the icicle leaves the list at the end, and its body's flag is checked after
    // that.
    const common::StrongHandle<TrivialSimpleBody> body = icicle.body;
    EXPECT_EQ( icicle.phase, Icicle::PHASE_NEW );
    EXPECT_EQ( icicle.pass, 0 );
    EXPECT_FLOAT_EQ( icicle.spacing, SPACING );
    // The timer lies above 0 and at most at the configured interval, so a new icicle never starts
    // with a drip already due.
    EXPECT_GT( icicle.timer, 0.0f );
    EXPECT_LE( icicle.timer, 0.1f );
    const TrivialFluidParticle& p = scene.particleOf( icicle );
    EXPECT_EQ( p.type, TFP_BODY_11 );
    EXPECT_TRUE( Same( p.pos, icicle.anchor ) );

    struct Case
    {
        uint32_t contacts;
        int32_t phase;
        float dy; // from the anchor, after the scan
    };
    // Each contact with ice moves the icicle 1 unit in y, twice here, up to 2. The first scan
    // without contact takes 1 back, further ones change nothing, and the next contact attaches it
    // without a move. Losing contact therefore matters only in the right phase: a new icicle
    // simply waits.
    const Case cases[] = {
        { 0, Icicle::PHASE_NEW, 0.0f },
        { ICE, Icicle::PHASE_CLIMBING, 1.0f },
        { ICE, Icicle::PHASE_CLIMBING, 2.0f },
        { 0, Icicle::PHASE_DROPPED_BACK, 1.0f },
        { 0, Icicle::PHASE_DROPPED_BACK, 1.0f },
        { ICE, Icicle::PHASE_ATTACHED, 1.0f },
        { ICE | WATER, Icicle::PHASE_ATTACHED, 1.0f },
    };
    for ( const Case& c : cases )
    {
        scene.scanIcicle( icicle, c.contacts );
        ASSERT_EQ( scene.manager().icicles().size(), 1u );
        EXPECT_EQ( icicle.phase, c.phase );
        EXPECT_FLOAT_EQ( p.pos.y - icicle.anchor.y, c.dy );
        // prevPos follows each move, so the shift does not turn into a velocity.
        EXPECT_TRUE( Same( p.prevPos, p.pos ) );
    }
    // The ice melted: the attached icicle goes in the same step.
    scene.scanIcicle( icicle, 0 );
    // Once attached, a single scan without ice is enough, unlike in the phases before. The list
    // drops the icicle at once and its body is marked for removal.
    EXPECT_TRUE( scene.manager().icicles().empty() );
    EXPECT_TRUE( body->flags() & TrivialObject::BODY_DESTROY );
}

TEST( ScanLine, IcicleClimbingFartherThanOneSpacingIsRemoved )
{
    ScanLineScene scene;
    const Icicle& icicle = scene.growIcicle( 30 );
    // The distance before each move is checked: 0 to 7 units keep it, 8 removes it.
    for ( int climbed = 0; climbed <= 7; ++climbed )
    {
        // The eighth of these scans still passes, with 7 units before it, and leaves the icicle at
        // 8. The next one finds 8 greater than the spacing of 7.
        scene.scanIcicle( icicle, ICE );
        ASSERT_EQ( scene.manager().icicles().size(), 1u ) << climbed;
    }
    scene.scanIcicle( icicle, ICE );
    EXPECT_TRUE( scene.manager().icicles().empty() );
}

// A drip needs two things in the same scan: a timer at or below zero and no contact with water.
TEST( ScanLine, AttachedIcicleDripsWhenItsTimerRunsOutAndNoWaterTouchesIt )
{
    ScanLineScene scene;
    TrivialFluidManager& m = scene.manager();
    const float interval = 0.1f;
    Icicle& icicle = scene.attachIcicle( 30 );
    const TrivialFluidParticle& hanging = scene.particleOf( icicle );

    // Water under the icicle holds the drops back however long the timer has run out.
    const int steps = int( std::ceil( icicle.timer / STEP ) ) + 3;
    for ( int i = 0; i < steps; ++i )
        scene.scanIcicle( icicle, ICE | WATER );
    EXPECT_LT( icicle.timer, 0.0f );
    EXPECT_TRUE( m.icicleWaters().empty() );

    // The timer is already overdue here, so the first scan without water drips at once. After each
    // drop a new time is drawn.
    int drops = 0;
    for ( int i = 0; i < 60; ++i )
    {
        const float timerBefore = icicle.timer;
        const int countBefore = m.count();
        scene.scanIcicle( icicle, ICE );
        ASSERT_EQ( m.icicles().size(), 1u );
        // No drop in this scan means that the timer, after losing one step, must still have been
        // above zero.
        if ( m.icicleWaters().size() == size_t( drops ) )
        {
            EXPECT_GT( timerBefore - STEP, 0.0f ) << i;
            continue;
        }
        ++drops;
        // At most one drop falls per scan, even when the timer is long overdue.
        ASSERT_EQ( m.icicleWaters().size(), size_t( drops ) );
        EXPECT_LE( timerBefore - STEP, 0.0f ) << i;
        EXPECT_GT( icicle.timer, 0.0f );
        EXPECT_LE( icicle.timer, interval );
        TrivialFluidManager::IcicleWater& water = *m.icicleWaters().back();
        // The drop is appended at the end of the array, so its index is the particle count from
        // before the scan.
        ASSERT_EQ( water.particleIndex, countBefore );
        const TrivialFluidParticle& drop = scene.liquid.at( water.particleIndex );
        EXPECT_EQ( drop.type, TFP_WATER );
        EXPECT_TRUE( drop.state & ( 1u << 6 ) );
        EXPECT_TRUE( Same( drop.pos, hanging.pos ) );
        EXPECT_EQ( drop.owner, nullptr );
        // The particle points back at the index stored in the list entry. Through this link
        // compaction can correct the index when the drop changes slots.
        EXPECT_EQ( drop.ownerSlot, &water.particleIndex );
    }
    // 60 steps of 1/120 s with a mean interval of 0.05 s.
    EXPECT_GE( drops, 5 );
}

// Water, a wall, ice and rock each end the fall, and each needs a fresh scene because the drop and
// its icicle are used up.
TEST( ScanLine, DropFallsFastUntilItLandsThenPostsItsEventAndGoes )
{
    for ( uint32_t landing : { WATER, WALL, ICE, 1u << TFP_ROCK_CARRIER } )
    {
        ScanLineScene scene;
        TrivialFluidManager& m = scene.manager();
        // With an interval of 0 a drip is due in each scan. It has to be set before the icicle
        // grows, since that is when the first timer is set.
        g_tfp_misc_param[TFP_ICICLE_DROP_INTERVAL].f = 0.0f;
        Icicle& icicle = scene.attachIcicle( 30 );
        scene.scanIcicle( icicle, ICE );
        ASSERT_EQ( m.icicleWaters().size(), 1u );
        const int index = m.icicleWaters()[0]->particleIndex;
        TrivialFluidParticle& drop = scene.liquid.at( index );
        // A place of its own, away from the icicle, so the event's position can only have come
        // from the drop.
        drop.pos = { 100.0f, 200.0f };

        // Touching the icicle's own material is no landing; the drop stays in the list.
        scene.particleOf( icicle ).contactTypes = 0;
        drop.contactTypes = 1u << TFP_BODY_11;
        m.events().clear();
        m.simulateScanLine();
        EXPECT_FLOAT_EQ( drop.speedCap, 2.0f );
        ASSERT_EQ( m.icicleWaters().size(), 1u );
        EXPECT_EQ( m.icicleWaters()[0]->particleIndex, index );
        EXPECT_EQ( m.events().count(), 0 );

        // Holds the entry beyond its removal from the list, so that its index can be checked
        // afterwards.
        const common::StrongHandle<TrivialFluidManager::IcicleWater> water = m.icicleWaters()[0];
        drop.contactTypes = landing;
        m.simulateScanLine();
        EXPECT_TRUE( m.icicleWaters().empty() ) << landing;
        // 0xffff marks an entry without a particle. The link is cut on both sides, so the later
        // removal of the particle cannot write into an entry that may be gone.
        EXPECT_EQ( water->particleIndex, 0xffff );
        EXPECT_EQ( drop.ownerSlot, nullptr );
        EXPECT_TRUE( drop.flags & TrivialFluidParticle::FLAG_REMOVE );
        ASSERT_EQ( m.events().count(), 1 );
        EXPECT_EQ( m.events()[0].type, TFP_EVENT_ICICLE_DROP );
        EXPECT_TRUE( Same( m.events()[0].pos, ( math::v2{ 100.0f, 200.0f } ) ) );
    }
}

// Drops can be removed by other causes than landing. The entry must then notice that it has lost
// its particle, and the entries of other drops must follow their particles to new slots.
TEST( ScanLine, DropRemovedByAnotherCauseLeavesTheListAndCompactionFollowsTheOthers )
{
    ScanLineScene scene;
    TrivialFluidManager& m = scene.manager();
    g_tfp_misc_param[TFP_ICICLE_DROP_INTERVAL].f = 0.0f;
    Icicle& icicle = scene.attachIcicle( 30 );
    scene.scanIcicle( icicle, ICE );
    // The interval of 0 gives one drop per scan, so two scans leave two drops in neighbouring
    // slots.
    scene.scanIcicle( icicle, ICE );
    ASSERT_EQ( m.icicleWaters().size(), 2u );
    const common::StrongHandle<TrivialFluidManager::IcicleWater> killed = m.icicleWaters()[0];
    const common::StrongHandle<TrivialFluidManager::IcicleWater> kept = m.icicleWaters()[1];
    const int killedIndex = killed->particleIndex;
    ASSERT_EQ( kept->particleIndex, killedIndex + 1 );

    // As a kill command would: the first drop is marked and compacted away; the second takes its slot.
    scene.liquid.commit();
    scene.liquid.at( killedIndex ).flags |= TrivialFluidParticle::FLAG_REMOVE;
    // Removing the first drop empties its entry through ownerSlot and moves the second one down by
    // one, which lowers its stored index to killedIndex.
    m.removeParticles();
    EXPECT_EQ( killed->particleIndex, 0xffff );
    EXPECT_EQ( kept->particleIndex, killedIndex );
    scene.liquid.commit();

    // Ice keeps the icicle attached and water keeps it from dripping, so the only change to the
    // list is the loss of the dead entry.
    scene.particleOf( icicle ).contactTypes = WATER | ICE;
    m.simulateScanLine();
    ASSERT_EQ( m.icicleWaters().size(), 1u );
    EXPECT_EQ( m.icicleWaters()[0], kept );
    // The pointer moved along with the particle, so a later compaction will still find the right
    // entry.
    EXPECT_EQ( scene.liquid.at( killedIndex ).ownerSlot, &kept->particleIndex );

    // clear empties all four lists and leaves no particle pointing at a drop.
    m.clear( 0 );
    EXPECT_TRUE( m.probes().empty() );
    EXPECT_TRUE( m.dots().empty() );
    EXPECT_TRUE( m.icicles().empty() );
    EXPECT_TRUE( m.icicleWaters().empty() );
    // kept outlives the list here. Its index must be reset and the particle's pointer cleared, or
    // either could refer to something that no longer exists.
    EXPECT_EQ( kept->particleIndex, 0xffff );
    EXPECT_EQ( scene.liquid.at( killedIndex ).ownerSlot, nullptr );
}

// Pausing freezes the sweep and keeps everything, while switching off tears everything down in the
// next call. Both handles are copied first so the bodies can be checked afterwards.
TEST( ScanLine, SwitchedOffOrPausedIt )
{
    ScanLineScene scene;
    TrivialFluidManager& m = scene.manager();
    const common::StrongHandle<TrivialSimpleBody> icicleBody = scene.growIcicle( 30 ).body;
    const std::vector<common::StrongHandle<TrivialSimpleBody>> probes = m.probes();

    m.setPaused( true );
    const float scanX = m.scanX();
    scene.scan();
    EXPECT_FLOAT_EQ( m.scanX(), scanX );
    EXPECT_EQ( m.icicles().size(), 1u );
    m.setPaused( false );

    g_tfp_misc_param[TFP_SCAN_LINE_ENABLED].i = 0;
    m.simulateScanLine();
    EXPECT_TRUE( m.probes().empty() );
    EXPECT_TRUE( m.dots().empty() );
    EXPECT_TRUE( m.icicles().empty() );
    EXPECT_TRUE( icicleBody->flags() & TrivialObject::BODY_DESTROY );
    for ( const common::StrongHandle<TrivialSimpleBody>& probe : probes )
        EXPECT_TRUE( probe->flags() & TrivialObject::BODY_DESTROY );
    // Until now the bodies are only marked; this empties the table.
    m.updateBodies();
    EXPECT_EQ( m.bodyCount(), 0 );
}

// Each spacing is set after a valid set of probes exists, so the old probes must go as well as no
// new ones being made.
TEST( ScanLine, SpacingThatGivesNoRowsOrTooManyCreatesNothing )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Radius of material 11; rows beyond the body table (0.1 gives 5600, 1e-45 overflows).
    for ( float spacing : { 0.0f, -7.0f, nan, inf, -inf, 0.1f, 1e-45f } )
    {
        ScanLineScene scene;
        TrivialFluidManager& m = scene.manager();
        scene.scan();
        ASSERT_EQ( m.probes().size(), size_t( ROWS ) );
        SetRadius( TFP_BODY_11, spacing );
        const int count = m.count();
        // The second scan shows that the refusal lasts and that nothing is built on a later try.
        for ( int step = 0; step < 2; ++step )
            scene.scan();
        EXPECT_TRUE( m.probes().empty() ) << spacing;
        EXPECT_TRUE( m.dots().empty() ) << spacing;
        // Not one new particle may be added, not even some of the rows, when the whole column does
        // not fit.
        EXPECT_EQ( m.count(), count ) << spacing;
        m.updateBodies();
        EXPECT_EQ( m.bodyCount(), 0 ) << spacing;
    }
}

// 560 / 560 gives one row, and so does 560 / 1000, as a finite spacing larger than the world still
// gets a single row. Placing it cannot divide by the number of rows minus one, which is zero here.
TEST( ScanLine, SingleRowSitsAtTheWorldsOffset )
{
    for ( float spacing : { HEIGHT, 1000.0f } )
    {
        ScanLineScene scene;
        SetRadius( TFP_BODY_11, spacing );
        scene.scan();
        ASSERT_EQ( scene.manager().probes().size(), 1u );
        EXPECT_TRUE( Same( scene.probe( 0 ).pos, ( math::v2{ 0.0f, OFFSET.y } ) ) );
    }
}

TEST( ScanLine, ProbesAreBuiltAllOrNoneWithinTheArrayAndTheTable )
{
    {
        // One particle short of the 80 needed: the scan must build none, not 79, and must not take
        // table slots for them either.
        ScanLineScene scene( ROWS - 1 );
        scene.scan();
        scene.scan();
        EXPECT_TRUE( scene.manager().probes().empty() );
        EXPECT_EQ( scene.manager().count(), 0 );
        EXPECT_EQ( scene.manager().bodyCount(), 0 );
    }
    {
        ScanLineScene scene;
        TrivialFluidManager& m = scene.manager();
        std::vector<common::StrongHandle<liquidtest::TestBody>> others;
        // Leaves 79 free slots, again one too few.
        while ( m.bodyCount() < TrivialFluidManager::BODY_CAPACITY - ROWS + 1 )
            others.push_back( scene.liquid.body() );
        scene.scan();
        scene.scan();
        EXPECT_TRUE( m.probes().empty() );
        EXPECT_EQ( m.count(), 0 );
        // Once one body leaves there is room for every row.
        others.back()->requestOnUpdate = TrivialObject::BODY_DESTROY;
        m.updateBodies();
        scene.scan();
        EXPECT_EQ( m.probes().size(), size_t( ROWS ) );
        EXPECT_EQ( m.bodyCount(), TrivialFluidManager::BODY_CAPACITY );
    }
}

TEST( ScanLine, IciclesAndDropsNeedRoom )
{
    {
        // The array holds the probes only: the icicle pattern makes nothing.
        ScanLineScene scene( ROWS );
        scene.scan();
        // The pattern is written out by hand because growIcicle expects an icicle to appear.
        scene.scan( { { 30, ICE } } );
        scene.scan();
        EXPECT_TRUE( scene.manager().icicles().empty() );
        EXPECT_EQ( scene.manager().count(), ROWS );
    }
    {
        // The table holds the probes only.
        ScanLineScene scene;
        TrivialFluidManager& m = scene.manager();
        std::vector<common::StrongHandle<liquidtest::TestBody>> others;
        while ( m.bodyCount() < TrivialFluidManager::BODY_CAPACITY - ROWS )
            others.push_back( scene.liquid.body() );
        scene.scan();
        scene.scan( { { 30, ICE } } );
        scene.scan();
        EXPECT_TRUE( m.icicles().empty() );
        // The array still has room, so an unchanged count shows that no particle was left behind
        // without its body.
        EXPECT_EQ( m.count(), ROWS );
    }
    {
        // Room for the probes and one icicle: the attached icicle cannot drip.
        ScanLineScene scene( ROWS + 1 );
        // With a drip due in each scan, only the full array can be what holds the drops back.
        g_tfp_misc_param[TFP_ICICLE_DROP_INTERVAL].f = 0.0f;
        Icicle& icicle = scene.attachIcicle( 30 );
        scene.scanIcicle( icicle, ICE );
        scene.scanIcicle( icicle, ICE );
        EXPECT_TRUE( scene.manager().icicleWaters().empty() );
        EXPECT_EQ( scene.manager().count(), ROWS + 1 );
        EXPECT_LE( icicle.timer, 0.0f );
    }
}

// Contacts come from the pair test here, so this covers what the other tests write by hand: that
// the probes' reach, the column width and the phases fit together in real steps.
TEST( ScanLine, StepsFindAHangingIceColumnThroughThePairTest )
{
    ScanLineScene scene;
    TrivialFluidManager& m = scene.manager();
    SetRadius( TFP_ICE, 3.5f );
    g_tfp_misc_param[TFP_ICE_MELT_TEMP].f = 1000.0f;
    g_tfp_misc_param[TFP_TOTAL_PARTICLE_LIMIT].i = 0x7fff;
    g_tfp_database[TFP_ICE].word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
    // A hanging column of ice, one particle wide, with free space under it.
    const float iceX = 203.0f;
    // Six particles from y = 90 to 110, fixed so that the column keeps its place until the line
    // arrives.
    for ( float y = 90.0f; y <= 110.0f; y += 4.0f )
        scene.liquid.at( scene.liquid.add( TFP_ICE, { iceX, y } ) ).flags |= TrivialFluidParticle::FLAG_FIXED;

    // The ice at x = 203 is 29 columns of 7 from the start, so 100 steps are ample; the limit ends
    // the loop if no icicle grows.
    for ( int step = 0; step < 100 && m.icicles().empty(); ++step )
        m.step( STEP );
    ASSERT_EQ( m.probes().size(), size_t( ROWS ) );
    ASSERT_FALSE( m.icicles().empty() );
    const Icicle& icicle = m.icicles()[0];
    EXPECT_NEAR( icicle.anchor.x, iceX, SPACING );
    // The lowest row whose probe reaches the ice (3.5 + 7 from the lowest ice particle).
    EXPECT_GT( icicle.anchor.y, 110.0f );
    EXPECT_LE( icicle.anchor.y, 120.5f );

    // It settles against the ice and drips.
    for ( int step = 0; step < 60 && m.icicleWaters().empty(); ++step )
        m.step( STEP );
    ASSERT_EQ( m.icicles().size(), 1u );
    EXPECT_EQ( m.icicles()[0].phase, Icicle::PHASE_ATTACHED );
    EXPECT_EQ( m.icicleWaters().size(), 1u );
}

} // namespace
