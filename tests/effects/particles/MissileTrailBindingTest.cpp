// The script type "MissileTrail" and the trail drawer's functions: a frame driven by a script,
// and the arguments the constructor and the methods refuse.

#include "effects/particles/MissileTrailBinding.h"
#include "render/ScriptRenderFixture.h"

#include <string>

using windmere::MissileTrail;
using windmere::MissileTrailDrawer;

namespace
{

// Results come back through script globals: a script stores them with "global", RunScript answers
// an empty string on success, and the checks read the globals by name. The drawer is reached
// through a static member of MissileTrail, so it is shared between the scripts and the C++ checks.
class MissileTrailBindingTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        // Works on the inherited machine, so it comes after the base setup. The scripts below need
        // it for Z.NewMissileTrail and the drawer functions.
        windmere::InitMissileTrail( &m_machine );
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup, with the trail's static state going before
        // the fixture beneath it.
        MissileTrail::Shutdown();
        ScriptRenderFixture::TearDown();
    }

    // The cast from an untyped pointer is sound because GetUserSafe is given the trail's type id.
    // The result is a raw pointer that holds no reference, so use it while the script global still
    // keeps the trail.
    MissileTrail* GlobalTrail( const char* name )
    {
        return static_cast<MissileTrail*>(
            Global( name ).GetUserSafe( StrongWrapper<MissileTrail>::s_type_id ) );
    }
};

TEST_F( MissileTrailBindingTest, AScriptFramePushesDrawsAndFadesTrails )
{
    ASSERT_EQ(
        RunScript(
            "global t = Z.NewMissileTrail( 4 );"
            "local i; for ( i = 1; i <= 6; i += 1 ) { t.PushNode( vector3( i, 0, 0 ), vector3( i, 2, 0 ) ); }"
            "global length = t.Length();"
            "global tail = t.Tail();"
            "t.SetColor( vector4( 1, 0.5, 0.25, 0.8 ) );"
            "t.SetVelFriction( 1 );"
            "t.SetDeath();"
            "global m = Z.NewMissileTrail( 2.9 );"
            "m.PushNode( vector3( 0, 0, 0 ), vector3( 0, 1, 0 ), vector3( 1, 0, 0 ), vector3( 0, 1, 0 ) );"
            "m.PushNode( vector3( 5, 0, 0 ), vector3( 5, 1, 0 ) );"
            "Z.InitMissileTrailDrawer();"
            "Z.LockMissileTrailDrawer();"
            "t.Draw( 0 );"
            "m.Draw();"
            "Z.UnlockMissileTrailDrawer();"
            "global after = t.Length();"
            "t.PopNode();"
            "global popped = t.Length();" ),
        "" );
    EXPECT_EQ( GlobalInt( "length" ), 4 );
    // Six pushes into four nodes lose i = 1 and 2. The oldest left is i = 3 with edges (3, 0) and
    // (3, 2), whose midpoint is (3, 1).
    EXPECT_EQ( GlobalVector( "tail" ), ( std::vector<float>{ 3.0f, 1.0f, 0.0f } ) );
    // The dying trail loses one node in its unpaused draw, 4 to 3, and PopNode then takes it to 2.
    EXPECT_EQ( GlobalInt( "after" ), 3 );
    EXPECT_EQ( GlobalInt( "popped" ), 2 );

    const MissileTrailDrawer& drawer = *MissileTrail::_missile_trail_drawer;
    ASSERT_EQ( drawer.queuedTrails(), 2 );
    EXPECT_EQ( drawer.drawInfo( 0 ).vertexCount, 8 );
    // The fade uses the count before the draw drops a node: 0.8 * 4 / (4 - 1), about 1.07, so
    // alpha may exceed 1.
    EXPECT_FLOAT_EQ( drawer.drawInfo( 0 ).colour.w, 0.8f * 4.0f / 3.0f );
    EXPECT_EQ( drawer.drawInfo( 0 ).colour.y, 0.5f );
    // No SetColor and no SetDeath were called on m, so it keeps the default alpha without a fade.
    EXPECT_EQ( drawer.drawInfo( 1 ).colour.w, 1.0f );
    const MissileTrail* m = GlobalTrail( "m" );
    ASSERT_NE( m, nullptr );
    // A fractional capacity is cut, not rounded: 2.9 gives 2.
    EXPECT_EQ( m->capacity(), 2 );
    EXPECT_EQ( m->newest( 1 ).left.x, 1.0f );  // drifted by its velocity
    EXPECT_EQ( m->newest( 1 ).right.y, 2.0f ); // the right edge by its own

    // Non-zero numbers pause: nothing drifts and the dying trail keeps its nodes.
    ASSERT_EQ(
        RunScript( "Z.LockMissileTrailDrawer(); t.Draw( 1 ); m.Draw( 0.5 ); global after = t.Length();" ),
        "" );
    EXPECT_EQ( GlobalInt( "after" ), 2 );
    // The pause value 0.5 counts as non-zero; cut to an int it would have let the node drift to 2.
    EXPECT_EQ( m->newest( 1 ).left.x, 1.0f );
    // Locking starts the queue afresh, hence 2 and not 4, and paused trails are still queued.
    EXPECT_EQ( drawer.queuedTrails(), 2 );
}

