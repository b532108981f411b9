// One update step: free fall and ageing, unmovable particles, animations that kill, magnets
// that capture and hand over their particles, and the vertices every live particle uploads.

#include "ParticleSystemFixture.h"
#include "graphics/NullBuffer.h"

using windmere::particles::AnimEntry;
using windmere::particles::MagnetEntry;
using windmere::particles::Particle;
using windmere::particles::ParticleSystem;
using windmere::particles::ParticleVertex;

namespace
{

// Gives the tests a fixed time step and short ways to fill the system's magnet and animation
// tables. The helpers take the system as an argument because each test makes its own, and a table
// entry has to be in place before the update or query meant to see it.
class ParticleUpdateTest : public ParticleSystemFixture
{
protected:
    // Each update passes a delta of 1/60 and an empty camera handle. At that delta a rate counts
    // once per update: an ageing of 0.001 gives an age of 0.003 after three updates.
    static void Step( ParticleSystem& system, int updates = 1 )
    {
        for ( int i = 0; i < updates; ++i )
            system.update( 1.0f / 60.0f, {} );
    }
    // A switched-on or -off magnet as scripts set it up: its next is itself.
    static void SetupMagnet( ParticleSystem& system, int index, math::v2 pos, float size, float force )
    {
        MagnetEntry& m = system.tables().magnets[index];
        m.pos = pos;
        m.size = size;
        m.force = force;
        // An update overwrites this with the magnet that takes over, or with 15 when there is
        // none, so tests can tell a computed successor from the initial one.
        m.next = index;
    }
    static int AddEntry( ParticleSystem& system, const AnimEntry& entry )
    {
        windmere::particles::Tables& t = system.tables();
        // The returned index is what setAnimation and the next field of other entries refer to.
        // The count grows with each call, so entries added earlier keep their index.
        t.anims[t.animCount] = entry;
        return t.animCount++;
    }
};

TEST_F( ParticleUpdateTest, FreeFallingParticleDiesOfAgeAndTheFlagStaysUntilClear )
{
    const auto system = Make( 512 );
    system->setGroupAcc( 0, { 0.0f, -0.001f, 0.0f, 0.0f } );
    // With zero friction the velocity keeps everything the acceleration adds, which makes the sums
    // below exact multiples.
    system->setGroupFriction( 0, { 0.0f, 0.0f, 0.0f, 0.0f } );
    const int index = system->imCreateParticle( {}, {}, 1.0f, 0.0f, 0.0f, 0.001f, 0, 0 );
    Step( *system, 3 );
    const Particle& p = system->particle( index );
    EXPECT_FLOAT_EQ( p._vel.y, -0.003f );
    // Velocity changes before position: the three updates move the particle by -0.001, -0.002 and
    // -0.003, together -0.006. Moving first would give -0.003.
    EXPECT_FLOAT_EQ( p._pos.y, -0.006f );
    EXPECT_FLOAT_EQ( p.age(), 0.003f );
    // This makes 993 updates and an age of about 0.993, still alive. The next ten pass 1.0, where
    // the age is held at exactly 1 and the slot is freed.
    Step( *system, 990 );
    EXPECT_FALSE( p.flagSet( Particle::FREE ) );
    EXPECT_FALSE( system->hasParticleDiedFromAge() );
    Step( *system, 10 );
    EXPECT_TRUE( p.flagSet( Particle::FREE ) );
    EXPECT_EQ( p.age(), 1.0f );
    EXPECT_TRUE( system->hasParticleDiedFromAge() );
    // The flag is not a per-frame event: updates without a new death leave it set, and clear()
    // resets it.
    Step( *system, 2 );
    EXPECT_TRUE( system->hasParticleDiedFromAge() );
    system->clear();
    EXPECT_FALSE( system->hasParticleDiedFromAge() );
}

TEST_F( ParticleUpdateTest, UnmovableParticleOfASwitchedOffMagnetOnlyAges )
{
    const auto system = Make( 512 );
    const int index =
        system->imCreateParticle( { 1.0f, 2.0f }, { 0.5f, 0.5f }, 1.0f, 0.3f, 0.1f, 0.001f, 0, 0 );
    Particle& p = system->particle( index );
    p.setMagnet( 0 ); // force 0, no successor
    p.setFlag( Particle::UNMOVABLE, true );
    // The position must ignore the starting velocity of 0.5. The age grows by 0.01 per update here
    // (0.5 after 50), ten times the ageing of 0.001 the particle was created with.
    Step( *system, 50 );
    EXPECT_EQ( p._pos.x, 1.0f );
    EXPECT_EQ( p._pos.y, 2.0f );
    EXPECT_EQ( p._pos.z, 0.3f );
    EXPECT_NEAR( p.age(), 0.5f, 1e-5f );
    // 98 updates give about 0.98, so the particle still lives; three more take it past 1 and free
    // it.
    Step( *system, 48 );
    EXPECT_FALSE( p.flagSet( Particle::FREE ) );
    Step( *system, 3 );
    EXPECT_TRUE( p.flagSet( Particle::FREE ) );
}

TEST_F( ParticleUpdateTest, AnimationLeadingToKillFreesTheSlotAtOnce )
{
    const auto system = Make( 512 );
    // The wait counts updates: two leave the particle alive, and the third moves on to entry 0,
    // which kills it.
    const int entry = AddEntry( *system, { .colour = { 1, 1, 1, 1 }, .wait = 3, .next = 0 } );
    // An ageing of 0 rules out death by age, so the animation alone can free the slot.
    const int index = system->imCreateParticle( {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0 );
    system->particle( index ).setAnimation( system->tables(), entry );
    Step( *system, 2 );
    EXPECT_FALSE( system->particle( index ).flagSet( Particle::FREE ) );
    EXPECT_EQ( system->lastLive(), 1 );
    Step( *system );
    EXPECT_TRUE( system->particle( index ).flagSet( Particle::FREE ) );
    // The live count falls in the same update as the kill, and the age flag stays unset because
    // this death has another cause.
    EXPECT_EQ( system->lastLive(), 0 );
    EXPECT_FALSE( system->hasParticleDiedFromAge() );
    // The freed slot is the next one handed out, so an index held after a particle's death may
    // soon name a different particle.
    EXPECT_EQ( system->imCreateParticle(), index );
}

TEST_F( ParticleUpdateTest, LongWaitsAreBoundedInsteadOfWrappingNegative )
{
    const auto system = Make( 512 );
    const int entry = AddEntry( *system, { .colour = { 1, 1, 1, 1 }, .wait = 65535, .next = 0 } );
    Particle& p = system->particle( system->imCreateParticle() );
    p.setAnimation( system->tables(), entry );
    // 32767 is the largest signed 16-bit value. Kept in 16 signed bits, 65535 would read as -1 and
    // the wait would be over at once; the step below shows the entry still running.
    EXPECT_EQ( p._anim_wait_count, 32767 );
    Step( *system );
    EXPECT_EQ( p._anim_index, entry );
    EXPECT_FALSE( p.flagSet( Particle::FREE ) );
}

TEST_F( ParticleUpdateTest, TransparentAnimationFreezesUnlessAMagnetHolds )
{
    const auto system = Make( 512 );
    const int entry = AddEntry( *system, { .colour = { 1, 1, 1, 0 }, .wait = 100, .next = 1 } );
    // The entry that follows is made transparent too, so the particle has no visible colour to
    // fade towards. The wait of 100 keeps the first entry current throughout the test.
    system->tables().anims[1].colour.w = 0.0f;
    const int index =
        system->imCreateParticle( { 1.0f, 1.0f }, { 0.1f, 0.0f }, 1.0f, 0.0f, 0.0f, 0.01f, 0, 0 );
    Particle& p = system->particle( index );
    p.setAnimation( system->tables(), entry );
    Step( *system, 5 );
    // Frozen means neither motion nor ageing: five updates with a velocity of 0.1 and an ageing of
    // 0.01 change nothing.
    EXPECT_EQ( p._pos.x, 1.0f );
    EXPECT_EQ( p.age(), 0.0f );
    SetupMagnet( *system, 3, { 0.0f, 0.0f }, 0.1f, 1.0f );
    p.setMagnet( 3 );
    Step( *system );
    // The starting velocity alone would carry the particle to 1.1. A smaller value that is no
    // longer 1.0 shows that it moves again under the magnet.
    EXPECT_LT( p._pos.x, 1.1f );
    EXPECT_NE( p._pos.x, 1.0f );
    EXPECT_GT( p.age(), 0.0f );
}

TEST_F( ParticleUpdateTest, AnimationGroupWrapsIntoTheGroupTable )
{
    const auto system = Make( 512 );
    system->setGroupAcc( 1, { 0.5f, 0.0f, 0.0f, 0.0f } );
    system->setGroupFriction( 1, { 0.0f, 0.0f, 0.0f, 0.0f } );
    const int entry = AddEntry( *system, { .colour = { 1, 1, 1, 1 }, .wait = 9, .next = 1, .group = 9 } );
    const int index = system->imCreateParticle();
    Particle& p = system->particle( index );
    p.setAnimation( system->tables(), entry );
    Step( *system );
    EXPECT_EQ( p.getGroup(), 1 ); // 0 + 9 mod 8
    // The group's acceleration already counts in the update that changes the group, so the
    // animation is applied before the velocity.
    EXPECT_EQ( p._vel.x, 0.5f );  // group 9 & 3
    Step( *system );
    // The entry's group is added again on each update while the entry runs: 1 + 9 = 10, and 10 mod
    // 8 = 2.
    EXPECT_EQ( p.getGroup(), 2 );
}

TEST_F( ParticleUpdateTest, MagnetHandsOverToANeighbourWhoseForceReachesIt )
{
    // The magnets are 0.5 apart, so a force of 0.6 reaches from the second to the first and 0.4
    // falls short. The force acts as a range here.
    for ( float force : { 0.6f, 0.4f } )
    {
        SCOPED_TRACE( force );
        const auto system = Make( 512 );
        SetupMagnet( *system, 0, { 0.0f, 0.0f }, 0.2f, 0.0f );
        SetupMagnet( *system, 1, { 0.5f, 0.0f }, 0.2f, force );
        // The particle starts 0.1 from magnet 0, inside its size of 0.2, so a single update can
        // both capture it and hand it over.
        const int index = system->imCreateParticle( { 0.0f, 0.1f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0 );
        system->particle( index ).setMagnet( 0 );
        Step( *system );
        const bool reaches = force > 0.5f;
        EXPECT_EQ( system->tables().magnets[0].next, reaches ? 1 : 15 );
        EXPECT_EQ( system->particle( index ).getMagnet(), reaches ? 1 : 0 );
        // A search radius of 0.6 covers both magnets, yet a magnet whose own force does not reach
        // the point is passed over. This also excludes magnet 0, which sits on the point but has
        // force 0. The result 15 means none.
        EXPECT_EQ( system->getClosestMagnet( { 0.0f, 0.0f }, 0.6f ), reaches ? 1 : 15 );
    }
}

TEST_F( ParticleUpdateTest, MagnetTreeKeepsTheMagnetsOfItsFirstBuild )
{
    const auto system = Make( 512 );
    SetupMagnet( *system, 5, { 9.0f, 9.0f }, 0.2f, 1.0f );
    // This first query builds the tree, with magnet 5 as the one switched-on magnet in it.
    EXPECT_EQ( system->getClosestMagnet( { 9.0f, 9.1f }, 0.5f ), 5 );
    SetupMagnet( *system, 0, { 0.0f, 0.0f }, 0.2f, 0.0f );
    SetupMagnet( *system, 1, { 0.3f, 0.0f }, 0.2f, 1.0f );
    Step( *system );
    // Magnet 1 is 0.3 away with force 1 and would qualify as successor, but it was set up after
    // the build. Magnets must therefore be in the table before the first query or update.
    EXPECT_EQ( system->tables().magnets[0].next, 15 );
    EXPECT_EQ( system->getClosestMagnet( { 0.3f, 0.0f }, 0.5f ), 15 );
}

TEST_F( ParticleUpdateTest, CaptureListHoldsThe300FirstCapturedParticlesInPoolOrder )
{
    const auto system = Make( 512 );
    SetupMagnet( *system, 2, { 0.0f, 0.0f }, 1.0f, 1.0f );
    // Slots are handed out from the top of the pool, so these 301 particles occupy 511 down to
    // 211.
    for ( int i = 0; i < 301; ++i )
        system->particle( system->imCreateParticle() ).setMagnet( 2 );
    Step( *system );
    const windmere::particles::MagnetCollisionList& list = system->magnetList();
    EXPECT_EQ( list.used(), 300 );
    // -1 marks a magnet without captured particles and also ends each chain.
    EXPECT_EQ( list.first( 1 ), -1 );
    // The update walks the pool upwards, so the list starts at slot 211 and its 300 entries end at
    // 510.
    int expected = 512 - 301;
    int listed = 0;
    for ( int e = list.first( 2 ); e >= 0; e = list.next( e ) )
    {
        EXPECT_EQ( list.particle( e ), expected++ );
        ++listed;
    }
    EXPECT_EQ( listed, 300 );
    // Slot 511 comes last and finds the list full. It is still flagged as captured, so the flag
    // and not the list tells whether a magnet holds a particle.
    EXPECT_TRUE( system->particle( 511 ).flagSet( Particle::CAPTURED ) );
}

TEST_F( ParticleUpdateTest, WorstCaseFillsAGridOverTheViewAndTheUpdateKeepsItsScale )
{
    const auto system = Make( 512 );
    const common::StrongHandle<lumo2d::OrthoView> camera( new lumo2d::OrthoView );
    camera->view().setViewport( 64, 128 );
    camera->view().setViewXY( { 0.0f, 0.0f }, { 21.0f, 42.0f } );
    system->updateWorstCase( camera );
    EXPECT_EQ( system->freeCount(), 0 );
    // n = 22 columns; particle i sits in slot 511 - i.
    const struct
    {
        int i;
        float x, y;
    } cases[] = { { 0, 0.0f, 0.0f }, { 21, 21.0f, 0.0f }, { 22, 0.0f, 2.0f }, { 511, 5.0f, 46.0f } };
    // Columns are 21 / 21 = 1 apart and rows 42 / 21 = 2 apart. Particle 511 is 23 * 22 + 5, hence
    // column 5 of row 23 at y = 46, past the view's upper edge at 42.
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.i );
        EXPECT_FLOAT_EQ( system->particle( 511 - c.i )._pos.x, c.x );
        EXPECT_FLOAT_EQ( system->particle( 511 - c.i )._pos.y, c.y );
    }
    system->setParticleSize( 0.5f );
    system->update( 0.0f, camera );
    EXPECT_FLOAT_EQ( system->pixelsPerUnit(), 128.0f / 42.0f );
    // The view is 42 units high and a particle 0.5, so 84 particles fit on top of each other.
    EXPECT_FLOAT_EQ( system->viewHeightInParticles(), 84.0f );
}

TEST_F( ParticleUpdateTest, ManyLiveParticlesUploadInChunksPastTheStagingArea )
{
    const int live = 5000;
    const auto system = Make( live );
    for ( int i = 0; i < live; ++i )
        system->imCreateParticle( { float( i ), 0.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0 );
    system->setGroupFriction( 0, { 0.0f, 0.0f, 0.0f, 0.0f } );
    Step( *system );
    ASSERT_EQ( system->verticesToDraw(), live * 4 );
    EXPECT_EQ( system->lastVerticesWritten(), live * 4 );
    // The null buffer keeps the uploaded bytes in memory, which lets the test read back the
    // vertices exactly as written.
    const auto* buffer =
        static_cast<const kel::NullBuffer_c*>( system->graphics()->buffer->getBuffer().Get() );
    ASSERT_NE( buffer, nullptr );
    const auto* vertices = reinterpret_cast<const ParticleVertex*>( buffer->GetData() );
    // Live slots run from 5120 - 5000 up; the particle created i-th sits in slot 5119 - i.
    const int firstSlot = system->capacity() - live;
    // Four vertices make one particle. The probes are the first and last vertex of the upload and
    // the two on either side of particle 4096, where a wrong chunk offset would show.
    for ( int vertex : { 0, 4 * 4095 + 3, 4 * 4096, 4 * live - 1 } )
    {
        SCOPED_TRACE( vertex );
        const int slot = firstSlot + vertex / 4;
        // Vertex 0 belongs to slot 120, created last, so its x is 4999; the final vertex belongs
        // to slot 5119 with x = 0.
        EXPECT_EQ( vertices[vertex].pos.x, float( system->capacity() - 1 - slot ) );
    }
    // Corners are half floats, and 0x3c00 is 1.0. Vertex 3 of a particle is thus the corner (0,
    // 1).
    EXPECT_EQ( vertices[4 * 4096 + 2].corner.x, 0x3c00 );
    EXPECT_EQ( vertices[4 * 4096 + 3].corner.x, 0 );
    EXPECT_EQ( vertices[4 * 4096 + 3].corner.y, 0x3c00 );
}

} // namespace
