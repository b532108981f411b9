// The script type Polygon2dWalker: its constructor's rules, the walk through script calls, the
// setters that wait for the next walk, and the refused arguments.

#include "terrain/PolygonWalkerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "terrain/PolygonBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The fixture is both the gtest fixture and the script runner, so the test bodies call RunScript,
// SetGlobal and the Global readers directly. gtest builds a new fixture object for each test, so
// script globals set in one test are not there in the next.
class PolygonWalkerBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    PolygonWalkerBindingTest()
    {
        // The script types are registered in the constructor, before a test body can run its first
        // script.
        gmBindStandardLibraries( &m_machine );
        gm_polygon_init( m_machine );
        gm_polygon_walker_init( m_machine );
    }
};

// The square (0,0), (10,0), (10,10), (0,10) as the global square.
const std::string kSquare =
    "global square = Z.NewPolygon2d(); square.AddVertex( vector3( 0, 0, 0 ) );"
    "square.AddVertex( vector3( 10, 0, 0 ) ); square.AddVertex( vector3( 10, 10, 0 ) );"
    "square.AddVertex( vector3( 0, 10, 0 ) );";

} // namespace

TEST_F( PolygonWalkerBindingTest, ConstructorTakesAPolygonOrNullAndAnIntLoop )
{
    // Each row gives the argument text, then the polygon count and loop flag read back. A missing
    // loop, a float or a string leaves the loop at 1, so "square, 0.0" still loops although its
    // value is zero. Only an int is taken, and 2 is read back as 1. An explicit null gives an
    // empty chain, but the loop argument after it still counts.
    const struct
    {
        const char* arguments;
        int polygons;
        int loop;
    } cases[] = {
        { "", 0, 1 },          { "square", 1, 1 },      { "square, 0", 1, 0 },
        { "square, 2", 1, 1 }, { "square, 0.0", 1, 1 }, { "square, \"no\"", 1, 1 },
        { "null, 0", 0, 0 },
    };
    for ( const auto& c : cases )
    {
        // An empty string from RunScript means that the script ran without error. The assertion
        // ends the test otherwise, because n and loop would then say nothing about this row.
        ASSERT_EQ( RunScript( kSquare + "global w = Z.NewPolygon2dWalker(" + c.arguments +
                              "); global n = w.GetPolygonsCount(); global loop = w.GetLoop();" ),
                   "" )
            << c.arguments;
        EXPECT_EQ( GlobalInt( "n" ), c.polygons ) << c.arguments;
        EXPECT_EQ( GlobalInt( "loop" ), c.loop ) << c.arguments;
    }

    // The constructor takes null but refuses a number, an object of another script type, and a
    // polygon emptied by Zero(). The script zeroes the square for all three rows, though only the
    // last one passes it on.
    for ( const char* wrong : { "Z.NewPolygon2dWalker( 3 )", "Z.NewPolygon2dWalker( Z.NewPolygon2dWalker() )",
                                "Z.NewPolygon2dWalker( square )" } )
    {
        ExpectError( kSquare + "square.Zero(); global w = " + wrong + ";",
                     "Expecting param 0 (polygon) as nimbus_misc::Polygon2d" );
    }
}

