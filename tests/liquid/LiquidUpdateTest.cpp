// The particle update: integration under the speed cap, the wall response on a small 8-bit field,
// the type-wise limits, the materials' rules under chosen draws, and the rules that run over many
// steps (contact life, rock burning, material 5 warming).

#include "LiquidDraws.h"
#include "LiquidScene.h"

#include "liquid/LiquidUpdate.h"
#include "liquid/TrivialFluidParticleState.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace liquidtest;
using P = TrivialFluidParticle;

// The tests state velocities as distance per step, so this length only enters where a rate per
// second is applied. A gravity word of 1.2 adds 1.2 * 500 / 14400, about 0.042 units, in one step
// from rest.
constexpr float kDt = 1.0f / 120.0f;

// Leaves the global tuning parameters as it found them.
class MiscParamGuard
{
public:
    // The copy takes the raw words of the whole array, so entries used as integers and entries
    // used as floats are both kept exactly. The guard must be built before the first write to the
    // parameters, or it would save the changed values.
    MiscParamGuard() { std::memcpy( m_saved, g_tfp_misc_param, sizeof( m_saved ) ); }
    ~MiscParamGuard() { std::memcpy( g_tfp_misc_param, m_saved, sizeof( m_saved ) ); }
    // A copied guard would write its saved words back a second time when it is destroyed, over
    // whatever had been set in between, so copying is ruled out.
    MiscParamGuard( const MiscParamGuard& ) = delete;
    MiscParamGuard& operator=( const MiscParamGuard& ) = delete;

private:
    MaterialWord m_saved[TFP_MISC_PARAM_COUNT];
};

// The word is written as a float. Limits and switches that the update reads as integers must be
// set through the .i member instead, because the bits of 1.0f are not the bits of the integer 1.
// The table is global, so a value stays in force for the later cases of the same test.
void SetWord( int type, int word, float value )
{
    g_tfp_database[type].word[word].f = value;
}

// This too writes the float member. The total particle limit is an integer word and is therefore
// set through .i where the tests need it.
void SetMisc( TfpMiscParam key, float value )
{
    g_tfp_misc_param[key].f = value;
}

// Stands in for a body: the update only asks whether a particle has an owner.
TrivialObject* Owner()
{
    // Only the address matters: it is not null and stays valid for the whole run. It points at a
    // single char, so reading a TrivialObject through it would be undefined behaviour.
    static char body;
    return reinterpret_cast<TrivialObject*>( &body );
}

// A test sets table words, calls add() for its particles, runs step() and then reads particles,
// gridInfo, events and output. Googletest builds a new fixture for each test, but within one test
// the words, counts, effect, settled flag and random sequence carry over from step to step, so a
// test with several cases must reset what it changed.
class LiquidUpdateTest : public ::testing::Test
{
protected:
    // Both guards are members declared before the rest, so the original tables are already saved
    // when this body starts to change them.
    LiquidUpdateTest()
    {
        // Eight cells of 56 units on each side make the 448 by 448 world whose size step() passes
        // to the update.
        grid.init( 8, 8, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f } );
        events.init( 1023 );
        // A limit of -1 stands for no limit. Without this the limits already in the table could
        // remove particles at random in tests about something else.
        for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
            g_tfp_database[t].word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
        // One million is far above any particle count used here, so the total limit stays out of
        // play until a test lowers it.
        g_tfp_misc_param[TFP_TOTAL_PARTICLE_LIMIT].i = 1000000;
    }

    // The returned reference points into a vector, and the next add() may move its storage.
    // Callers therefore finish changing a particle before adding another, and keep the reference
    // across steps only when no further particle is added.
    P& add( int type, math::v2 pos, math::v2 velocity = { 0.0f, 0.0f } )
    {
        P& p = particles.emplace_back( TrivialFluidParticleType( type ), pos );
        // Velocity is not stored: it is the difference between the two positions, in units per
        // step. A particle added at (20, 30) with velocity (2, 1) gets the previous position (18,
        // 29).
        p.prevPos = pos - velocity;
        p.noise.x = 0.5f; // no velocity randomness
        return p;
    }

    // A wall field 64 cells wide, one world unit per cell, whose distance grows with x: d is
    // about x - 16.5 (walls are where d > 0) and the gradient points along +x.
    void makeWalls()
    {
        // Until this has run, walls is null and step() passes a null field, so tests without walls
        // simply leave the call out. Column 16, centred on x = 16.5, holds 128, the zero distance,
        // and each unit further adds 4, so column 20 holds 144.
        walls = std::make_unique<MappedDistanceFieldAllocatable<unsigned char>>( 64, 64, false );
        for ( int y = 0; y < 64; ++y )
            for ( int x = 0; x < 64; ++x )
                walls->set_at( x, y, 128.0f + 4.0f * float( x - 16 ) );
        walls->setMapping( { 0.0f, 0.0f }, { 64.0f, 64.0f } );
    }

    // This runs one update over all particles. Counts are not worked out from the particles: they
    // are what the test wrote into them. The random sequence goes on where the last step left it.
    void step()
    {
        // Only entries new to the list start out empty. Those already present keep the cell range
        // of the step before, so a test that compares whole runs clears the list first.
        gridInfo.resize( particles.size(), TrivialFluidGridInfo::Empty() );
        // Clearing here makes the event list describe the latest step alone. A test that wants the
        // events of several steps must collect them after each one.
        events.clear();
        LiquidUpdateInput input{ particles.data(),
                                 0,
                                 int( particles.size() ),
                                 kDt,
                                 counts.data(),
                                 &magnets,
                                 effect,
                                 walls.get(),
                                 { 0.0f, 0.0f },
                                 448.0f,
                                 448.0f,
                                 settled,
                                 &grid,
                                 gridInfo.data() };
        input.wallBound = wallBound;
        // The candidate count restarts at zero, but the array behind it keeps its old entries, so
        // only the first rockCandidateCount of them belong to this step.
        output = LiquidUpdateOutput{ &events, candidates.data(), 0 };
        UpdateParticleRange( input, random, output );
    }

    // The two guards must stay the first members. Members are built in order of declaration and
    // destroyed in reverse, so the tables are saved before anything else happens and restored
    // after everything else is gone.
    MaterialTableGuard tableGuard;
    MiscParamGuard miscGuard;
    LiquidGrid grid;
    std::vector<P> particles;
    // Runs parallel to particles: entry i is the cell range that the update wrote for particle i.
    std::vector<TrivialFluidGridInfo> gridInfo;
    TFP_EventList events;
    std::array<int32_t, LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY> candidates{};
    LiquidUpdateOutput output{};
    // Live particles per type, indexed by the type number. The removal fractions come from these
    // figures and not from the length of the particle list.
    std::array<int32_t, 32> counts{};
    TFP_Magnets magnets;
    TFP_GlobalEffect effect;
    std::unique_ptr<MappedDistanceFieldAllocatable<unsigned char>> walls;
    // Null makes the update sample the field without the bound. Only the test that compares both
    // ways sets it.
    const LiquidWallBound* wallBound = nullptr;
    bool settled = false;
    // The fixed seed makes each run draw the same numbers, so even the statistical test gives the
    // same outcome every time. Tests of chances replace the sequence with one whose draws lie in
    // chosen ranges.
    math::Rand1Sequence random{ 1 };
};