TEST_F( MissileTrailBindingTest, TheCapacityMustBeANumberFromTwoTo65536 )
{
    struct Case
    {
        const char* capacity;
        const char* message;
    };
    const char* range = "expecting param 0 (capacity) as int from 2 to 65536";
    const char* type = "expecting param 0 (capacity) as float or int";
    // The range applies after the fraction is cut, so 1.99 becomes 1 and is refused. 1e12 does not
    // fit an int and must still be reported as out of range. The empty string leaves the argument
    // out, which gives the type message.
    const Case cases[] = { { "0", range },    { "1", range },     { "1.99", range },
                           { "-3", range },   { "65537", range }, { "1e12", range },
                           { "\"4\"", type }, { "null", type },   { "vector3( 4, 4, 4 )", type },
                           { "", type } };
    for ( const Case& c : cases )
        ExpectErrorStops( std::string( "global made = Z.NewMissileTrail( " ) + c.capacity + " );",
                          c.message );
    // The error stops the script before the assignment, so one look after the loop covers the
    // whole table.
    EXPECT_TRUE( Global( "made" ).IsNull() );

    ASSERT_EQ( RunScript( "global big = Z.NewMissileTrail( 65536 ); global small = Z.NewMissileTrail( 2 );" ),
               "" );
    ASSERT_NE( GlobalTrail( "big" ), nullptr );
    EXPECT_EQ( GlobalTrail( "big" )->capacity(), 65536 );
    EXPECT_EQ( GlobalTrail( "small" )->capacity(), 2 );
}

TEST_F( MissileTrailBindingTest, WrongArgumentsAreRefusedAndChangeNothing )
{
    struct Case
    {
        const char* call;
        const char* message;
    };
    // The two velocities come as a pair: a third argument without a fourth is refused as a missing
    // rightVelocity. An explicit null is an error too and does not stand for an omitted velocity.
    const Case cases[] = {
        { "t.PushNode( 1, v );", "expecting param 0 (left) as vector3" },
        { "t.PushNode( v );", "expecting param 1 (right) as vector3" },
        { "t.PushNode( v, vector4( 1, 1, 1, 1 ) );", "expecting param 1 (right) as vector3" },
        { "t.PushNode( v, v, v );", "expecting param 3 (rightVelocity) as vector3" },
        { "t.PushNode( v, v, 2, v );", "expecting param 2 (leftVelocity) as vector3" },
        { "t.PushNode( v, v, null, v );", "expecting param 2 (leftVelocity) as vector3" },
        { "t.SetVelFriction( \"0.5\" );", "expecting param 0 (val) as float or int" },
        { "t.SetVelFriction();", "expecting param 0 (val) as float or int" },
        { "t.SetColor( vector3( 1, 1, 1 ) );", "expecting param 0 (colour) as vector4" },
        { "t.SetColor();", "expecting param 0 (colour) as vector4" },
        { "t.Draw( \"1\" );", "expecting param 0 (paused) as float or int" },
        { "t.Draw( v );", "expecting param 0 (paused) as float or int" },
    };
    // Two nodes make t long enough to be queued, and the lock empties the queue, so a refused Draw
    // that still drew would show in the count below.
    ASSERT_EQ( RunScript( "global v = vector3( 1, 2, 3 ); global t = Z.NewMissileTrail( 4 );"
                          "t.PushNode( vector3( 0, 0, 0 ), vector3( 0, 1, 0 ) );"
                          "t.PushNode( vector3( 1, 0, 0 ), vector3( 1, 1, 0 ) );"
                          "Z.LockMissileTrailDrawer();" ),
               "" );
    for ( const Case& c : cases )
        ExpectErrorStops( c.call, c.message );
    const MissileTrail* t = GlobalTrail( "t" );
    ASSERT_NE( t, nullptr );
    EXPECT_EQ( t->length(), 2 );
    EXPECT_EQ( t->velocityFriction(), 0.0f );
    EXPECT_EQ( t->colour().x, 1.0f );
    EXPECT_EQ( MissileTrail::_missile_trail_drawer->queuedTrails(), 0 );

    // This comes after the checks through the raw pointer, since Zero may let the trail go. Later
    // method calls on t are refused for want of a trail.
    ASSERT_EQ( RunScript( "t.Zero();" ), "" );
    ExpectErrorStops( "t.Length();", "Expecting param (pointer) as windmere::MissileTrail" );
}

} // namespace
