// The liquid's events, magnets and global effect: thinning of rock-burn and splash events under
// chosen draws, release of carriers from their bodies, the magnets' pull profile and cap, the
// global effect's shapes and the event list's fixed capacity.

#include "LiquidDraws.h"
#include "LiquidScene.h"
#include "TestBody.h"

#include "liquid/LiquidEvents.h"
#include "liquid/TrivialFluidParticleState.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using namespace liquidtest;

// Runs event lists through ProcessEvents and checks what it leaves in the list and in the
// particles, then tests magnets, the global effect's shapes and the list's capacity on their own.
// Event tests build a list in which each record carries its index in pos.x, process it in place,
// and read the survivors back by that name, so both dropping and reordering show. Random draws are
// not faked: a start counter is searched whose next draws fall in the wanted ranges. Magnets go
// through two stages, queued by add and pulling only after activate.
TFP_EventList ListOf( const std::vector<int32_t>& types )
{
    TFP_EventList events;
    events.init( 16 );
    for ( size_t i = 0; i < types.size(); ++i )
    {
        // pos.x names the record.
        events.write( TFP_EventInfo{ types[i], { float( i ), 0.0f }, { 0.0f, 0.0f }, 0 } );
    }
    return events;
}

std::vector<int> Names( const TFP_EventList& events )
{
    std::vector<int> names;
    for ( int i = 0; i < events.count(); ++i )
    {
        names.push_back( int( events[i].pos.x ) );
    }
    return names;
}

// A rock burn (type 4) starts with chance 1 and a splash (type 5) with 1/4. Each record that is
// kept halves the chance for the next of its type, while a dropped one leaves it alone. A drop
// moves the last record into the free slot, and that slot is visited again before moving on.
TEST( LiquidEvents, RockBurnAndSplashEventsAreThinnedByHalvingChances )
{
    const struct
    {
        const char* what;
        std::vector<int32_t> types;
        std::vector<DrawRange> draws; // one per visited thinned record, in visiting order
        std::vector<int> kept;        // names of the surviving records, in list order
    } cases[] = {
        { "the first rock burn is always kept", { 4 }, { kAny }, { 0 } },
        { "second kept below 1/2, third below 1/4",
          { 4, 4, 4 },
          { kAny, { 0.0f, 0.5f }, { 0.0f, 0.25f } },
          { 0, 1, 2 } },
        { "third dropped above 1/4 once the second was kept",
          { 4, 4, 4 },
          { kAny, { 0.0f, 0.5f }, { 0.25f, 0.5f } },
          { 0, 1 } },
        // The dropped second is replaced by the third, which is visited next with the chance still 1/2.
        { "third kept below 1/2 after the second was dropped",
          { 4, 4, 4 },
          { kAny, { 0.5f, 1.0f }, { 0.25f, 0.5f } },
          { 0, 2 } },
        { "both dropped", { 4, 4, 4 }, { kAny, { 0.5f, 1.0f }, { 0.5f, 1.0f } }, { 0 } },
        { "a lone splash kept below 1/4", { 5 }, { { 0.0f, 0.25f } }, { 0 } },
        { "a lone splash dropped above 1/4", { 5 }, { { 0.25f, 1.0f } }, {} },
        // The chances are separate per type and other types are kept untouched; the rock burn
        // moved into the dropped splash's slot is visited next with its own chance still 1.
        { "types thin apart", { 5, 1, 4, 4 }, { { 0.25f, 1.0f }, kAny, { 0.0f, 0.5f } }, { 3, 1, 2 } },
    };
    // Traced for the last row, { 5, 1, 4, 4 }: splash 0 is dropped and record 3 takes its slot; 3
    // is kept at chance 1, record 1 passes without a draw, and 2 is kept below 1/2. The list ends
    // as { 3, 1, 2 }.
    for ( const auto& c : cases )
    {
        TFP_EventList events = ListOf( c.types );
        math::Rand1Sequence random = SequenceWithDraws( c.draws );
        // No record in the table refers to a particle, so the particle pointer can be null.
        ProcessEvents( events, nullptr, random );
        EXPECT_EQ( Names( events ), c.kept ) << c.what;
    }
}

// becomesCarrier is separate from the material change because a row can have one without the
// other: a rock carrier under the lava event keeps its type but is still reset as a new carrier.
struct CarrierCase
{
    int32_t eventType;
    int32_t material;
    int32_t materialAfter;
    bool becomesCarrier;
};

