// The script type TrivialFluidManager on particles: PutParticle, kill requests and the other
// queued commands, events, magnets, picking and the save stream.

#include "TestBody.h"
#include "TrivialFluidManagerBindingFixture.h"

#include <string>

namespace liquidtest
{
namespace
{

// Calls the manager's particle methods from script and inspects the resulting particle array.
// Kill, move and group requests wait in the manager until fm.Update() runs a step, so the tests
// issue commands, update, and only then count or compare. Where a test needs a particular group or
// owner, it writes it straight into the particle through Manager(). Refused or ignored input is
// checked by what stays unchanged.
class TrivialFluidManagerBindingParticlesTest : public TrivialFluidManagerBindingFixture
{
protected:
    void SetUp() override
    {
        TrivialFluidManagerBindingFixture::SetUp();
        InitVram();
    }

    // The particles in use, by material, after the last step.
    int CountOf( int type )
    {
        // The lambda captures n by reference, so the count builds up over the calls.
        int n = 0;
        Manager()->forEachParticleInUse( [&]( const TrivialFluidParticle& p )
                                         { n += p.type == type ? 1 : 0; } );
        return n;
    }
};

TEST_F( TrivialFluidManagerBindingParticlesTest, PutParticleVariants )
{
    const struct
    {
        const char* arguments;
        // Speed divided by the material's top speed, but at least 1: with top speed 4, speed 8
        // gives 2 and speed 2 gives 1. A float fourth argument replaces it, as 0.5 does, while the
        // int 3 counts as absent and leaves 2.
        float speedCap;
        // A float fifth argument replaces the material's starting temperature: 30.0 is taken, but
        // the int 30 counts as absent and water keeps its 20.
        float temperature;
        // Materials 3, 4 and 7 are fixed. Their velocity is dropped, which is why prevX stays 10
        // in those rows despite a velocity of 3.
        bool fixed;
        // For water a sixth argument of 3 sets 0x80, while 2 and the float 1.0 set nothing.
        // Material 2 starts with 60 without any argument.
        uint32_t stateBits; // of state & 0xff
        // pos.x less the velocity's x: 10 - 2 = 8 and 10 - 8 = 2.
        float prevX;        // pos x is 10
    } cases[] = {
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 1", 1.0f, 20.0f, false, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 2, 0, 0 ), 1", 1.0f, 20.0f, false, 0u, 8.0f },
        { "vector3( 10, 5, 0 ), vector4( 8, 0, 0, 1 ), 1", 2.0f, 20.0f, false, 0u, 2.0f },
        { "vector3( 10, 5, 0 ), vector3( 8, 0, 0 ), 1, 0.5", 0.5f, 20.0f, false, 0u, 2.0f },
        { "vector3( 10, 5, 0 ), vector3( 8, 0, 0 ), 1, 3", 2.0f, 20.0f, false, 0u, 2.0f },
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 1, null, 30", 1.0f, 20.0f, false, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 1, null, 30.0", 1.0f, 30.0f, false, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 1, null, null, 3", 1.0f, 20.0f, false, 0x80u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 1, null, null, 2", 1.0f, 20.0f, false, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 1, null, null, 1.0", 1.0f, 20.0f, false, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 6, null, 30.0, 1", 1.0f, 30.0f, false, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 3, 3, 0 ), 4", 1.0f, 0.0f, true, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 3, 3, 0 ), 3", 1.0f, 0.0f, true, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 3, 3, 0 ), 7", 1.0f, 0.0f, true, 0u, 10.0f },
        { "vector3( 10, 5, 0 ), vector3( 0, 0, 0 ), 2", 1.0f, 0.0f, false, 60u, 10.0f },
    };
    for ( const auto& c : cases )
    {
        // A new particle is appended, so the count before the call is its index. No step runs in
        // the loop, so earlier rows stay in place.
        const int index = Manager()->count();
        ASSERT_EQ( RunScript( std::string( "fm.PutParticle( " ) + c.arguments + " );" ), "" ) << c.arguments;
        ASSERT_EQ( Manager()->count(), index + 1 ) << c.arguments;
        // The reference is taken anew for each row, after the call that may have changed the
        // array.
        const TrivialFluidParticle& p = Manager()->particle( index );
        EXPECT_EQ( p.pos.x, 10.0f ) << c.arguments;
        EXPECT_EQ( p.prevPos.x, c.prevX ) << c.arguments;
        EXPECT_EQ( p.speedCap, c.speedCap ) << c.arguments;
        EXPECT_EQ( p.temperature, c.temperature ) << c.arguments;
        EXPECT_EQ( p.nextTemperature, c.temperature ) << c.arguments;
        EXPECT_EQ( ( p.flags & TrivialFluidParticle::FLAG_FIXED ) != 0, c.fixed ) << c.arguments;
        // Only the low eight bits have an expected value; the rest of the state is left out of the
        // comparison.
        EXPECT_EQ( p.state & 0xffu, c.stateBits ) << c.arguments;
    }
}