// Each case turns on one influence and sets the others to zero, or to a cap that is not reached,
// so a wrong displacement points to one term of the integration.
TEST_F( LiquidUpdateTest, IntegratesGravityDampingAndSpeedCap )
{
    struct Case
    {
        const char* name;
        math::v2 velocity;
        float gravity;
        float damping;
        float speedCap;
        math::v2 displacement;
    };
    // The damped case keeps 1 - 0.5 / 120 of its speed and moves 2.9875 instead of 3. The capped
    // case arrives with speed 50, the length of (30, 40). Its limit is the material's 10 times the
    // particle's own 0.5, so it is scaled to length 5, which is (3, 4).
    const Case cases[] = {
        { "coasting", { 1.0f, -2.0f }, 0.0f, 0.0f, 1.0f, { 1.0f, -2.0f } },
        { "gravity", { 0.0f, 0.0f }, 1.2f, 0.0f, 1.0f, { 0.0f, 1.2f * 500.0f * kDt * kDt } },
        { "damped", { 3.0f, 0.0f }, 0.0f, 0.5f, 1.0f, { 3.0f * ( 1.0f - 0.5f * kDt ), 0.0f } },
        { "capped", { 30.0f, 40.0f }, 0.0f, 0.0f, 0.5f, { 3.0f, 4.0f } },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        particles.clear();
        // All three words are written in every case because the table keeps the values of the case
        // before.
        SetWord( 6, MaterialRecord::GRAVITY, c.gravity );
        SetWord( 6, MaterialRecord::DAMPING, c.damping );
        SetWord( 6, MaterialRecord::MAX_VELOCITY, 10.0f );
        add( 6, { 200.0f, 200.0f }, c.velocity ).speedCap = c.speedCap;
        step();
        const P& p = particles[0];
        EXPECT_NEAR( p.pos.x - 200.0f, c.displacement.x, 1e-4f );
        EXPECT_NEAR( p.pos.y - 200.0f, c.displacement.y, 1e-4f );
        // The old position must become the previous one exactly, since the next step reads its
        // velocity from the difference.
        EXPECT_EQ( p.prevPos.x, 200.0f );
        EXPECT_EQ( p.prevPos.y, 200.0f );
        // The particle's own cap recovers towards 1 by 2 % of the remaining gap per step: 0.5
        // becomes 0.51, and a cap of 1 stays 1.
        EXPECT_FLOAT_EQ( p.speedCap, c.speedCap + ( 1.0f - c.speedCap ) * 0.02f );
        const float moved = std::hypot( c.displacement.x, c.displacement.y );
        // A fresh particle takes in 5 % of the distance it moved, so the capped case, which moves
        // 5 units, ends at 0.25.
        EXPECT_NEAR( p.avgSpeed, moved * 0.05f, 1e-5f );
        // Acceleration is used up by the step. If it stayed, the same push would be applied again
        // in the next one.
        EXPECT_EQ( p.accel.x, 0.0f );
        EXPECT_EQ( p.accel.y, 0.0f );
    }
}

// The fixed flag and an owner are tried on separate particles, so each must be enough by itself to
// bring in the material's radius bias of 0.75.
TEST_F( LiquidUpdateTest, FixedAndOwnedParticlesStayAndTakeTheFixedRadiusBias )
{
    SetWord( 6, MaterialRecord::GRAVITY, 1.0f );
    SetWord( 6, MaterialRecord::MAX_VELOCITY, 10.0f );
    SetWord( 6, MaterialRecord::FIXED_RADIUS_BIAS, 0.75f );
    add( 6, { 100.0f, 100.0f }, { 1.0f, 0.0f } ).flags |= P::FLAG_FIXED;
    add( 6, { 120.0f, 100.0f }, { 1.0f, 0.0f } ).owner = Owner();
    step();
    for ( const P& p : particles )
    {
        EXPECT_EQ( p.pos.x, p.prevPos.x + 1.0f );
        EXPECT_EQ( p.radiusBias, 0.75f );
        EXPECT_EQ( p.speedCap, 1.0f );
    }
}

TEST_F( LiquidUpdateTest, WallResponse )
{
    makeWalls();
    // Types 0 and 6 get the same radius and the same speed cap, so the difference in their results
    // comes from the type alone.
    for ( int t : { 0, 6 } )
    {
        SetWord( t, MaterialRecord::RADIUS, 2.0f );
        SetWord( t, MaterialRecord::MAX_VELOCITY, 100.0f );
    }
    const math::v2 start{ 20.0f, 30.0f }; // d about 3.5, so a radius of 2 reaches 0.5 into the wall
    add( 0, start, { 2.0f, 1.0f } );
    add( 6, start, { 2.0f, 1.0f } );
    add( 6, start ).owner = Owner();
    add( 6, { 10.0f, 30.0f }, { 2.0f, 1.0f } ); // clear of the wall
    step();

    // Type 0 passes through walls: it covers its full 2 units from x = 20 and records no wall
    // contact.
    const P& ghost = particles[0];
    EXPECT_FLOAT_EQ( ghost.pos.x, 22.0f );
    EXPECT_EQ( ghost.contactTypes & CONTACT_WALL, 0u );

    // Without bounce there is no push; 99 % of the velocity into the wall is lost.
    const P& free = particles[1];
    // The position stays where the integration put it, at (22, 31). The speed is taken away by
    // moving the previous position instead: its x goes from 20 to about 21.98, which leaves 0.02
    // of the 2 units per step, while its y stays at 30, so motion along the wall is untouched.
    EXPECT_FLOAT_EQ( free.pos.x, 22.0f );
    EXPECT_FLOAT_EQ( free.pos.y, 31.0f );
    EXPECT_NEAR( free.pos.x - free.prevPos.x, 0.02f, 1e-4f );
    EXPECT_FLOAT_EQ( free.pos.y - free.prevPos.y, 1.0f );
    EXPECT_EQ( free.contactTypes, CONTACT_WALL );

    // An owned particle still reports the wall it touches, but the wall does not move it.
    const P& owned = particles[2];
    EXPECT_EQ( owned.contactTypes, CONTACT_WALL );
    EXPECT_EQ( owned.pos.x, start.x );

    // Moving from x = 10 to 12, this one stays short of the wall near 16.5 even with its radius of
    // 2, so it keeps its full velocity.
    EXPECT_EQ( particles[3].contactTypes, 0u );
    EXPECT_FLOAT_EQ( particles[3].pos.x - particles[3].prevPos.x, 2.0f );

    // With bounce the wall pushes outward (towards -x) against the incoming velocity.
    particles.clear();
    // Clearing the particles leaves the material table alone, so the radius and the speed cap set
    // above still apply and the bounce is the only change.
    SetWord( 6, MaterialRecord::GROUND_BOUNCE, 0.001f );
    add( 6, start, { 2.0f, 0.0f } );
    step();
    EXPECT_LT( particles[0].pos.x, 22.0f );
    // The field does not vary with y, so the push has no y part. The small tolerance allows for
    // rounding in the sampled gradient.
    EXPECT_NEAR( particles[0].pos.y, 30.0f, 1e-4f );
}

