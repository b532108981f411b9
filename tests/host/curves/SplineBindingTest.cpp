// The script types LinearSplineV3 and CatmullSplineV3.

#include "host/curves/gm_spline_binding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Drives the two spline types through script code and reads the results back from script globals.
// The constructor registers the types, a script then creates splines and stores what their methods
// return, and the C++ side compares those globals with values worked out by hand. One run makes a
// long chain of edits on a single spline, so the order of its statements matters. The error test
// keeps its splines in globals across many failing scripts and finally checks that the path is
// unchanged.
class SplineBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    SplineBindingTest()
    {
        gmBindStandardLibraries( &m_machine );
        nimbus_misc::RegisterSpline( m_machine );
    }

    void ExpectVector( const char* name, float x, float y, float z, float tolerance = 1e-5f )
    {
        const gmVariable value = Global( name );
        // Stops before the vector is read from a value of another type, for example when the
        // script never set the global.
        ASSERT_EQ( value.m_type, GM_VEC3 ) << name;
        EXPECT_NEAR( value.m_value.m_vec3[0], x, tolerance ) << name;
        EXPECT_NEAR( value.m_value.m_vec3[1], y, tolerance ) << name;
        EXPECT_NEAR( value.m_value.m_vec3[2], z, tolerance ) << name;
    }
};

// Two legs of length 3 and 4 with a right angle between them, 7 in all. Closing the path adds a
// leg of length 5 back to the origin. The lengths are ready at once: the scripts query s without
// calling Init first.
const std::string kCorner =
    "global s = Z.NewLinearSplineV3( array( vector3( 0, 0, 0 ), vector3( 3, 0, 0 ), vector3( 3, 4, 0 ) ) );";

TEST_F( SplineBindingTest, MethodsQueryAndEditThePath )
{
    // The queries come first because the edits change the same spline. SetClosed is followed by
    // Init so that the closing leg is counted in the length. InsertNode at -4 is clamped to the
    // front, which with AddNode makes five nodes; RemoveNode( 2 ) then takes out ( 3, 0, 0 ) and
    // leaves four, the last at index 3.
    ASSERT_EQ( RunScript( kCorner +
                          "global length = s.GetLength(); global count = s.GetNumNodes();"
                          "global half = s.GetPosByTime( 0.5 ); global end = s.GetPosByTime( 1 );"
                          "global byLength = s.GetPosByLength( 3 );"
                          "global near = s.GetNearTime( vector4( 3, 2, 0, 1 ) );"
                          "global fromPoint = s.GetDistanceFromPoint( vector3( 1, 1, 0 ) );"
                          "global fromRay = s.GetDistanceFromRay( vector3( 1, -9, 0 ), vector3( 0, 1, 0 ) );"
                          "global dir = s.GetNodeDir( 1.0 ); global nodeLength = s.GetNodeLength( 1 );"
                          "s.SetClosed( 1.0 ); global closed = s.IsClosed(); s.Init();"
                          "global closedLength = s.GetLength();"
                          "s.InsertNode( vector3( 7, 7, 7 ), -4 ); s.AddNode( vector3( 8, 8, 8 ) );"
                          "s.RemoveNode( 2 ); global first = s.GetNodePos( 0 );"
                          "global last = s.GetNodePos( 3 ); global edited = s.GetNumNodes();"
                          "s.RemoveAllNodes(); global emptied = s.GetLength();"
                          "global empty = Z.NewCatmullSplineV3( 1000000000 ).GetNumNodes();"
                          "global none = Z.NewCatmullSplineV3( -5 ).GetPosByTime( 0.5 );" ),
               "" );
    EXPECT_FLOAT_EQ( GlobalFloat( "length" ), 7.0f );
    EXPECT_EQ( GlobalInt( "count" ), 3 );
    // Half of 7 is 3.5, which is 0.5 into the second leg.
    ExpectVector( "half", 3, 0.5f, 0 );
    ExpectVector( "end", 3, 4, 0 );
    ExpectVector( "byLength", 3, 0, 0 );
    // The point lies on the path, 3 + 2 = 5 along it. It was passed as a vector4, which is
    // accepted as a position too.
    EXPECT_NEAR( GlobalFloat( "near" ), 5.0f / 7.0f, 1e-5f );
    // The distance queries pack their answer into a vector: x is the distance, y the time and z is
    // 0. Here the nearest point is ( 1, 0, 0 ), at distance 1 and time 1/7.
    ExpectVector( "fromPoint", 1, 1.0f / 7.0f, 0, 1e-3f );
    // The ray goes up from ( 1, -9, 0 ) and meets the first leg at x = 1, so the distance is 0.
    ExpectVector( "fromRay", 0, 1.0f / 7.0f, 0, 1e-4f );
    ExpectVector( "dir", 0, 1, 0 );
    EXPECT_FLOAT_EQ( GlobalFloat( "nodeLength" ), 4.0f );
    EXPECT_EQ( GlobalInt( "closed" ), 1 );
    EXPECT_FLOAT_EQ( GlobalFloat( "closedLength" ), 12.0f );
    ExpectVector( "first", 7, 7, 7 );
    ExpectVector( "last", 8, 8, 8 );
    EXPECT_EQ( GlobalInt( "edited" ), 4 );
    // Removing all nodes clears the length at once, without another Init.
    EXPECT_EQ( GlobalFloat( "emptied" ), 0.0f );
    // A number given to the constructor makes no nodes, however large it is, and a negative one is
    // accepted as well. The position on such an empty spline is the origin, checked next.
    EXPECT_EQ( GlobalInt( "empty" ), 0 );
    ExpectVector( "none", 0, 0, 0 );
}