TEST_F( TrivialFluidManagerBindingParticlesTest, EachUpdateIsOneStep )
{
    ASSERT_EQ(
        RunScript(
            "fm.PutParticle( vector3( 20, 20, 0 ), vector3( 1, 0, 0 ), 1 ); fm.Update(); fm.Update();" ),
        "" );
    // Read after two steps, so that the next step can be measured alone.
    const float afterTwo = Manager()->particle( 0 ).pos.x;
    ASSERT_EQ( RunScript( "fm.Update();" ), "" );
    // Velocity 1 moves the particle by 1.0 in a step, as the fixture's materials have no gravity
    // to add to it.
    EXPECT_EQ( Manager()->particle( 0 ).pos.x - afterTwo, 1.0f );
    EXPECT_EQ( afterTwo, 21.0f ) << "the first step makes the particle live, the second moves it";
}

TEST_F( TrivialFluidManagerBindingParticlesTest, PutParticleStopsAtTheCapacity )
{
    // Asks for one particle more than the 32767 that fit. The surplus call is ignored without a
    // script error, so the loop runs to its end.
    ASSERT_EQ( RunScript( "local i; for ( i = 0; i < 32768; i += 1 ) { fm.PutParticle( vector3( 10, 10, 0 ), "
                          "vector3( 0, 0, 0 ), 6 ); }" ),
               "" );
    EXPECT_EQ( Evaluate( "fm.CountParticles()" ).GetInt(), 32767 );
}

TEST_F( TrivialFluidManagerBindingParticlesTest, KillRequestsByMaskGroupAndShape )
{
    // Water, material 0 and material 6 in group 5 at (20, 20); water in group 0 at (22, 20) and
    // at (100, 100).
    ASSERT_EQ(
        RunScript(
            "local z = vector3( 0, 0, 0 );"
            "fm.PutParticle( vector3( 20, 20, 0 ), z, 1 ); fm.PutParticle( vector3( 20, 20, 0 ), z, 0 );"
            "fm.PutParticle( vector3( 20, 20, 0 ), z, 6 ); fm.PutParticle( vector3( 22, 20, 0 ), z, 1 );"
            "fm.PutParticle( vector3( 100, 100, 0 ), z, 1 );" ),
        "" );
    // Puts the three particles at (20, 20) into group 5 by hand, leaving the other two in group 0.
    for ( int i : { 0, 1, 2 } )
        Manager()->particle( i ).group = 5;
    // Makes the particles live before the first kill request is issued.
    ASSERT_EQ( RunScript( "fm.Update();" ), "" );

    // Four arguments: the group counts; the mask's bit 0 is water.
    ASSERT_EQ( RunScript( "global a = fm.KillParticlesQuad( vector3( 0, 0, 0 ), vector3( 50, 50, 0 ), 1, 5 );"
                          "fm.Update();" ),
               "" );
    EXPECT_EQ( GlobalInt( "a" ), 0 );
    // Of three waters only the one in group 5 inside the box goes: (22, 20) has another group and
    // (100, 100) lies outside.
    EXPECT_EQ( CountOf( 1 ), 2 );
    // Material 0 is in the box and in group 5, but its bit is not in the mask.
    EXPECT_EQ( CountOf( 0 ), 1 );

    // Five arguments: the fifth is ignored and every group counts; bit 31 is material 0.
    SetGlobal( "bit31", gmVariable( gmint( 0x80000000u ) ) );
    // Water, material 1, has bit 0, so the bit is the material less one; for material 0 that wraps
    // round to bit 31.
    ASSERT_EQ( RunScript( "global b = fm.KillParticlesQuad( vector3( 0, 0, 0 ), vector3( 50, 50, 0 ), "
                          "bit31, 7, 9 ); fm.Update();" ),
               "" );
    // Index 0 again: the step has used up the earlier request and freed its place.
    EXPECT_EQ( GlobalInt( "b" ), 0 );
    EXPECT_EQ( CountOf( 0 ), 0 );
    // Material 6 was in the box both times and survives because neither mask has its bit.
    EXPECT_EQ( CountOf( 6 ), 1 );

    // An int radius 3 is the squared radius 9: (22, 20) is 2.9 from the centre, (100, 100) far.
    ASSERT_EQ( RunScript( "global c = fm.KillParticlesCircle( vector3( 24.9, 20, 0 ), 3, 1 ); fm.Update();" ),
               "" );
    // 24.9 - 22 = 2.9, and 2.9 squared is 8.41, below 9.
    EXPECT_EQ( CountOf( 1 ), 1 ) << "only the water at (100, 100) is left";
    // 103.1 - 100 = 3.1, and 3.1 squared is 9.61, above 9, so this request misses.
    ASSERT_EQ(
        RunScript( "global d = fm.KillParticlesCircle( vector3( 103.1, 100, 0 ), 3, 1 ); fm.Update();" ),
        "" );
    EXPECT_EQ( CountOf( 1 ), 1 ) << "3.1 away is outside";

    // Neither place nor material counts here; material 6 is the last particle in group 5.
    ASSERT_EQ( RunScript( "global e = fm.KillGroupedParticles( 5 ); fm.Update();" ), "" );
    EXPECT_EQ( CountOf( 6 ), 0 );
    EXPECT_EQ( CountOf( 1 ), 1 );
}