// Particles of every material scattered from clear of the wall to deep inside it, stepped with
// and without the bound, with intrusion thresholds below, at and beyond the wall's reach: the same
// particles, cell ranges, events and rock candidates to the bit.
TEST_F( LiquidUpdateTest, TheWallBoundChangesNoResult )
{
    makeWalls();
    LiquidWallBound bound;
    // The bound is derived from the field, so it has to be refreshed after the field is filled.
    bound.refresh( walls.get() );
    for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
    {
        // Radii run from 1 to 4 over the types, so particles at the same depth reach the wall by
        // different amounts.
        SetWord( t, MaterialRecord::RADIUS, 1.0f + float( t % 4 ) );
        SetWord( t, MaterialRecord::MAX_VELOCITY, 100.0f );
        SetWord( t, MaterialRecord::GROUND_BOUNCE, 0.001f );
    }
    std::mt19937 rng( 11 );
    std::uniform_real_distribution<float> x( 0.0f, 30.0f ); // the wall starts at about 16.5
    std::uniform_real_distribution<float> y( 0.0f, 64.0f );
    std::uniform_real_distribution<float> speed( -1.0f, 1.0f );
    std::uniform_real_distribution<float> temperature( -100.0f, 300.0f );
    std::vector<P> scene;
    for ( int i = 0; i < 600; ++i )
    {
        P& p = scene.emplace_back( TrivialFluidParticleType( i % TFP_TYPE_COUNT ),
                                   math::v2{ x( rng ), y( rng ) } );
        p.prevPos = p.pos - math::v2{ speed( rng ), speed( rng ) };
        p.nextTemperature = temperature( rng );
        p.radiusBias = speed( rng );
        // Every seventh particle, 86 of the 600, is owned, so the path for held particles is
        // compared as well.
        if ( i % 7 == 0 )
            p.owner = Owner();
    }

    struct Run
    {
        std::vector<P> particles;
        std::vector<TrivialFluidGridInfo> ranges;
        std::vector<std::array<float, 6>> events;
        std::vector<int32_t> candidates;
    };
    // A run restores everything a step changes: the particles, the cell ranges and the random
    // sequence. Leaving one out would let the first run leak into the second and make them differ
    // for a reason that has nothing to do with the bound.
    const auto run = [&]( const LiquidWallBound* withBound )
    {
        particles = scene;
        gridInfo.clear();
        random = math::Rand1Sequence( 5 );
        wallBound = withBound;
        Run result;
        // Several steps let a small difference in one step grow into positions, contacts and draws
        // of the next ones. Events and candidates are gathered inside the loop because each step
        // starts them afresh.
        for ( int s = 0; s < 4; ++s )
        {
            step();
            for ( int e = 0; e < events.count(); ++e )
            {
                // Field by field: the event's padding is not part of it.
                const TFP_EventInfo& event = events[e];
                // The type and the index are small whole numbers, which a float holds exactly, so
                // turning the event into six floats loses nothing.
                result.events.push_back( { float( event.type ), event.pos.x, event.pos.y, event.vel.x,
                                           event.vel.y, float( event.particleIndex ) } );
            }
            result.candidates.insert( result.candidates.end(), candidates.begin(),
                                      candidates.begin() + output.rockCandidateCount );
        }
        result.particles = particles;
        result.ranges = gridInfo;
        return result;
    };
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and a
    // not-a-number value equals itself when its bits agree. The sizes are checked first so that
    // memcmp does not read past the shorter list.
    const auto sameBytes = []( const auto& a, const auto& b )
    { return a.size() == b.size() && std::memcmp( a.data(), b.data(), a.size() * sizeof( a[0] ) ) == 0; };

    // Two settled states and five thresholds give ten settings, each run once without and once
    // with the bound.
    for ( const bool isSettled : { false, true } )
    {
        for ( const float intrusion : { -6.0f, 0.0f, 0.5f, 3.0f, 8.0f } )
        {
            settled = isSettled;
            SetMisc( TFP_FORCE_SOLIDIFICATE_INTRUSION, intrusion );
            const Run sampled = run( nullptr );
            const Run bounded = run( &bound );
            EXPECT_TRUE( sameBytes( sampled.particles, bounded.particles ) ) << isSettled << " " << intrusion;
            EXPECT_TRUE( sameBytes( sampled.ranges, bounded.ranges ) ) << isSettled << " " << intrusion;
            EXPECT_TRUE( sameBytes( sampled.events, bounded.events ) ) << isSettled << " " << intrusion;
            EXPECT_TRUE( sameBytes( sampled.candidates, bounded.candidates ) )
                << isSettled << " " << intrusion;
        }
    }
}

// The fraction is the chance for one particle of a type to be removed in a step, worked out from
// the counts, the limit of the type and the total limit.
TEST_F( LiquidUpdateTest, RemovalFractionsFollowTypewiseAndTotalLimits )
{
    g_tfp_database[1].word[MaterialRecord::TYPEWISE_LIMIT].i = 100;
    g_tfp_database[3].word[MaterialRecord::TYPEWISE_LIMIT].i = 1000;
    counts[1] = 150;
    counts[2] = 50; // no limit: never removed, but counted in the total
    counts[3] = 100;
    float fractions[TFP_TYPE_COUNT];

    // Type 1 has 50 particles too many out of 150, which gives 1/3. Type 3 is below its limit, and
    // the total of 300 is far below one million.
    RemovalFractions( counts.data(), fractions );
    EXPECT_FLOAT_EQ( fractions[1], 1.0f / 3.0f );
    EXPECT_EQ( fractions[2], 0.0f );
    EXPECT_EQ( fractions[3], 0.0f );

    // The counts add up to 300. Type 2 cannot give up particles, so the 60 too many are spread
    // over the 150 + 100 of types 1 and 3: 60 / 250 = 0.24. Type 1 keeps its own 1/3 because the
    // larger of the two fractions applies.
    g_tfp_misc_param[TFP_TOTAL_PARTICLE_LIMIT].i = 240; // 60 too many over 250 limited particles
    RemovalFractions( counts.data(), fractions );
    EXPECT_FLOAT_EQ( fractions[1], 1.0f / 3.0f );
    EXPECT_EQ( fractions[2], 0.0f );
    EXPECT_FLOAT_EQ( fractions[3], 0.24f );
}

TEST_F( LiquidUpdateTest, TypewiseLimitRemovesFreeParticlesWithTheFraction )
{
    g_tfp_database[6].word[MaterialRecord::TYPEWISE_LIMIT].i = 100;
    // The fraction comes from this count, not from the 3000 particles added below: (150 - 100) /
    // 150 = 1/3. A small count thus sets the chance, and the many particles make the share
    // measurable.
    counts[6] = 150;
    static int32_t slot;
    const int n = 3000;
    for ( int i = 0; i < n; ++i )
    {
        // The x positions repeat after 400 particles and run from 10 to 409, well inside the
        // world.
        P& p = add( 6, { 10.0f + float( i % 400 ), 10.0f } );
        p.contactTypes = 1u << 6; // keeps its contact life
        if ( i % 10 == 0 )
            p.ownerSlot = &slot;
    }
    step();
    int removed = 0;
    for ( const P& p : particles )
    {
        if ( p.ownerSlot != nullptr )
        {
            // Every tenth particle has an owner slot and must survive. These 300 leave the 2700
            // candidates of the estimate below.
            EXPECT_EQ( p.flags & P::FLAG_REMOVE, 0u );
        }
        removed += ( p.flags & P::FLAG_REMOVE ) != 0 ? 1 : 0;
    }
    // 2700 candidates at 1/3: 900 expected, 4 standard deviations is about 98.
    EXPECT_GT( removed, 800 );
    // The range allows about 100 either way, slightly more than four standard deviations: sqrt(
    // 2700 * 1/3 * 2/3 ) is about 24.5.
    EXPECT_LT( removed, 1000 );
}

TEST_F( LiquidUpdateTest, LonelyStillParticleLosesItsContactLife )
{
    add( 6, { 100.0f, 100.0f } );
    int steps = 0;
    // The second condition ends the loop if the particle is never removed, so a failure shows as a
    // wrong step count and not as a hang.
    while ( ( particles[0].flags & P::FLAG_REMOVE ) == 0 && steps < 200 )
    {
        step();
        ++steps;
    }
    // The removal is due at about step 100. One step either way is allowed because the life is
    // worn down by repeated float subtraction, which rounds.
    EXPECT_GE( steps, 99 );
    EXPECT_LE( steps, 101 );
}

TEST_F( LiquidUpdateTest, AutoRemoveOutsideTheWorldOrAtTheEndOfLifetime )
{
    g_tfp_database[6].word[MaterialRecord::AUTO_REMOVE].i = 1;
    SetWord( 6, MaterialRecord::LIFE_DECR, 0.25f );
    SetWord( 6, MaterialRecord::MAX_VELOCITY, 100.0f );
    // From 447 a velocity of 2 leads to 449, past the edge at 448. The third particle starts the
    // same way but has an owner, which exempts it from removal.
    add( 6, { 447.0f, 10.0f }, { 2.0f, 0.0f } ).contactTypes = 1u << 6;
    // This one stays inside and is there for the lifetime, which drops by 0.25 per step: 0.75
    // after the first step, then 0.5, 0.25 and 0, where it is removed.
    add( 6, { 100.0f, 10.0f } ).contactTypes = 1u << 6;
    add( 6, { 447.0f, 10.0f }, { 2.0f, 0.0f } ).owner = Owner();
    step();
    EXPECT_NE( particles[0].flags & P::FLAG_REMOVE, 0u );
    EXPECT_FLOAT_EQ( particles[1].lifetime, 0.75f );
    EXPECT_EQ( particles[1].flags & P::FLAG_REMOVE, 0u );
    EXPECT_EQ( particles[2].flags & P::FLAG_REMOVE, 0u );
    for ( int i = 0; i < 3; ++i )
        step();
    EXPECT_NE( particles[1].flags & P::FLAG_REMOVE, 0u );
}