TEST_F( PolygonWalkerBindingTest, WalksAndPlacesThroughScriptCalls )
{
    // One script makes the whole walk and copies each result into a global at once, since every
    // step starts from the state the step before left. Moving a call changes the values expected
    // below. The last two setters only have to run without an error.
    ASSERT_EQ(
        RunScript(
            kSquare +
            "global w = Z.NewPolygon2dWalker( square, 0 );"
            "global left = w.WalkDistance( 25 ); global time = w.GetTime();"
            "global pos = w.GetPos(); global rest = w.WalkDistance( 10.0 );"
            "global looped = w.GetLoopedCount(); global tmax = w.GetTimeMax();"
            "global length = w.GetTotalWalkLength();"
            "w.SetLoop( 1 ); global wrapped = w.GetTimeWrapped( -1 );"
            "global start = w.GetTimeForStart( 0 );"
            "w.SetOffsetPos( vector3( 100, 0, 0 ) ); global held = w.GetPos();"
            "w.SeekTime( 1 ); global moved = w.GetPos();"
            "w.SetStartPos( vector4( 50, 50, 0, 0 ) ); w.WalkTime( 0.5 );"
            "global started = w.GetPos(); global origin = w.GetUnoffsettedStartPos();"
            "w.SetStartPos( 7 ); global unplaced = w.GetPos(); w.SeekTime( 0.5 ); global reset = w.GetPos();"
            "w.SetOffsetPos( 7 ); w.SetOffsetAngle( 1.5707964 ); w.SeekTime( 0 );"
            "global normal = w.GetNormal(); global smooth = w.GetNormalSmooth();"
            "global world = w.ConvertNormalLocalToWorld( vector3( 0, -1, 0 ) );"
            "global roundTrip = w.ConvertPosWorldToLocal( w.ConvertPosLocalToWorld( "
            "vector3( 3, 4, 0 ) ) );"
            "w.SetLoopedCount( 9 ); global count = w.GetLoopedCount();"
            "global same = w.GetPolygon( 0 ).Equal( square );"
            "w.SetLoopTimeStart( 1 ); w.SetLoopTimeEnd();" ),
        "" );
    EXPECT_FLOAT_EQ( GlobalFloat( "left" ), 0.0f );
    // Time counts vertices: the whole part is the segment and the fraction is the share of it
    // walked. A distance of 25 covers two sides of 10 and half of the third, so the time is 2.5 at
    // (5,10).
    EXPECT_FLOAT_EQ( GlobalFloat( "time" ), 2.5f );
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 5, 10, 0 } ) );
    // The open chain ends at distance 30. From 25 only 5 can be walked, so 5 of the 10 are handed
    // back, and reaching the end counts as one loop.
    EXPECT_FLOAT_EQ( GlobalFloat( "rest" ), 5.0f );
    EXPECT_EQ( GlobalInt( "looped" ), 1 );
    EXPECT_FLOAT_EQ( GlobalFloat( "tmax" ), 3.0f );
    // The length includes the closing side although the walker does not loop, while the maximum
    // time of 3 leaves it out.
    EXPECT_FLOAT_EQ( GlobalFloat( "length" ), 40.0f );
    // SetLoop( 1 ) has raised the maximum time to 4, so -1 wraps to 3.
    EXPECT_FLOAT_EQ( GlobalFloat( "wrapped" ), 3.0f );
    EXPECT_FLOAT_EQ( GlobalFloat( "start" ), 4.0f );
    // The new offset has not moved the position, which is still the end of the open walk.
    // SeekTime( 1 ) then applies it: (10,0) plus 100 in x.
    EXPECT_EQ( GlobalVector( "held" ), ( std::vector<float>{ 0, 10, 0 } ) );
    EXPECT_EQ( GlobalVector( "moved" ), ( std::vector<float>{ 110, 0, 0 } ) );
    // Half a step from time 1 is the local point (10,5). With the first vertex placed at (50,50)
    // that gives (60,55), so the earlier offset of 100 has no part in it.
    EXPECT_EQ( GlobalVector( "started" ), ( std::vector<float>{ 60, 55, 0 } ) );
    EXPECT_EQ( GlobalVector( "origin" ), ( std::vector<float>{ 0, 0, 0 } ) );
    // An argument that is not a vector raises no error here but takes the start position away, and
    // this too waits for the next seek. The point (5,0) after it shows that neither the start
    // position nor the old offset is left.
    EXPECT_EQ( GlobalVector( "unplaced" ), ( std::vector<float>{ 60, 55, 0 } ) );
    EXPECT_EQ( GlobalVector( "reset" ), ( std::vector<float>{ 5, 0, 0 } ) );
    const std::vector<float> normal = GlobalVector( "normal" );
    const std::vector<float> smooth = GlobalVector( "smooth" );
    const std::vector<float> world = GlobalVector( "world" );
    const std::vector<float> roundTrip = GlobalVector( "roundTrip" );
    ASSERT_EQ( normal.size(), 3u );
    // The first side runs along x with the local normal (0,-1), which a quarter turn brings to
    // (1,0). ConvertNormalLocalToWorld must agree for the same vector.
    EXPECT_NEAR( normal[0], 1.0f, 1e-6f );
    EXPECT_NEAR( normal[1], 0.0f, 1e-6f );
    EXPECT_NEAR( smooth[0], 0.70710677f, 1e-6f ); // the corner at (0,0), rotated a quarter
    EXPECT_NEAR( smooth[1], -0.70710677f, 1e-6f );
    EXPECT_NEAR( world[0], 1.0f, 1e-6f );
    EXPECT_NEAR( roundTrip[0], 3.0f, 1e-5f );
    EXPECT_NEAR( roundTrip[1], 4.0f, 1e-5f );
    EXPECT_EQ( GlobalInt( "count" ), 9 );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
}