TEST( LiquidEvents, ReleaseEventsFreeTheForwardedParticleFromItsBody )
{
    const CarrierCase cases[] = {
        { TFP_EVENT_RELEASE_ICE, TFP_ICE, TFP_ICE_CARRIER, true },
        { TFP_EVENT_RELEASE_ICE, TFP_WATER, TFP_WATER, false }, // owned water is only let go
        { TFP_EVENT_RELEASE_ICE, TFP_ICE_CARRIER, TFP_ICE_CARRIER, false },
        { TFP_EVENT_RELEASE_LAVA, TFP_LAVA, TFP_ROCK_CARRIER, true },
        { TFP_EVENT_RELEASE_LAVA, TFP_ROCK_CARRIER, TFP_ROCK_CARRIER, true },
    };
    // Bits outside the carrier counter, which the release must leave as they were.
    const uint32_t otherState = STATE_GEL | STATE_HEAT.set( 0, 5 );
    for ( const CarrierCase& c : cases )
    {
        liquidtest::TestBody body;
        int32_t slot = 2;
        // ListOf gives the event particle index 0, so particle 2 can only be reached through
        // forward.
        std::vector<TrivialFluidParticle> particles( 3, TrivialFluidParticle( TFP_WATER, { 0.0f, 0.0f } ) );
        // The event was posted for particle 0, which the compaction moved to 2.
        particles[0].forward = 2;
        TrivialFluidParticle& moved = particles[2];
        moved.type = c.material;
        moved.owner = &body;
        moved.ownerSlot = &slot;
        // FLAG_DRAWN is the one flag expected to survive becoming a carrier; fixed and new must
        // go.
        moved.flags = TrivialFluidParticle::FLAG_FIXED | TrivialFluidParticle::FLAG_NEW |
                      TrivialFluidParticle::FLAG_DRAWN;
        // A counter of 3 lets the check tell a restart at 8 from a counter left alone.
        moved.state = otherState | STATE_CARRIER_COUNTER.set( 0, 3 );

        TFP_EventList events = ListOf( { c.eventType } );
        math::Rand1Sequence random( 0 );
        ProcessEvents( events, particles.data(), random );

        // Release events are acted on but stay in the list; only rock burns and splashes are
        // thinned.
        EXPECT_EQ( events.count(), 1 ) << c.material;
        // The body is told to erase the slot in every row, also where the material stays the same.
        EXPECT_EQ( body.erased, std::vector<int32_t*>{ &slot } ) << c.material;
        EXPECT_EQ( moved.type, c.materialAfter );
        if ( c.becomesCarrier )
        {
            EXPECT_EQ( moved.flags, TrivialFluidParticle::FLAG_DRAWN ) << c.material;
            EXPECT_EQ( moved.state, otherState | STATE_CARRIER_COUNTER.set( 0, 8 ) ) << c.material;
        }
        else
        {
            EXPECT_EQ( moved.flags & TrivialFluidParticle::FLAG_FIXED, TrivialFluidParticle::FLAG_FIXED );
        }
    }
}

// Particle 0 has an owner but forward -1, so neither its body nor its fields may be touched.
// Particle 1 is still there, forwarding to itself, but has no owner to be released from.
TEST( LiquidEvents, ReleaseEventsOfRemovedOrFreeParticlesDoNothing )
{
    for ( const int32_t eventType : { TFP_EVENT_RELEASE_ICE, TFP_EVENT_RELEASE_LAVA } )
    {
        liquidtest::TestBody body;
        int32_t slot = 0;
        std::vector<TrivialFluidParticle> particles( 2, TrivialFluidParticle( TFP_ICE, { 0.0f, 0.0f } ) );
        particles[0].forward = -1; // removed by the compaction
        particles[0].owner = &body;
        particles[0].ownerSlot = &slot;
        particles[1].forward = 1; // free
        TFP_EventList events = ListOf( { eventType, eventType } );
        // Both records start with particle index 0; the second is pointed at the free particle.
        events[1].particleIndex = 1;
        math::Rand1Sequence random( 0 );
        ProcessEvents( events, particles.data(), random );

        EXPECT_TRUE( body.erased.empty() );
        for ( const TrivialFluidParticle& p : particles )
        {
            EXPECT_EQ( p.type, TFP_ICE );
            // Becoming a carrier clears FLAG_NEW, so the flag still being set shows that no
            // conversion ran.
            EXPECT_EQ( p.flags & TrivialFluidParticle::FLAG_NEW, TrivialFluidParticle::FLAG_NEW );
        }
    }
}