TEST_F( TrivialFluidManagerBindingParticlesTest, KillRequestIndicesAndReset )
{
    ASSERT_EQ( RunScript( "fm.PutParticle( vector3( 20, 20, 0 ), vector3( 0, 0, 0 ), 1 ); fm.Update();" ),
               "" );
    // Both requests cover the particle and are queued without a step between them, which gives
    // them indices 0 and 1. Of the resets only the one for index 0 cancels a request; null, -1,
    // the unused index 2 and a missing argument are ignored.
    ASSERT_EQ(
        RunScript( "local all = vector3( 1000, 1000, 0 );"
                   "global first = fm.KillParticlesQuad( vector3( 0, 0, 0 ), all, 1 );"
                   "global second = fm.KillParticlesCircle( vector3( 20, 20, 0 ), 5.0, 1 );"
                   "fm.KillParticlesReset( null ); fm.KillParticlesReset( -1 ); fm.KillParticlesReset( 2 );"
                   "fm.KillParticlesReset( 0 ); fm.KillParticlesReset();" ),
        "" );
    EXPECT_EQ( GlobalInt( "first" ), 0 );
    EXPECT_EQ( GlobalInt( "second" ), 1 );
    ASSERT_EQ( RunScript( "fm.Update();" ), "" );
    EXPECT_EQ( CountOf( 1 ), 0 ) << "the second request still kills";

    // Repeats the request alone, so that after its reset nothing else can kill the particle.
    ASSERT_EQ(
        RunScript( "fm.PutParticle( vector3( 20, 20, 0 ), vector3( 0, 0, 0 ), 1 ); fm.Update();"
                   "global again = fm.KillParticlesQuad( vector3( 0, 0, 0 ), vector3( 50, 50, 0 ), 1 );"
                   "fm.KillParticlesReset( 0 ); fm.Update();" ),
        "" );
    EXPECT_EQ( GlobalInt( "again" ), 0 );
    EXPECT_EQ( CountOf( 1 ), 1 ) << "a reset request kills nothing";
}

TEST_F( TrivialFluidManagerBindingParticlesTest, GroupCommands )
{
    // Material 4 is fixed, so its particles do not drift and their positions can be compared
    // exactly after a step.
    ASSERT_EQ( RunScript( "fm.PutParticle( vector3( 20, 20, 0 ), vector3( 0, 0, 0 ), 4 );"
                          "fm.PutParticle( vector3( 40, 20, 0 ), vector3( 0, 0, 0 ), 4 ); fm.Update();" ),
               "" );
    // Only the first particle gets group 3; the second stays in group 0 as the control.
    Manager()->particle( 0 ).group = 3;
    ASSERT_EQ(
        RunScript( "global r = fm.RotateGroupedParticles( 3, vector3( 0, 0, 0 ), 1.5 ); fm.Update();" ), "" );
    // The call returns no value, unlike the kill requests, which return an index.
    EXPECT_TRUE( Global( "r" ).IsNull() );
    EXPECT_EQ( Manager()->particle( 0 ).pos.x, 20.0f ) << "rotation changes no particle";

    // Both commands name group 3 and run in the same step. The move has to reach the particle
    // while it is still in group 3; if the change to 8 came first, it would stay at (20, 20).
    ASSERT_EQ(
        RunScript( "fm.MoveGroupedParticles( 3, vector3( 5, -2, 0 ) ); fm.ChangeParticlesGroup( 3, 8 );"
                   "fm.Update();" ),
        "" );
    EXPECT_EQ( Manager()->particle( 0 ).pos.x, 25.0f );
    EXPECT_EQ( Manager()->particle( 0 ).pos.y, 18.0f );
    EXPECT_EQ( Manager()->particle( 0 ).group, 8 );
    // The particle in group 0 must keep both its position and its group.
    EXPECT_EQ( Manager()->particle( 1 ).pos.x, 40.0f );
    EXPECT_EQ( Manager()->particle( 1 ).group, 0 );

    // Any value but 0 pauses, as the 2 shows, and a material outside 0 to 22 is counted as 0
    // instead of being refused.
    ASSERT_EQ( RunScript( "fm.SetPaused( 2 ); global n4 = fm.GetTypewiseParticleCount( 4 );"
                          "global n31 = fm.GetTypewiseParticleCount( 31 );" ),
               "" );
    EXPECT_TRUE( Manager()->paused() );
    EXPECT_EQ( GlobalInt( "n4" ), 2 );
    EXPECT_EQ( GlobalInt( "n31" ), 0 );
}