// Each side of the 448 x 448 world on its own: a particle beyond it goes, one on it stays.
TEST_F( LiquidUpdateTest, AutoRemoveOnEachSideOfTheWorld )
{
    g_tfp_database[6].word[MaterialRecord::AUTO_REMOVE].i = 1;
    // With no loss of lifetime, no gravity and no starting velocity, the position is the only
    // thing that can remove a particle, and it is still exactly the given one when the edges are
    // checked.
    SetWord( 6, MaterialRecord::LIFE_DECR, 0.0f );
    SetWord( 6, MaterialRecord::GRAVITY, 0.0f );
    const struct
    {
        math::v2 pos;
        bool removed;
    } cases[] = { { { -0.5f, 100.0f }, true },  { { 448.5f, 100.0f }, true }, { { 100.0f, -0.5f }, true },
                  { { 100.0f, 448.5f }, true },  { { 0.0f, 100.0f }, false },  { { 448.0f, 100.0f }, false },
                  { { 100.0f, 0.0f }, false },   { { 100.0f, 448.0f }, false } };
    for ( const auto& c : cases )
        add( 6, c.pos );
    step();
    for ( size_t i = 0; i < std::size( cases ); ++i )
    {
        EXPECT_EQ( particles[i].pos.x, cases[i].pos.x ) << i;
        EXPECT_EQ( particles[i].pos.y, cases[i].pos.y ) << i;
        EXPECT_EQ( ( particles[i].flags & P::FLAG_REMOVE ) != 0, cases[i].removed ) << i;
    }
}

// A not-a-number or infinite value must neither reach the grid, where turning it into a cell index
// would be undefined, nor stay in the particle list. Such particles are flagged for removal and
// given an empty cell range.
TEST_F( LiquidUpdateTest, NonFiniteParticlesAreRemovedAndCoverNoCell )
{
    makeWalls();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SetWord( 6, MaterialRecord::RADIUS, 4.0f );
    SetWord( 6, MaterialRecord::MAX_VELOCITY, 10.0f );
    SetWord( 7, MaterialRecord::MAX_VELOCITY, 10.0f );
    add( 6, { nan, 10.0f } );
    add( 6, { 30.0f, 10.0f } ).accel = { nan, 0.0f };
    add( 6, { 30.0f, 10.0f } ).radiusBias = std::numeric_limits<float>::infinity();
    add( 7, { 40.0f, 10.0f } ); // radius 0 deep in the wall: no push, no division by it
    add( 6, { 100.0f, 100.0f } );
    // Finite, but the step overflows one coordinate: the integrated position is not finite.
    add( 6, { 3e38f, 100.0f } ).prevPos = { -3e38f, 100.0f };
    add( 6, { 100.0f, 3e38f } ).prevPos = { 100.0f, -3e38f };
    step();
    for ( int i : { 0, 1, 2, 5, 6 } )
    {
        EXPECT_NE( particles[size_t( i )].flags & P::FLAG_REMOVE, 0u ) << i;
        // A minimum of 0x7fff marks the empty range: it lies beyond the last cell of the grid, so
        // the particle is entered nowhere.
        EXPECT_EQ( gridInfo[size_t( i )].minX, 0x7fff ) << i;
    }
    EXPECT_TRUE( std::isfinite( particles[3].pos.x ) );
    // With radius 4 this particle spans 96 to 104 on both axes. Divided by 56, both ends fall into
    // cell 1.
    EXPECT_EQ( gridInfo[4].minX, 1 );
    EXPECT_EQ( gridInfo[4].maxY, 1 );
    // Each of these particles, removed or not, ends with its own index in forward.
    for ( int i = 0; i < 5; ++i )
        EXPECT_EQ( particles[size_t( i )].forward, i );
}

// Each value the update checks before integrating, made infinite or NaN on its own. The particles
// are fixed, so no later step of the update turns the bad value into a bad position.
TEST_F( LiquidUpdateTest, EachNonFiniteStateValueAloneRemovesTheParticle )
{
    SetWord( 6, MaterialRecord::RADIUS, 4.0f );
    // Each entry picks out one float of a particle. The lambdas capture nothing, so they convert
    // to plain function pointers, and a new state value is covered by adding one more entry.
    const std::vector<float* (*)( P& )> values{
        []( P& p ) { return &p.pos.x; },     []( P& p ) { return &p.pos.y; },
        []( P& p ) { return &p.prevPos.x; }, []( P& p ) { return &p.prevPos.y; },
        []( P& p ) { return &p.accel.x; },   []( P& p ) { return &p.accel.y; },
        []( P& p ) { return &p.radiusBias; } };
    // Three bad values times seven fields give 21 particles, each with a single bad value and
    // otherwise sound.
    for ( const float bad : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN() } )
    {
        for ( size_t i = 0; i < values.size(); ++i )
        {
            // The bad value is written after add(), so it replaces one finished field and does not
            // spread through the computed previous position.
            P& p = add( 6, { 30.0f + 10.0f * float( i ), 30.0f } );
            p.flags |= P::FLAG_FIXED;
            *values[i]( p ) = bad;
        }
    }
    // An untouched fixed particle comes last as the control: it shows that the others were removed
    // for their bad value and not for being fixed.
    add( 6, { 100.0f, 100.0f } ).flags |= P::FLAG_FIXED;
    step();
    const size_t kept = particles.size() - 1;
    for ( size_t i = 0; i < kept; ++i )
    {
        EXPECT_NE( particles[i].flags & P::FLAG_REMOVE, 0u ) << i;
        EXPECT_EQ( gridInfo[i].minX, 0x7fff ) << i;
    }
    EXPECT_EQ( particles[kept].flags & P::FLAG_REMOVE, 0u );
    EXPECT_EQ( gridInfo[kept].minX, 1 );
}