TEST( LiquidMagnets, PullFollowsTheInnerRadiusAndFalloffScaledByTheMagneticGravity )
{
    MaterialTableGuard guard;
    g_tfp_database[TFP_MAGNETIC].word[MaterialRecord::GRAVITY].f = 2.0f;
    TFP_Magnets magnets;
    magnets.add( { 0.0f, 0.0f }, 10.0f, 0.5f, 3.0f );
    EXPECT_EQ( magnets.activeCount(), 0 );
    magnets.activate();
    ASSERT_EQ( magnets.activeCount(), 1 );
    EXPECT_EQ( magnets.incomingCount(), 0 );
    // Strength is 3 x gravity 2 = 6, the inner radius 0.5 x 10 = 5, and the falloff 1 / (10 - 5) =
    // 0.2 per unit of distance.
    EXPECT_FLOAT_EQ( magnets.active( 0 ).strength, 6.0f );
    EXPECT_FLOAT_EQ( magnets.active( 0 ).innerRadius, 5.0f );
    EXPECT_FLOAT_EQ( magnets.active( 0 ).falloff, 0.2f );

    // The pull points from p towards the magnet. At distance 7.5 it is 6 x (10 - 7.5) x 0.2 = 3;
    // (6, 8) lies at distance 10, where the range ends.
    const struct
    {
        math::v2 p;
        math::v2 pull;
    } cases[] = {
        { { 3.0f, 0.0f }, { -6.0f, 0.0f } }, // inside the inner radius: full strength
        { { 0.0f, -5.0f }, { 0.0f, 6.0f } }, // on the inner radius
        { { 7.5f, 0.0f }, { -3.0f, 0.0f } }, // halfway through the falloff
        { { 6.0f, 8.0f }, { 0.0f, 0.0f } },  // at the radius: out of range
        { { 0.0f, 0.0f }, { 0.0f, 0.0f } },  // at the centre: no direction
        { { 50.0f, 0.0f }, { 0.0f, 0.0f } },
    };
    for ( const auto& c : cases )
    {
        const math::v2 pull = magnets.pull( c.p );
        EXPECT_NEAR( pull.x, c.pull.x, 1e-5f ) << c.p.x << ", " << c.p.y;
        EXPECT_NEAR( pull.y, c.pull.y, 1e-5f ) << c.p.x << ", " << c.p.y;
    }

    // The pulls of several magnets add up; they last one activation.
    magnets.add( { 0.0f, 0.0f }, 10.0f, 0.5f, 3.0f );
    magnets.add( { 6.0f, 0.0f }, 10.0f, 1.0f, 1.0f ); // no falloff band: full pull to the rim
    magnets.activate();
    // At x = 3 the first magnet pulls left with 6 and the second, 3 units to the right, pulls
    // right with 1 x 2 = 2, which gives -4.
    const math::v2 sum = magnets.pull( { 3.0f, 0.0f } );
    EXPECT_NEAR( sum.x, -6.0f + 2.0f, 1e-5f );
    // Inner radius and radius are both 10 here, so 1 / (10 - 10) must not be formed; the falloff
    // is 0 instead.
    EXPECT_FLOAT_EQ( magnets.active( 1 ).falloff, 0.0f );
    // Nothing was added since the last activation, so this one replaces the two active magnets
    // with none.
    magnets.activate();
    EXPECT_EQ( magnets.activeCount(), 0 );
}

TEST( LiquidMagnets, NoMagneticGravityMeansNoPull )
{
    MaterialTableGuard guard;
    g_tfp_database[TFP_MAGNETIC].word[MaterialRecord::GRAVITY].f = 0.0f;
    TFP_Magnets magnets;
    magnets.add( { 0.0f, 0.0f }, 10.0f, 0.5f, 3.0f );
    magnets.activate();
    // The point lies inside the inner radius, where any gravity other than 0 would give a pull.
    const math::v2 pull = magnets.pull( { 3.0f, 0.0f } );
    EXPECT_EQ( pull.x, 0.0f );
    EXPECT_EQ( pull.y, 0.0f );
}