TEST_F( TrivialFluidManagerBindingParticlesTest, EventsAreDeliveredToATable )
{
    // The events are written by hand, and the script reads them after the next step.
    Manager()->events().write( TFP_EventInfo{ 2, { 3.0f, 4.0f }, { -1.0f, 0.5f }, 0 } );
    Manager()->events().write( TFP_EventInfo{ 7, { 5.0f, 6.0f }, { 0.0f, 0.0f }, 0 } );
    // Without a second argument the getter makes a new table; with one it fills that table and
    // returns the same object.
    ASSERT_EQ(
        RunScript( "fm.Update(); global n = fm.ParticleEventCount();"
                   "global e = fm.ParticleEventGet( 0 );"
                   "global mine = table(); mine.keep = 1; global same = fm.ParticleEventGet( 1, mine );"
                   "global isSame = same == mine;" ),
        "" );
    EXPECT_EQ( GlobalInt( "n" ), 2 );
    // Copies the table members into globals, which the helpers below can read.
    ASSERT_EQ( RunScript( "global type = e.type; global pos = e.pos; global vel = e.vel;"
                          "global type1 = mine.type; global keep = mine.keep;" ),
               "" );
    EXPECT_EQ( GlobalInt( "type" ), 2 );
    // Positions and velocities have two components and reach the script as vectors with z = 0.
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 3.0f, 4.0f, 0.0f } ) );
    EXPECT_EQ( GlobalVector( "vel" ), ( std::vector<float>{ -1.0f, 0.5f, 0.0f } ) );
    EXPECT_EQ( GlobalInt( "type1" ), 7 );
    // Filling the table leaves members it does not set as they were.
    EXPECT_EQ( GlobalInt( "keep" ), 1 );
    EXPECT_EQ( GlobalInt( "isSame" ), 1 );

    // With two events the highest index is 1, and the message names this current limit.
    ExpectErrorStops( "fm.ParticleEventGet( 2 );", "expecting param 0 (index) as int from 0 to 1" );
    ExpectErrorStops( "fm.ParticleEventGet( 0, 5 );", "expecting param 1 (table) as table" );
    // An explicit null is refused, although leaving the argument out is allowed.
    ExpectErrorStops( "fm.ParticleEventGet( 0, null );", "expecting param 1 (table) as table" );
}