// Tuning of the rule table: temperatures far apart so each case crosses one threshold.
void SetRuleTuning()
{
    // The rule table relies on these numbers. Water at 150 is over this threshold and vaporises,
    // while water at 20, its initial temperature, is not affected by it.
    SetMisc( TFP_WATER_VAPORIZE_TEMP, 100.0f );
    SetMisc( TFP_MAGMA_SOLIDIFICATE_TEMP, 500.0f );
    SetMisc( TFP_LAVA_MELT_TEMP, 1000.0f );
    SetMisc( TFP_LAVA_HEAT_COLOR_TEMP, 800.0f );
    SetMisc( TFP_ICE_MELT_TEMP, 10.0f );
    SetMisc( TFP_ROCK_BOILING_TEMP_LO, 300.0f );
    SetMisc( TFP_ROCK_BOILING_TEMP_HI, 900.0f );
    SetMisc( TFP_ROCK_BOILING_EMIT_PROB, 1.0f );
    // Cases set deep in the wall have an intrusion of about 22 and exceed this threshold of 10.
    // All others lie outside the wall, so the forced rules stay off for them.
    SetMisc( TFP_FORCE_SOLIDIFICATE_INTRUSION, 10.0f );
    // These four words tie the chance to freeze to the speed: still water gets the largest chance,
    // 0.9, and the chance falls to 0.1 as the speed goes from 0 to 1.
    SetMisc( TFP_ICE_FREEZE_VEL_LO, 0.0f );
    SetMisc( TFP_ICE_FREEZE_VEL_HI, 1.0f );
    SetMisc( TFP_ICE_FREEZE_PROB_MIN, 0.1f );
    SetMisc( TFP_ICE_FREEZE_PROB_MAX, 0.9f );
    SetMisc( TFP_WATER_SURFACE_RAD_BIAS_THRES, 1.0f );
    SetMisc( TFP_WATER_SURFACE_AVG_VEL_THRES, 1.0f );
    SetMisc( TFP_WATER_SURFACE_FREEZE_PROB, 0.5f );
    SetMisc( TFP_MAGMA_DELTA_TEMP, 5.0f );
    SetMisc( TFP_LAVA_DELTA_TEMP, 5.0f );
    SetMisc( TFP_ICE_GEL_WATER_RATIO, 0.5f );
    const float initial[][2] = { { TFP_WATER, 20.0f }, { TFP_MAGMA, 1200.0f }, { TFP_LAVA, 600.0f },
                                 { TFP_ICE, -10.0f },  { TFP_ROCK_A, 20.0f },  { TFP_ROCK_B, 20.0f } };
    // The type numbers pass through a float array next to the temperatures. They are small enough
    // to be exact, so the cast brings back the same number.
    for ( const auto& [type, t] : initial )
        SetWord( int( type ), MaterialRecord::INITIAL_TEMPERATURE, t );
    for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
    {
        SetWord( t, MaterialRecord::RADIUS, 2.0f );
        // The cases use velocities of at most 2 per step, so a cap of 10 never slows them.
        SetWord( t, MaterialRecord::MAX_VELOCITY, 10.0f );
    }
}

// Two of the particles are not candidates, index 0 for its settled state and index 2 for its type,
// which leaves capacity + 8 for a list of capacity entries. The surplus must be dropped and not
// written past the end of the array.
TEST_F( LiquidUpdateTest, RockCandidatesSkipSettledBareRocksAndStopAtCapacity )
{
    SetRuleTuning();
    const int n = LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY + 10;
    // These two differ in one bit. Without STATE_DECO_SIZED the rock is passed over; with it the
    // rock is taken.
    add( TFP_LAVA, { 10.0f, 10.0f } ).state = STATE_DECO_CHOSEN | STATE_DECO_MIRRORED;
    add( TFP_LAVA, { 10.0f, 10.0f } ).state = STATE_DECO_CHOSEN | STATE_DECO_MIRRORED | STATE_DECO_SIZED;
    add( TFP_TYPE_6, { 10.0f, 10.0f } );
    for ( int i = 3; i < n; ++i )
        add( i % 2 == 0 ? TFP_SOFT_WALL : TFP_ICE, { 10.0f, 10.0f } ).flags |= P::FLAG_FIXED;
    step();
    ASSERT_EQ( output.rockCandidateCount, LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY );
    EXPECT_EQ( candidates[0], 1 );
    EXPECT_EQ( candidates[1], 3 );
    // Indices 0 and 2 are passed over, so from its second place on the list holds its own position
    // plus 2. The last place, capacity - 1, therefore holds capacity + 1.
    EXPECT_EQ( candidates[LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY - 1],
               LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY + 1 );
}

// The bit for a type in contactTypes. Bit( 4 ) is 0x10 and means that the particle touched type 4.
// The type must be below 32, since a wider shift of a 32-bit value is undefined.
constexpr uint32_t Bit( int type )
{
    return 1u << type;
}

// The carrier cases count in this part of the state, from bit 18 up. An owned carrier goes from 3
// to 4, a free one touching a wall goes from 8 to 7, and a free one at 0 that touches its own
// material settles.
constexpr uint32_t Counter( uint32_t n )
{
    return n << 18;
}

// This part takes bits 12 to 17, so n must not exceed 63: Heat( 64 ) would equal Counter( 1 ). The
// lava cases use it for the glow, the ice cases for melting and the rock cases for the size.
constexpr uint32_t Heat( uint32_t n )
{
    return n << 12;
}

// A case names only the fields that matter to it, in the order declared here, as designated
// initialisers require. Fields left out of the expectations are still checked: with no wantState
// the state must end at exactly 0, with no wantT the temperature must be 0, and with no wantEvent
// the step must emit no event.
struct RuleCase
{
    const char* name;
    int material;
    uint32_t flags = 0;
    bool owned = false;
    uint32_t state = 0;
    float t = 0.0f; // nextTemperature, taken over by the update
    uint32_t contacts = 0;
    bool deepInWall = false; // intrusion about 22 into a settled wall field; else well clear of it
    math::v2 velocity{ 0.0f, 0.0f };
    float pressure = 0.0f;
    float avgSpeed = 0.0f;
    bool effect = false; // global effect over the particle
    // One range for each draw, in the order in which the update draws. kAny holds the place of a
    // draw whose value does not matter, so a change in the number or order of draws in the update
    // means changing these lists too.
    std::vector<DrawRange> draws = {};

    int wantMaterial;
    uint32_t wantFlagsSet = 0;
    // Flags that appear in neither list are not checked, except the removal flag, which has to
    // match wantFlagsSet both ways.
    uint32_t wantFlagsClear = 0;
    uint32_t wantState = 0;
    float wantT = 0.0f;
    int wantEvent = 0; // 0: none
};