TEST( LiquidMagnets, ASeventhMagnetBetweenTwoStepsIsIgnored )
{
    MaterialTableGuard guard;
    g_tfp_database[TFP_MAGNETIC].word[MaterialRecord::GRAVITY].f = 1.0f;
    TFP_Magnets magnets;
    for ( int i = 0; i < TFP_Magnets::CAPACITY + 1; ++i )
    {
        // The x position numbers the magnets, so the check below can tell which of them were kept.
        magnets.add( { float( i ), 0.0f }, 1.0f, 0.5f, 1.0f );
    }
    EXPECT_EQ( magnets.incomingCount(), TFP_Magnets::CAPACITY );
    magnets.activate();
    ASSERT_EQ( magnets.activeCount(), TFP_Magnets::CAPACITY );
    // The last active magnet is the last one that fitted, so the extra one was refused and did not
    // push out an older one.
    EXPECT_EQ( magnets.active( TFP_Magnets::CAPACITY - 1 ).pos.x, float( TFP_Magnets::CAPACITY - 1 ) );
    // After a step the queue takes six again.
    magnets.add( { 0.0f, 0.0f }, 1.0f, 0.5f, 1.0f );
    EXPECT_EQ( magnets.incomingCount(), 1 );
    // Clearing empties both stages: the one queued magnet and the six still active.
    magnets.clear();
    EXPECT_EQ( magnets.incomingCount(), 0 );
    EXPECT_EQ( magnets.activeCount(), 0 );
}

// The circle's values are centre x, centre y and radius; the box's are its least x and y, then its
// greatest x and y. (13, 24) is on the rim, as 3 x 3 + 4 x 4 = 25 = 5 x 5, while (14, 24) gives 32
// and is outside.
TEST( LiquidGlobalEffect, IsInsideIncludesTheRimAndTheEdges )
{
    const TFP_GlobalEffect circle{ 1, TFP_GlobalEffect::SHAPE_CIRCLE, { 10.0f, 20.0f, 5.0f, 0.0f } };
    const TFP_GlobalEffect box{ 1, TFP_GlobalEffect::SHAPE_BOX, { -1.0f, -2.0f, 3.0f, 4.0f } };
    // A shape that is neither circle nor box contains no point, even one well within its values.
    const TFP_GlobalEffect other{ 1, 3, { -100.0f, -100.0f, 100.0f, 100.0f } };
    const struct
    {
        const TFP_GlobalEffect* effect;
        math::v2 p;
        bool inside;
    } cases[] = {
        { &circle, { 10.0f, 20.0f }, true },  { &circle, { 13.0f, 24.0f }, true }, // rim
        { &circle, { 15.0f, 20.0f }, true },  { &circle, { 15.001f, 20.0f }, false },
        { &circle, { 14.0f, 24.0f }, false }, { &box, { -1.0f, -2.0f }, true }, // corners
        { &box, { 3.0f, 4.0f }, true },       { &box, { 1.0f, 4.0f }, true },   // edge
        { &box, { 3.001f, 0.0f }, false },    { &box, { 0.0f, -2.001f }, false },
        { &other, { 0.0f, 0.0f }, false },
    };
    for ( const auto& c : cases )
    {
        EXPECT_EQ( c.effect->isInside( c.p ), c.inside ) << c.effect->shape << ": " << c.p.x << ", " << c.p.y;
    }
}

TEST( LiquidEvents, AFullEventListDropsFurtherRecords )
{
    TFP_EventList events;
    events.init( 3 );
    const TFP_EventInfo two[2] = { { 1, {}, {}, 0 }, { 2, {}, {}, 0 } };
    // write returns how many records went in, which can be fewer than were offered.
    EXPECT_EQ( events.write( two, 2 ), 2 );
    EXPECT_EQ( events.write( two, 2 ), 1 ); // only one slot left
    EXPECT_EQ( events.write( two[0] ), 0 );
    // A negative count writes nothing and returns 0, not the count itself.
    EXPECT_EQ( events.write( two, -1 ), 0 );
    ASSERT_EQ( events.count(), 3 );
    // A batch is cut at its end: the last free slot took the first record of the second pair.
    EXPECT_EQ( events[2].type, 1 );

    TFP_EventList published;
    published.init( 2 );
    published.copyFrom( events ); // clipped to its own capacity
    EXPECT_EQ( published.count(), 2 );
    EXPECT_EQ( published[1].type, 2 );
}

} // namespace
