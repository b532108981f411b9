// The query and magnet methods of the script type "ParticleSystem" end to end: particles
// created, stepped by Update and found by the collision checks; the effects SetupCollidedParticle
// applies to what was found; magnets and their capture lists; and the arguments they refuse.

#include "ParticleScriptFixture.h"

#include <string>

namespace
{

// Drives the query and magnet methods from script and checks the results on the native side. SetUp
// leaves four particles in the tree; a test runs a collision check, which fills the collided list,
// and SetupCollidedParticle then changes the particles on that list. Script results come back
// through Int and GlobalInt, and Record reads a particle by its slot. Magnets work in a similar
// way, except that an update fills their capture lists.
class ParticleQueryBindingTest : public ParticleScriptFixture
{
protected:
    // Particles at x = 0, 1, 2 and 3 on y = 0 (slots 511 down to 508) without drift, entered in
    // the query tree by one update.
    void SetUp() override
    {
        // The script below uses ps and camera, which this class does not create, so the base
        // set-up has to come first.
        ParticleScriptFixture::SetUp();
        // A fatal failure here keeps the test body from running on a half-filled system.
        ASSERT_EQ( RunScript( "ps.SetGroupFriction( 0, vector4( 0, 0, 0, 0 ) );"
                              "local i = 0; while( i < 4 ) {"
                              "  ps.CreateParticle( vector3( i, 0, 0 ), 0, 1, 0, 0, 0 ); i += 1; }"
                              "ps.Update( 0.016, camera );" ),
                   "" );
    }
};

TEST_F( ParticleQueryBindingTest, ChecksCountWhatTheyFindAndListIt )
{
    // The scaled cases add their two radii: around x = 3, 0.5 + 0.6 = 1.1 reaches the particles at
    // 2 and 3. The segments on y = 1 pass all four particles at a distance of exactly 1, so the
    // limit counts as a hit.
    const struct
    {
        const char* query;
        int count;
    } cases[] = {
        { "ps.CollisionCheckBox( vector3( 1.5, 1, 0 ), vector3( -1, -1, 0 ) )", 2 },
        { "ps.CollisionCheckBox( vector3( 1, 0, 0 ), vector3( 3, 0, 0 ) )", 3 }, // edges count
        { "ps.CollisionCheck( vector3( 0, 0, 0 ), 1 )", 2 },
        { "ps.CollisionCheckScaled( vector3( 3, 0, 0 ), 0.5, 0.6 )", 2 },
        { "ps.CollisionCheckSeg( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 1.0 )", 2 },
        { "ps.CollisionCheckSeg( vector3( 0, 1, 0 ), vector3( 3, 1, 0 ), 1, 0 )", 4 },
        { "ps.CollisionCheckSegScaled( vector3( 0, 1, 0 ), vector3( 3, 1, 0 ), 0.5, 0.5 )", 4 },
    };
    for ( const auto& c : cases )
    {
        EXPECT_EQ( Int( c.query ), c.count ) << c.query;
        // Each check starts a new list. If the entries stayed, the second case would give 2 + 3 =
        // 5.
        EXPECT_EQ( Int( "ps.GetNumCollidedParticles()" ), c.count ) << c.query;
    }
    ASSERT_EQ( Int( "ps.CollisionCheckBox( vector3( 2.5, -1, 0 ), vector3( 4, 1, 0 ) )" ), 1 );
    EXPECT_EQ( Int( "ps.GetCollidedParticle( 0 )" ), 508 );
    // The upper limit in the message is the length of the list minus one, so with one hit just
    // index 0 is valid.
    ExpectErrorStops( "ps.GetCollidedParticle( 1 );", "expecting param 0 (i) as int from 0 to 0" );
    ExpectErrorStops( "ps.GetCollidedParticle( -1 );", "expecting param 0 (i) as int from 0 to 0" );
}

TEST_F( ParticleQueryBindingTest, RingParticlesAreSteeredWithTheImpulse )
{
    // The ring reaches from 0.5 to 0.5 + 1.0 = 1.5. The particle at x = 1 is at rest, so its new
    // speed is the impulse 2 alone, and its direction comes from its position. The particle at the
    // centre is the one hit.
    EXPECT_EQ( Int( "ps.CollisionCheck( vector3( 0, 0, 0 ), 0.5, 1.0, 2 )" ), 1 );
    EXPECT_FLOAT_EQ( Record( 510 )._vel.x, -2.0f ); // at distance 1, towards the centre
    EXPECT_EQ( Record( 509 )._vel.x, 0.0f );        // outside the ring
}

TEST_F( ParticleQueryBindingTest, CollidedParticlesGetTheEffectsOfTheFlags )
{
    ASSERT_EQ( Int( "ps.CollisionCheckBox( vector3( -1, -1, 0 ), vector3( 1.5, 1, 0 ) )" ), 2 );
    // Slot 510 moves to group 5 while 511 stays in group 0, so the counts can tell them apart. The
    // counts array is created first and filled in place by the call.
    ASSERT_EQ(
        RunScript( "ps.AddAnimation( List( { wait = 6 } ) );"
                   "ps.SetParticleGroup( 510, 5 );"
                   "global counts = array( 3 );"
                   "global r = ps.SetupCollidedParticle( 1 | 2 | 16 | 32, { velocity = vector3( 1, 2, 0 ),"
                   "ang_vel = 0.5, anim_index = 2, id = 257 }, counts );" ),
        "" );
    EXPECT_EQ( GlobalInt( "r" ), 0 );
    for ( int index : { 511, 510 } )
    {
        const Particle& p = Record( index );
        EXPECT_FALSE( p.flagSet( Particle::COLLISION ) ) << index;
        EXPECT_EQ( p._anim_index, 2 ) << index;
        // The wait count of 6 shows that index 2 picks the animation added above.
        EXPECT_EQ( p._anim_wait_count, 6 ) << index;
        EXPECT_EQ( p._vel.y, 2.0f ) << index;
        // The third velocity component holds ang_vel, so the z of the velocity vector, 0 here,
        // does not end up in it.
        EXPECT_EQ( p._vel.z, 0.5f ) << index;
        // The id 257 does not fit and comes back as 1.
        EXPECT_EQ( p.getId(), 1 ) << index;
    }
    EXPECT_EQ( Record( 509 )._anim_index, Particle::NO_ANIM );
    // Group 5 is not counted; an array of 3 gets the first three counts.
    EXPECT_EQ( Evaluate( "counts[0]" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "counts[2]" ).GetInt(), 0 );

    // This call works on the list of the last check, although both particles have since lost their
    // COLLISION flag. Slot 509 is not on the list and lives on.
    ASSERT_EQ( RunScript( "ps.SetupCollidedParticle( 64 ); ps.Update( 0.016, camera );"
                          "global a = ps.IsParticleAlive( 511 ); global b = ps.IsParticleAlive( 509 );" ),
               "" );
    EXPECT_EQ( GlobalInt( "a" ), 0 ); // flag 64 kills at the next update
    EXPECT_EQ( GlobalInt( "b" ), 1 );
}

TEST_F( ParticleQueryBindingTest, MagnetFlagsHandParticlesToMagnets )
{
    ASSERT_EQ( RunScript( "ps.AddAnimation( List( { wait = 1 }, { wait = 2 } ) );"
                          "ps.SetupMagnet( 3, vector3( 0, 5, 0 ), 0.5, 1 );" ),
               "" );
    ASSERT_EQ( Int( "ps.CollisionCheckBox( vector3( -1, -1, 0 ), vector3( 0.5, 1, 0 ) )" ), 1 );
    // No switched-on magnet within min_dist: magnet none and anim_index2.
    ASSERT_EQ(
        RunScript( "ps.SetupCollidedParticle( 4, { pos = vector3( 0, 0, 0 ), min_dist = 1, anim_index = 2,"
                   "anim_index2 = 3 } );" ),
        "" );
    EXPECT_EQ( Record( 511 ).getMagnet(), Particle::NO_MAGNET );
    EXPECT_EQ( Record( 511 )._anim_index, 3 );
    // The closest magnet within reach takes the particle, which gets anim_index.
    ASSERT_EQ( RunScript( "ps.SetupCollidedParticle( 4, { pos = vector3( 0, 4.5, 0 ), anim_index = 2 } );" ),
               "" );
    EXPECT_EQ( Record( 511 ).getMagnet(), 3 );
    EXPECT_EQ( Record( 511 )._anim_index, 2 );
    // Flag 8 only takes particles without a magnet.
    ASSERT_EQ( Int( "ps.CollisionCheckBox( vector3( -1, -1, 0 ), vector3( 1.5, 1, 0 ) )" ), 2 );
    ASSERT_EQ( RunScript( "ps.SetupCollidedParticle( 8, { magnet = 7, anim_index = 3 } );" ), "" );
    EXPECT_EQ( Record( 511 ).getMagnet(), 3 );
    // Magnet 7 was not set up in this test, so a particle can be given a magnet that has no
    // settings yet.
    EXPECT_EQ( Record( 510 ).getMagnet(), 7 );
    EXPECT_EQ( Record( 510 )._anim_index, 3 );
}

TEST_F( ParticleQueryBindingTest, MagnetsSetUpCaptureAndListTheirParticles )
{
    // The index 2.0 is accepted as an int. The three particles at x = 0, 1 and 2 are given to the
    // magnet before the update, because the capture list read afterwards is the one made by that
    // update.
    ASSERT_EQ(
        RunScript(
            "ps.SetupMagnet( 2.0, vector3( 1, 0, 0 ), 0.5, 0.3 );"
            "ps.SetParticleMagnet( 510, 2 ); ps.SetParticleMagnet( 509, 2 ); ps.SetParticleMagnet( 511, 2 );"
            "ps.Update( 0.016, camera );"
            "global held = ps.SetupInMagneteParticle( 2, 2, { anim_index = 0, velocity = vector3( 0, 1, 0 ) "
            "} );"
            "global other = ps.SetupInMagneteParticle( 5, 0 );" ),
        "" );
    // A reference into the table, not a copy, so the checks after SetMagnetForce see the new
    // force.
    const windmere::particles::MagnetEntry& magnet = System()->tables().magnets[2];
    EXPECT_EQ( magnet.pos.x, 1.0f );
    EXPECT_EQ( magnet.size, 0.5f );
    EXPECT_FLOAT_EQ( magnet.force, 0.3f );
    EXPECT_EQ( magnet.next, 2 );
    EXPECT_EQ( GlobalInt( "held" ), 1 ); // only the particle at the magnet is captured
    EXPECT_EQ( Record( 510 )._anim_index, Particle::KILL );
    // This particle belongs to the magnet too, but is 1 away with a size of 0.5. Belonging to a
    // magnet is not the same as being captured by it.
    EXPECT_EQ( Record( 511 )._anim_index, Particle::NO_ANIM );
    EXPECT_EQ( GlobalInt( "other" ), 0 );

    // Changes the force alone; the size from SetupMagnet stays.
    ASSERT_EQ( RunScript( "ps.SetMagnetForce( 2, 0 );" ), "" );
    EXPECT_EQ( magnet.force, 0.0f );
    EXPECT_EQ( magnet.size, 0.5f );
}

TEST_F( ParticleQueryBindingTest, WrongArgumentsAreRefused )
{
    // A bad table entry is reported as param 1 with the name of its key. Scripts can set up
    // magnets 0 to 14 but may give a particle number 15 as well. In the last case null passes as
    // the table, so the complaint is about counts, where a table stands instead of an array.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "ps.CollisionCheckBox( vector3( 0, 0, 0 ) );", "expecting param 1 (b) as vector3 or vector4" },
        { "ps.CollisionCheck( vector3( 0, 0, 0 ), null );", "expecting param 1 (r) as float or int" },
        { "ps.CollisionCheckScaled( vector3( 0, 0, 0 ), 1 );", "expecting param 2 (r2) as float or int" },
        { "ps.CollisionCheckSeg( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ) );",
          "expecting param 2 (radius) as float or int" },
        { "ps.CollisionCheckSegScaled( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 1 );",
          "expecting param 3 (particle_radius) as float or int" },
        { "ps.SetupMagnet( 15, vector3( 0, 0, 0 ), 1, 1 );",
          "expecting param 0 (index) as int from 0 to 14" },
        { "ps.SetupMagnet( 0, vector3( 0, 0, 0 ), 1 );", "expecting param 3 (force) as float or int" },
        { "ps.SetMagnetForce( 99, 1 );", "expecting param 0 (index) as int from 0 to 14" },
        { "ps.SetupInMagneteParticle( 15, 0 );", "expecting param 0 (magnet) as int from 0 to 14" },
        { "ps.SetupInMagneteParticle( 0, 2, 3 );", "expecting param 2 (table) as table" },
        { "ps.SetupCollidedParticle( \"1\" );", "expecting param 0 (flags) as int" },
        { "ps.SetupCollidedParticle( 2, { anim_index = 256 } );",
          "expecting param 1 (anim_index) as int from 0 to 255" },
        { "ps.SetupCollidedParticle( 8, { magnet = 16 } );",
          "expecting param 1 (magnet) as int from 0 to 15" },
        { "ps.SetupCollidedParticle( 4, { anim_index2 = -1 } );",
          "expecting param 1 (anim_index2) as int from 0 to 255" },
        { "ps.SetupCollidedParticle( 2, { velocity = 1 } );",
          "expecting param 1 (velocity) as vector3 or vector4" },
        { "ps.SetupCollidedParticle( 32, null, { 0 } );", "expecting param 2 (counts) as array" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The refused calls must not have written anything: magnet 15 still has its own force, not the
    // 1 that the SetupMagnet call passed.
    EXPECT_EQ( System()->tables().magnets[14].force, 0.0f );
    EXPECT_EQ( System()->tables().magnets[15].force, 999999.0f );
}

} // namespace