// Each case is one particle and one step from a fully given start, so a failure names a single
// rule. The wall field is built once and shared: the position decides whether a case feels it.
TEST_F( LiquidUpdateTest, MaterialRules )
{
    SetRuleTuning();
    makeWalls();
    constexpr uint32_t REMOVE = P::FLAG_REMOVE;
    constexpr uint32_t FIXED = P::FLAG_FIXED;
    constexpr uint32_t NEW = P::FLAG_NEW;
    // Chances are tested from both sides, with one draw just below the threshold and one at or
    // above it. For water the low bits of the state count calm steps, so 59 becomes 60 and 63
    // stays 63. The bits from 8 up hold off freezing: 0x0500 becomes 0x0401, one less on the hold
    // and one more calm step.
    const RuleCase cases[] = {
        // Water.
        { .name = "water vaporises",
          .material = 1,
          .t = 150.0f,
          .wantMaterial = 1,
          .wantFlagsSet = REMOVE,
          .wantState = 1,
          .wantT = 150.0f,
          .wantEvent = TFP_EVENT_VAPORIZED },
        { .name = "water touching magnetic",
          .material = 1,
          .t = 20.0f,
          .contacts = Bit( 20 ),
          .wantMaterial = 1,
          .wantFlagsSet = REMOVE,
          .wantState = 1,
          .wantT = 20.0f,
          .wantEvent = TFP_EVENT_WATER_MAGNETIC },
        { .name = "water freeze suspended",
          .material = 1,
          .state = 0x0500,
          .t = 20.0f,
          .contacts = Bit( 4 ),
          .wantMaterial = 1,
          .wantState = 0x0401,
          .wantT = 20.0f },
        { .name = "calm water beside ice freezes",
          .material = 1,
          .state = 59,
          .t = 20.0f,
          .contacts = Bit( 4 ),
          .wantMaterial = 4,
          .wantFlagsSet = FIXED,
          .wantState = 0,
          .wantT = -10.0f,
          .wantEvent = TFP_EVENT_FROZEN },
        { .name = "calm surface freezes by chance",
          .material = 1,
          .state = 59,
          .t = 20.0f,
          .draws = { Below( 0.5f ) },
          .wantMaterial = 4,
          .wantFlagsSet = FIXED,
          .wantState = 0,
          .wantT = -10.0f,
          .wantEvent = TFP_EVENT_FROZEN },
        { .name = "calm surface stays",
          .material = 1,
          .state = 59,
          .t = 20.0f,
          .draws = { AtLeast( 0.5f ) },
          .wantMaterial = 1,
          .wantState = 60,
          .wantT = 20.0f },
        { .name = "calm count stops at its top",
          .material = 1,
          .state = 63,
          .t = 20.0f,
          .draws = { AtLeast( 0.5f ) },
          .wantMaterial = 1,
          .wantState = 63,
          .wantT = 20.0f },
        { .name = "freeze hold counts down away from ice",
          .material = 1,
          .state = 0x0500,
          .t = 20.0f,
          .wantMaterial = 1,
          .wantState = 0x0401,
          .wantT = 20.0f },
        { .name = "restless water resets calm",
          .material = 1,
          .state = 40,
          .t = 20.0f,
          .avgSpeed = 2.0f,
          .wantMaterial = 1,
          .wantState = 0,
          .wantT = 20.0f },
        { .name = "forced beside ice freezes",
          .material = 1,
          .t = 20.0f,
          .contacts = Bit( 4 ),
          .deepInWall = true,
          .wantMaterial = 4,
          .wantFlagsSet = FIXED,
          .wantState = 0,
          .wantT = -10.0f,
          .wantEvent = TFP_EVENT_FROZEN },
        { .name = "eager water beside ice",
          .material = 1,
          .state = 0x80,
          .t = 20.0f,
          .contacts = Bit( 4 ),
          .draws = { Below( 0.15f ) },
          .wantMaterial = 4,
          .wantFlagsSet = FIXED,
          .wantState = 0,
          .wantT = -10.0f,
          .wantEvent = TFP_EVENT_FROZEN },
        { .name = "still water beside ice freezes at the max chance",
          .material = 1,
          .t = 20.0f,
          .contacts = Bit( 4 ),
          .draws = { Below( 0.9f ) },
          .wantMaterial = 4,
          .wantFlagsSet = FIXED,
          .wantState = 0,
          .wantT = -10.0f,
          .wantEvent = TFP_EVENT_FROZEN },
        { .name = "still water beside ice misses",
          .material = 1,
          .t = 20.0f,
          .contacts = Bit( 4 ),
          .draws = { AtLeast( 0.9f ) },
          .wantMaterial = 1,
          .wantState = 1,
          .wantT = 20.0f },
        { .name = "pressed fast water splashes",
          .material = 1,
          .t = 20.0f,
          .velocity = { 2.0f, 0.0f },
          .pressure = 3.0f,
          .avgSpeed = 2.0f,
          .wantMaterial = 1,
          .wantState = 0,
          .wantT = 20.0f,
          .wantEvent = TFP_EVENT_SPLASH },
        { .name = "owned water asks for release",
          .material = 1,
          .owned = true,
          .t = 20.0f,
          .wantMaterial = 1,
          .wantState = 1,
          .wantT = 20.0f,
          .wantEvent = TFP_EVENT_RELEASE_ICE },
        // Magma.
        { .name = "hot magma heats and calms",
          .material = 2,
          .state = 3,
          .t = 1000.0f,
          .wantMaterial = 2,
          .wantState = 2,
          .wantT = 1005.0f },
        { .name = "hot magma eaten by magnetic",
          .material = 2,
          .t = 1300.0f,
          .contacts = Bit( 20 ),
          .draws = { Below( 0.5f ) },
          .wantMaterial = 2,
          .wantFlagsSet = REMOVE,
          .wantT = 1300.0f,
          .wantEvent = TFP_EVENT_MAGMA_MAGNETIC },
        { .name = "cold magma solidifies",
          .material = 2,
          .t = 400.0f,
          .draws = { AtLeast( 0.3f ) },
          .wantMaterial = 3,
          .wantFlagsSet = FIXED,
          .wantT = 400.0f,
          .wantEvent = TFP_EVENT_SOLIDIFIED },
        { .name = "cold magma vanishes",
          .material = 2,
          .t = 400.0f,
          .draws = { Below( 0.3f ) },
          .wantMaterial = 2,
          .wantFlagsSet = REMOVE,
          .wantT = 400.0f,
          .wantEvent = TFP_EVENT_SOLIDIFIED },
        { .name = "cold magma on ice vanishes",
          .material = 2,
          .t = 400.0f,
          .contacts = Bit( 4 ),
          .wantMaterial = 2,
          .wantFlagsSet = REMOVE,
          .wantT = 400.0f,
          .wantEvent = TFP_EVENT_SOLIDIFIED },
        { .name = "forced magma solidifies quietly",
          .material = 2,
          .t = 1000.0f,
          .deepInWall = true,
          .draws = { AtLeast( 0.3f ) },
          .wantMaterial = 3,
          .wantFlagsSet = FIXED,
          .wantT = 500.0f },
        { .name = "forced restless magma vanishes",
          .material = 2,
          .state = 2,
          .t = 1000.0f,
          .deepInWall = true,
          .draws = { AtLeast( 0.3f ) },
          .wantMaterial = 2,
          .wantFlagsSet = REMOVE,
          .wantState = 2,
          .wantT = 500.0f },
        // Lava.
        { .name = "lava melts",
          .material = 3,
          .flags = FIXED,
          .state = Heat( 9 ) | STATE_BOILING,
          .t = 1100.0f,
          .wantMaterial = 2,
          .wantFlagsClear = FIXED,
          .wantState = 0,
          .wantT = 1100.0f,
          .wantEvent = TFP_EVENT_MELTED },
        { .name = "hot lava glows and heats",
          .material = 3,
          .t = 850.0f,
          .wantMaterial = 3,
          .wantState = Heat( 1 ),
          .wantT = 855.0f },
        { .name = "glow saturates",
          .material = 3,
          .state = Heat( 63 ),
          .t = 850.0f,
          .wantMaterial = 3,
          .wantState = Heat( 63 ) | STATE_GLOW,
          .wantT = 855.0f },
        { .name = "glow fades",
          .material = 3,
          .state = Heat( 5 ) | STATE_GLOW,
          .t = 500.0f,
          .wantMaterial = 3,
          .wantState = Heat( 4 ) | STATE_GLOW,
          .wantT = 500.0f },
        { .name = "glow ends",
          .material = 3,
          .state = STATE_GLOW,
          .t = 500.0f,
          .wantMaterial = 3,
          .wantT = 500.0f },
        { .name = "lava in water boils",
          .material = 3,
          .t = 900.0f,
          .contacts = Bit( 1 ),
          .draws = { Below( 0.99f ), kAny, kAny, kAny, kAny, AtLeast( 0.005f ) },
          .wantMaterial = 3,
          .wantState = Heat( 1 ) | STATE_BOILING,
          .wantT = 905.0f,
          .wantEvent = TFP_EVENT_BOIL },
        { .name = "boiling stops",
          .material = 3,
          .state = STATE_BOILING,
          .t = 300.0f,
          .draws = { kAny, Below( 0.005f ) },
          .wantMaterial = 3,
          .wantT = 300.0f },
        { .name = "owned lava becomes a carrier",
          .material = 3,
          .flags = NEW,
          .owned = true,
          .state = Counter( 5 ),
          .wantMaterial = 22,
          .wantFlagsClear = NEW },
        { .name = "owned soft wall becomes a carrier", .material = 7, .owned = true, .wantMaterial = 22 },
        // Carrier of lava.
        { .name = "free lava carrier counts down on a wall",
          .material = 22,
          .flags = FIXED,
          .state = Counter( 8 ),
          .contacts = CONTACT_WALL,
          .wantMaterial = 22,
          .wantFlagsClear = FIXED,
          .wantState = Counter( 7 ) },
        { .name = "free lava carrier settles",
          .material = 22,
          .contacts = Bit( 3 ),
          .wantMaterial = 3,
          .wantFlagsSet = FIXED | NEW },
        { .name = "free lava carrier in the open",
          .material = 22,
          .state = Counter( 2 ),
          .contacts = Bit( 6 ),
          .wantMaterial = 22,
          .wantState = Counter( 2 ) },
        { .name = "owned lava carrier counts up",
          .material = 22,
          .owned = true,
          .state = Counter( 3 ),
          .wantMaterial = 22,
          .wantState = Counter( 4 ) },
        { .name = "owned lava carrier deep and moving",
          .material = 22,
          .owned = true,
          .state = Counter( 8 ),
          .deepInWall = true,
          .velocity = { 2.0f, 0.0f },
          .wantMaterial = 22,
          .wantState = Counter( 8 ),
          .wantEvent = TFP_EVENT_RELEASE_LAVA },
        { .name = "owned lava carrier held by lava",
          .material = 22,
          .owned = true,
          .state = Counter( 8 ),
          .contacts = Bit( 3 ),
          .deepInWall = true,
          .velocity = { 2.0f, 0.0f },
          .wantMaterial = 22,
          .wantState = Counter( 8 ) },
        // Carrier of ice.
        { .name = "ice carrier chooses gel",
          .material = 21,
          .state = Counter( 8 ),
          .contacts = CONTACT_WALL,
          .draws = { Below( 0.5f ) },
          .wantMaterial = 21,
          .wantState = Counter( 7 ) | STATE_GEL_CHOSEN | STATE_GEL },
        { .name = "ice carrier chooses ice",
          .material = 21,
          .draws = { AtLeast( 0.5f ) },
          .wantMaterial = 21,
          .wantState = STATE_GEL_CHOSEN },
        { .name = "ice carrier settles",
          .material = 21,
          .state = STATE_GEL_CHOSEN,
          .contacts = Bit( 4 ),
          .wantMaterial = 4,
          .wantFlagsSet = FIXED | NEW,
          .wantState = STATE_GEL_CHOSEN },
        { .name = "gel carrier turns to water",
          .material = 21,
          .state = STATE_GEL_CHOSEN | STATE_GEL,
          .contacts = Bit( 7 ),
          .draws = { Below( 0.001f ) },
          .wantMaterial = 1 },
        { .name = "gel carrier waits",
          .material = 21,
          .state = STATE_GEL_CHOSEN | STATE_GEL,
          .contacts = Bit( 7 ),
          .draws = { AtLeast( 0.001f ) },
          .wantMaterial = 21,
          .wantState = STATE_GEL_CHOSEN | STATE_GEL },
        { .name = "owned ice carrier deep and moving",
          .material = 21,
          .owned = true,
          .state = Counter( 9 ),
          .deepInWall = true,
          .velocity = { 0.0f, 2.0f },
          .wantMaterial = 21,
          .wantState = Counter( 9 ),
          .wantEvent = TFP_EVENT_RELEASE_ICE },
        // Ice.
        { .name = "free ice melts away",
          .material = 4,
          .t = 20.0f,
          .wantMaterial = 4,
          .wantFlagsSet = REMOVE,
          .wantT = 20.0f,
          .wantEvent = TFP_EVENT_VAPORIZED },
        { .name = "owned warm ice stays",
          .material = 4,
          .owned = true,
          .t = 20.0f,
          .wantMaterial = 21,
          .wantT = 20.0f },
        { .name = "melt counter runs",
          .material = 4,
          .state = Heat( 5 ),
          .wantMaterial = 4,
          .wantState = Heat( 6 ) },
        { .name = "melt counter ends in water",
          .material = 4,
          .flags = FIXED,
          .state = Heat( 63 ),
          .wantMaterial = 1,
          .wantFlagsClear = FIXED,
          .wantState = 0xff00,
          .wantT = 20.0f },
        { .name = "melt held",
          .material = 4,
          .state = Heat( 63 ) | STATE_BOILING,
          .wantMaterial = 4,
          .wantState = Heat( 63 ) | STATE_BOILING | STATE_GLOW },
        { .name = "melt counter runs back",
          .material = 4,
          .state = Heat( 1 ) | STATE_GLOW,
          .wantMaterial = 4 },
        { .name = "global effect frees ice",
          .material = 4,
          .flags = FIXED | NEW,
          .effect = true,
          .wantMaterial = 21,
          .wantFlagsClear = FIXED | NEW,
          .wantState = Counter( 8 ) },
        // Material 5.
        { .name = "material 5 becomes water",
          .material = 5,
          .state = 120,
          .t = 50.0f,
          .wantMaterial = 1,
          .wantState = 120,
          .wantT = 50.0f },
        { .name = "material 5 counts", .material = 5, .state = 7, .wantMaterial = 5, .wantState = 8 },
        { .name = "material 5 warms",
          .material = 5,
          .t = 50.0f,
          .wantMaterial = 5,
          .wantState = 1,
          .wantT = 50.0f },
        { .name = "material 5 on magma",
          .material = 5,
          .contacts = Bit( 2 ),
          .draws = { AtLeast( 0.5f ) },
          .wantMaterial = 18,
          .wantState = STATE_GLOW },
        // Rocks.
        { .name = "rock chooses its decoration",
          .material = 17,
          .draws = { Below( 1.0f / 16.0f ), Below( 1.0f / 57.0f ), Below( 0.2f ), AtLeast( 0.5f ) },
          .wantMaterial = 18,
          .wantState = 1 | Heat( 4 ) | STATE_DECO_SIZED | STATE_DECO_MIRRORED | STATE_DECO_CHOSEN },
        { .name = "rock grows among its own",
          .material = 17,
          .state = STATE_DECO_CHOSEN | Heat( 10 ),
          .contacts = Bit( 17 ),
          .draws = { Below( 0.7f ) },
          .wantMaterial = 17,
          .wantState = 1 | STATE_DECO_CHOSEN | Heat( 11 ) },
        { .name = "rock size saturates",
          .material = 18,
          .state = 255 | STATE_DECO_CHOSEN | Heat( 63 ) | STATE_DECO_SIZED,
          .contacts = Bit( 18 ),
          .draws = { Below( 0.7f ) },
          .wantMaterial = 18,
          .wantState = 255 | STATE_DECO_CHOSEN | Heat( 63 ) },
        { .name = "lone rock shrinks to nothing",
          .material = 17,
          .state = STATE_DECO_CHOSEN,
          .draws = { Below( 0.5f ) },
          .wantMaterial = 17,
          .wantState = 1 | STATE_DECO_CHOSEN | STATE_DECO_SIZED },
        { .name = "warm rock ignites",
          .material = 17,
          .state = STATE_DECO_CHOSEN | Heat( 5 ),
          .t = 40.0f,
          .draws = { AtLeast( 0.5f ) },
          .wantMaterial = 17,
          .wantState = 1 | STATE_DECO_CHOSEN | Heat( 5 ) | ( 1u << 18 ),
          .wantT = 40.0f },
        { .name = "wet rock cools",
          .material = 17,
          .state = STATE_DECO_CHOSEN | Heat( 5 ),
          .t = 40.0f,
          .contacts = Bit( 1 ),
          .draws = { AtLeast( 0.5f ) },
          .wantMaterial = 17,
          .wantState = 1 | STATE_DECO_CHOSEN | Heat( 5 ),
          .wantT = 20.0f },
        // Magnetic material.
        { .name = "magnetic in water becomes rock",
          .material = 20,
          .state = 77,
          .t = 50.0f,
          .contacts = Bit( 1 ),
          .wantMaterial = 17,
          .wantState = 0,
          .wantT = 20.0f },
        { .name = "magnetic dissolves in magma",
          .material = 20,
          .contacts = Bit( 2 ),
          .draws = { Below( 0.1f ) },
          .wantMaterial = 20,
          .wantFlagsSet = REMOVE },
    };
    for ( const RuleCase& c : cases )
    {
        SCOPED_TRACE( c.name );
        particles.clear();
        const math::v2 at = c.deepInWall ? math::v2{ 40.0f, 30.0f } : math::v2{ 5.0f, 30.0f };
        // The reference stays valid through the step because this is the only particle and the
        // step does not grow the list.
        P& p = add( c.material, at, c.velocity );
        // The whole flag word is replaced, so a flag set when the particle was built does not
        // reach a case that does not ask for it.
        p.flags = c.flags;
        p.owner = c.owned ? Owner() : nullptr;
        p.state = c.state;
        // No case expects this value, so the temperature check below also shows that the update
        // replaced it.
        p.temperature = -999.0f;
        p.nextTemperature = c.t;
        p.contactTypes = c.contacts;
        p.pressure = c.pressure;
        p.avgSpeed = c.avgSpeed;
        // Either value lasts well beyond a single step, so a removal in these cases comes from the
        // material's rule and not from worn-out contact life.
        p.life = c.contacts != 0 || c.pressure != 0.0f ? 1.0f : 0.5f;
        // Settled and effect belong to the fixture and outlive the case, so both are set again
        // each time, or one case would change the next.
        settled = c.deepInWall;
        effect = TFP_GlobalEffect{};
        if ( c.effect )
            effect = TFP_GlobalEffect{ 1, TFP_GlobalEffect::SHAPE_CIRCLE, { at.x, at.y, 5.0f, 0.0f } };
        // A new sequence per case keeps the number of draws made by one case from shifting the
        // draws of the next.
        random = SequenceWithDraws( c.draws );
        step();

        EXPECT_EQ( p.type, c.wantMaterial );
        EXPECT_EQ( p.flags & c.wantFlagsSet, c.wantFlagsSet );
        EXPECT_EQ( p.flags & c.wantFlagsClear, 0u );
        // This compares the removal flag in both directions, so a particle that vanishes without
        // the case saying so fails as well.
        EXPECT_EQ( p.flags & P::FLAG_REMOVE, c.wantFlagsSet & P::FLAG_REMOVE );
        EXPECT_EQ( p.state, c.wantState ) << std::hex << p.state;
        EXPECT_EQ( p.temperature, c.wantT );
        // An exact count also catches a second, unwanted event. It has to be an ASSERT because the
        // first event is read right after it.
        ASSERT_EQ( events.count(), c.wantEvent != 0 ? 1 : 0 );
        if ( c.wantEvent != 0 )
        {
            EXPECT_EQ( events[0].type, c.wantEvent );
            const bool carriesIndex =
                c.wantEvent == TFP_EVENT_RELEASE_ICE || c.wantEvent == TFP_EVENT_RELEASE_LAVA;
            EXPECT_EQ( events[0].particleIndex, 0 );
            // Events that ask for a release, freezing and boiling are left out here, so their
            // position is not compared with where the particle ends.
            if ( !carriesIndex && c.wantEvent != TFP_EVENT_FROZEN && c.wantEvent != TFP_EVENT_BOIL )
            {
                EXPECT_EQ( events[0].pos.x, p.pos.x );
            }
        }
        // The condition picks water and magma that turned into a fixed material. Carriers that
        // settle also change type and become fixed, but their numbers are above 2, so they are not
        // held to this.
        if ( ( p.flags & P::FLAG_FIXED ) != 0 && c.wantMaterial != c.material && c.material <= 2 )
        {
            // Freezing and solidifying put the particle back where it started.
            EXPECT_EQ( p.pos.x, at.x );
            EXPECT_EQ( p.prevPos.x, at.x );
        }
    }
}