TEST_F( PolygonWalkerBindingTest, RefusesWrongArgumentsAndThis )
{
    // The two methods are taken from the type's own table and stored as globals, so that a script
    // can call them with a polygon as `this`.
    gmTableObject* methods = m_machine.GetTypeTable( StrongWrapper<nimbus_misc::Polygon2dWalker>::s_type_id );
    SetGlobal( "getPos", methods->Get( &m_machine, "GetPos" ) );
    SetGlobal( "setLoopTimeEnd", methods->Get( &m_machine, "SetLoopTimeEnd" ) );
    EXPECT_EQ( RunScript( kSquare + "square:setLoopTimeEnd( 2 );" ), "" ); // ignored, whatever `this` is

    // The index range in the messages follows the chain, so one polygon gives "from 0 to 0". The
    // methods are stricter than the constructor: SetLoop refuses a float and SetPolygon refuses
    // null. After w.Zero() the walker is still a script value, but a call on it fails on `this`.
    const struct
    {
        const char* call;
        const char* error;
    } cases[] = {
        { "w.WalkDistance( \"far\" )", "expecting param 0 (val) as float or int" },
        { "w.SeekTime()", "expecting param 0 (val) as float or int" },
        { "w.SetOffsetAngle( vector3( 1, 0, 0 ) )", "expecting param 0 (val) as float or int" },
        { "w.ConvertPosLocalToWorld( 3 )", "expecting param 0 (vec) as vector3 or vector4" },
        { "w.SetLoop( 1.0 )", "expecting param 0 (val) as int" },
        { "w.GetPolygon( 1 )", "expecting param 0 (index) as int from 0 to 0" },
        { "w.GetPolygon( -1 )", "expecting param 0 (index) as int from 0 to 0" },
        { "w.PushPolygonBack( w )", "Expecting param 0 (polygon) as nimbus_misc::Polygon2d" },
        { "w.SetPolygon( null )", "Expecting param 0 (polygon) as nimbus_misc::Polygon2d" },
        { "square.Zero(); w.PushPolygonFront( square )",
          "Expecting param 0 (polygon) as nimbus_misc::Polygon2d" },
        { "w.Zero(); w.GetPos()", "Expecting param (pointer) as nimbus_misc::Polygon2dWalker" },
        { "square:getPos()", "Expecting param (pointer) as nimbus_misc::Polygon2dWalker" },
    };
    // Each row gets a new square and walker, because some rows zero them and would spoil the rows
    // that follow.
    for ( const auto& c : cases )
        ExpectErrorStops( kSquare + "global w = Z.NewPolygon2dWalker( square ); " + c.call + ";", c.error );
}