TEST_F( SplineBindingTest, CatmullSplineFromArray )
{
    // The number 0 in the array stands for the point ( 0, 0, 0 ).
    ASSERT_EQ( RunScript( "global c = Z.NewCatmullSplineV3( array( 0, vector3( 10, 0, 0 ) ) );"
                          "global length = c.GetLength(); global start = c.GetPosByTime( 0.0 );"
                          "global end = c.GetPosByLength( c.GetLength() );" ),
               "" );
    // A little over the straight distance of 10, because the length is a sum of sampled chords
    // whose last sample passes the end. Asking for the position at the full length still gives the
    // end node.
    EXPECT_NEAR( GlobalFloat( "length" ), 10.0055f, 1e-4f );
    ExpectVector( "start", 0, 0, 0 );
    ExpectVector( "end", 10, 0, 0, 1e-4f );
}

TEST_F( SplineBindingTest, BadArgumentsAreScriptErrors )
{
    // Zero leaves z a script object of the right type with no spline behind it, which is the only
    // way the second case below can fail.
    ASSERT_EQ( RunScript( kCorner +
                          "global c = Z.NewCatmullSplineV3(); global z = Z.NewLinearSplineV3(); z.Zero();" ),
               "" );
    // Each type's own method is taken from its type table and stored as a global, so that the
    // colon call can run it with an object of the other spline type as this.
    SetGlobal( "LinearLength",
               m_machine.GetTypeTable( StrongWrapper<nimbus_misc::LinearSplineV3>::s_type_id )
                   ->Get( &m_machine, "GetLength" ) );
    SetGlobal( "CatmullInsert",
               m_machine.GetTypeTable( StrongWrapper<nimbus_misc::CatmullSplineV3>::s_type_id )
                   ->Get( &m_machine, "InsertNode" ) );
    struct Case
    {
        std::string script;
        std::string message;
    };
    // The index range in the message follows the node count, so three nodes give 0 to 2. An empty
    // spline has no valid range and gets a message of its own.
    const Case cases[] = {
        { "c:LinearLength();", ": Expecting param (pointer) as nimbus_misc::LinearSplineV3\n" },
        { "z.GetLength();", ": Expecting param (pointer) as nimbus_misc::LinearSplineV3\n" },
        { "s:CatmullInsert( vector3( 1, 1, 1 ), 0 );",
          ": Expecting param (ptr) as nimbus_misc::CatmullSplineV3\n" },
        { "s.GetNodePos( 3 );", "expecting param 0 (index) as int from 0 to 2" },
        { "s.GetNodeDir( -1 );", "expecting param 0 (index) as int from 0 to 2" },
        { "c.GetNodeLength( 0 );",
          "CatmullSplineV3.GetNodeLength: param 0 (index): nothing to index, the container is empty" },
        { "s.GetPosByTime( \"half\" );", "expecting param 0 (t) as float or int" },
        { "s.RemoveNode();", "expecting param 0 (index) as float or int" },
        { "s.AddNode( 3 );", "expecting param 0 (position) as vector3 or vector4" },
        { "s.VisdebugDraw( 1.0, vector3( 1, 1, 1 ) );", "expecting param 1 (color) as vector4" },
    };
    for ( const Case& c : cases )
        ExpectError( c.script, c.message );
    // The refused RemoveNode, AddNode and insert calls must not have changed s, which still has
    // its three nodes.
    EXPECT_EQ( RunScript( "global count = s.GetNumNodes();" ), "" );
    EXPECT_EQ( GlobalInt( "count" ), 3 );
}

} // namespace