// With both speed bounds at 0.5 the range has no width, and placing a speed within it would divide
// by zero. A still particle must still get the chance for low speeds, 0.9, so a draw below that
// freezes it.
TEST_F( LiquidUpdateTest, EmptyFreezingRangeUsesTheLowSpeedChance )
{
    SetRuleTuning();
    SetMisc( TFP_ICE_FREEZE_VEL_LO, 0.5f );
    SetMisc( TFP_ICE_FREEZE_VEL_HI, 0.5f );
    P& p = add( TFP_WATER, { 200.0f, 200.0f } );
    p.contactTypes = Bit( TFP_ICE );
    random = SequenceWithDraws( { Below( 0.9f ) } );
    step();
    EXPECT_EQ( p.type, TFP_ICE );
}

TEST_F( LiquidUpdateTest, MagneticMaterialIsPulledTowardsMagnets )
{
    SetRuleTuning();
    SetWord( TFP_MAGNETIC, MaterialRecord::GRAVITY, 1.0f );
    magnets.add( { 300.0f, 200.0f }, 50.0f, 0.5f, 2.0f );
    magnets.activate();
    // The particle starts 30 units to the left of the magnet and within its range of 50, so the
    // pull must point along +x.
    P& p = add( TFP_MAGNETIC, { 270.0f, 200.0f } );
    step();
    // The pull is worked out here at the position after the step, and the two must agree exactly.
    // The update therefore takes the pull where the particle ends up and leaves it in accel for
    // the next step to use.
    const math::v2 pull = magnets.pull( p.pos );
    EXPECT_GT( pull.x, 0.0f );
    EXPECT_EQ( p.accel.x, pull.x );
    EXPECT_EQ( p.accel.y, pull.y );
}