TEST_F( TrivialFluidManagerBindingParticlesTest, MagnetsAndGlobalEffectLastOneStep )
{
    // This factor goes into the magnets' strength, checked after the step.
    g_tfp_database[TFP_MAGNETIC].word[MaterialRecord::GRAVITY].f = 2.0f;
    ASSERT_EQ(
        RunScript( "local i; for ( i = 0; i < 7; i += 1 ) { fm.AddMagnet( vector3( i, 0, 0 ), 10, 0.5, 3 ); }"
                   "fm.SetGlobalEffect( 1, 2, vector4( 1, 2, 3, 4 ) );" ),
        "" );
    EXPECT_EQ( Manager()->magnets().incomingCount(), 6 ) << "a seventh magnet is ignored";
    // A reference, so the checks after later scripts see the manager's current effect and not a
    // copy.
    const TFP_GlobalEffect& effect = Manager()->globalEffect();
    EXPECT_EQ( effect.active, 1 );
    EXPECT_EQ( effect.shape, 2 );
    EXPECT_EQ( effect.area[3], 4.0f );
    ASSERT_EQ( RunScript( "fm.Update();" ), "" );
    ASSERT_EQ( Manager()->magnets().activeCount(), 6 );
    // The magnets keep the order they were added in, so the last one kept is the sixth, at x = 5,
    // and the one at x = 6 was dropped.
    EXPECT_EQ( Manager()->magnets().active( 5 ).pos.x, 5.0f );
    // The strength 3 given by the script times the material's gravity 2.0 is 6.0.
    EXPECT_EQ( Manager()->magnets().active( 0 ).strength, 6.0f );
    // The step switches the effect off, so a script that wants it to last has to set it again
    // before each step.
    EXPECT_EQ( effect.active, 0 );
    // A vector3 is accepted for the area as well as a vector4.
    ASSERT_EQ( RunScript( "fm.SetGlobalEffect( 1, 1, vector3( 1, 2, 3 ) );" ), "" );
    EXPECT_EQ( effect.area[2], 3.0f );
}

TEST_F( TrivialFluidManagerBindingParticlesTest, PickedRockIsABodyObject )
{
    // The point picked below, (31, 30), is 1 away from the particle and so well inside this
    // radius.
    SetRadius( TFP_ROCK_A, 4.0f );
    // The handle keeps the body alive until the end of the test.
    const common::StrongHandle<liquidtest::TestBody> body( new liquidtest::TestBody() );
    ASSERT_TRUE( Manager()->addRigidBody( body ) );
    ASSERT_EQ( RunScript( "fm.PutParticle( vector3( 30, 30, 0 ), vector3( 0, 0, 0 ), 17 );" ), "" );
    // Picking reports the body that owns the particle, so the link is made by hand.
    Manager()->particle( 0 ).owner = body.get();
    ASSERT_EQ(
        RunScript( "global none = fm.GetPickedRock(); fm.PickRock( vector3( 31, 30, 0 ) ); fm.Update();"
                   "global picked = fm.GetPickedRock();" ),
        "" );
    EXPECT_TRUE( Global( "none" ).IsNull() );
    // The script gets the body itself, so the pointers must be equal.
    EXPECT_EQ( Global( "picked" ).GetUserSafe( StrongWrapper<TrivialObject>::s_type_id ), body.get() );
    // The owner is a plain pointer set by this test, so it is cleared before the handle lets go of
    // the body.
    Manager()->particle( 0 ).owner = nullptr;
}

TEST_F( TrivialFluidManagerBindingParticlesTest, SaveAndLoadThroughAMemoryStream )
{
    // The first step makes the particles live before they are saved. The count taken after Clear
    // proves that the particles found later come from the stream.
    ASSERT_EQ(
        RunScript( "fm.PutParticle( vector3( 20, 20, 0 ), vector3( 0, 0, 0 ), 1 );"
                   "fm.PutParticle( vector3( 30, 20, 0 ), vector3( 0, 0, 0 ), 4 );"
                   "fm.PutParticle( vector3( 40, 20, 0 ), vector3( 0, 0, 0 ), 6 ); fm.Update();"
                   "global s = Z.NewBinaryStreamerMemory(); fm.Save( s ); fm.Clear( 0 );"
                   "global cleared = fm.CountParticles(); s.OpenMemory( 0 ); global read = fm.Load( s, 100 );"
                   "fm.Update(); global n = fm.CountParticles();" ),
        "" );
    EXPECT_EQ( GlobalInt( "cleared" ), 0 );
    // Load returns 1 when the stream is accepted and 0, as below, when it is refused.
    EXPECT_EQ( GlobalInt( "read" ), 1 );
    // The version passed to Load ends up in this global.
    EXPECT_EQ( g_FluidFileVersion, 100 );
    EXPECT_EQ( GlobalInt( "n" ), 2 ) << "water and ice are saved, material 6 is not";
    EXPECT_EQ( CountOf( 4 ), 1 );

    // A damaged stream is refused and changes nothing.
    ASSERT_EQ( RunScript( "global bad = Z.NewBinaryStreamerMemory(); bad.PushInt( 5 ); bad.OpenMemory( 0 );"
                          "global read = fm.Load( bad, 100 ); fm.Update(); global n = fm.CountParticles();" ),
               "" );
    EXPECT_EQ( GlobalInt( "read" ), 0 );
    // The two particles from the good load are still there after the refused one and a further
    // step.
    EXPECT_EQ( GlobalInt( "n" ), 2 );
}

} // namespace
} // namespace liquidtest