// The sequence is ignition without an event, one burn event, a smouldering stretch at temperature
// 20, a burning stretch at 100 with a larger radius, and removal with a second burn event.
TEST_F( LiquidUpdateTest, RockBurnsThroughItsStages )
{
    SetRuleTuning();
    P& p = add( TFP_ROCK_A, { 200.0f, 200.0f } );
    p.flags |= P::FLAG_FIXED;
    // The decoration is marked as already chosen, so the rock goes straight to the rule for warmth
    // and does not first draw a new look.
    p.state = STATE_DECO_CHOSEN | STATE_DECO_SIZED | Heat( 20 );
    p.nextTemperature = 40.0f;
    step(); // ignites
    ASSERT_EQ( STATE_BURN_STAGE.get( p.state ), 1u );
    EXPECT_EQ( events.count(), 0 );

    step();
    ASSERT_EQ( events.count(), 1 );
    EXPECT_EQ( events[0].type, TFP_EVENT_ROCK_BURN );
    int smoulder = 0;
    int burn = 0;
    // Forty rounds are more than the 14 and 15 counted steps need. The break leaves the particle
    // and the events as the removing step left them, and the checks after the loop depend on that.
    for ( int i = 0; i < 40; ++i )
    {
        step();
        if ( ( p.flags & P::FLAG_REMOVE ) != 0 )
            break;
        // Exact comparison works because the update assigns these temperatures as whole values and
        // does not approach them gradually.
        if ( p.temperature == 20.0f )
        {
            ++smoulder;
            EXPECT_EQ( events.count(), 0 );
        }
        else if ( p.temperature == 100.0f )
        {
            ++burn;
            EXPECT_EQ( events.count(), 0 );
            EXPECT_EQ( p.radiusBias, 4.0f );
            // The bias of 4 adds to the radius of 2, so the range must start at 200 - 6 = 194,
            // which is cell 3. This shows that the wider radius already counts for the grid in the
            // same step.
            EXPECT_EQ( gridInfo[0].minX, int( ( 200.0f - 6.0f ) / 56.0f ) );
        }
    }
    EXPECT_EQ( smoulder, 14 );
    EXPECT_EQ( burn, 15 );
    EXPECT_NE( p.flags & P::FLAG_REMOVE, 0u );
    // The list holds only the events of the removing step, so this is a second burn event and not
    // the one checked before the loop.
    ASSERT_EQ( events.count(), 1 );
    EXPECT_EQ( events[0].type, TFP_EVENT_ROCK_BURN );
}

TEST_F( LiquidUpdateTest, WarmMaterial5TurnsToWaterAfter120Steps )
{
    P& p = add( TFP_TYPE_5, { 200.0f, 200.0f } );
    // Fixing the particle keeps it in place over the many steps, so neither falling nor the edge
    // of the world can interfere.
    p.flags |= P::FLAG_FIXED;
    p.nextTemperature = 50.0f;
    int steps = 0;
    while ( p.type == TFP_TYPE_5 && steps < 200 )
    {
        step();
        ++steps;
    }
    // The state counts one per step and reaches 120 after 120 steps. The change happens in the
    // step that finds 120 already there, which is the next one, number 121.
    EXPECT_EQ( steps, 121 );
}

} // namespace
