// Stroke patterns bent onto a wall outline, meshes, and the collision context with its callbacks,
// through the script types on a real machine.

#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmVector4.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "terrain/PolygonBinding.h"
#include "terrain/PolygonMakerBinding.h"
#include "terrain/PolygonMakerCollisionContext.h"
#include "terrain/PolygonTriangulatorBinding.h"
#include "terrain/PolygonWalkerBinding.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using nimbus_misc::Polygon2d;
using tidewell::PolygonMakerCollisionContext;
using tidewell::PolygonMakerMesh;

namespace
{

// Script helpers: a wall outline walker over the square (0, 0) .. (100, 100), counter-clockwise
// and looping, whose normals point outward; squares as polygons and meshes.
const char kHelpers[] = R"(
global Square = function( x0, y0, x1, y1 )
{
    local p = Z.NewPolygon2d();
    p.AddVertex( vector3( x0, y0, 0 ) ); p.AddVertex( vector3( x1, y0, 0 ) );
    p.AddVertex( vector3( x1, y1, 0 ) ); p.AddVertex( vector3( x0, y1, 0 ) );
    return p;
};
global MeshSquare = function( x0, y0, x1, y1, clippable )
{
    return Z.NewPolygonMakerMesh( Square( x0, y0, x1, y1 ), vector4( 1, 0.5, 0.25, 1 ), { name = "wall" },
                                  { name = "layer" }, clippable );
};
global Wall = function()
{
    local walker = Z.NewPolygon2dWalker( Square( 0, 0, 100, 100 ), 1 );
    local data = array( 4 );
    data[0] = { scale_y_ratio = 1 }; data[1] = { scale_y_ratio = 1 };
    data[2] = { scale_y_ratio = 1.0 }; data[3] = { scale_y_ratio = 1 };
    return { depth_offset = 0, polygon_data = data, polygon_walker = walker };
};
global Stroke = function() { return { scale_x = 1, scale_y_inside = 1, scale_y_outside = 1.0, time_start = 0.2 }; };
global Rectangle = function()
{
    local pattern = array( 4 );
    pattern[0] = vector3( 0, -1, 0 ); pattern[1] = vector3( 10, -1, 0 );
    pattern[2] = vector4( 10, 1, 0, 0 ); pattern[3] = vector3( 0, 1, 0 );
    return pattern;
};
)";

// A script machine with the polygon, triangulator, walker and polygon maker types bound, plus the
// script helpers above as globals. Tests run script text, leave results in globals and read them
// back through Text, Float, Int and ExpectPoints. RunScript returns the error log, so an empty
// string means the script went through.
class PolygonMakerTest : public ScriptRunner, public ::testing::Test
{
protected:
    PolygonMakerTest()
    {
        gmBindStandardLibraries( &m_machine );
        gm_polygon_init( m_machine );
        gm_polygon_triangulator_init( m_machine );
        gm_polygon_walker_init( m_machine );
        tidewell::InitPolygonMaker( m_machine );
        // The helpers have to run after the bindings, and a failure is reported with EXPECT
        // because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_EQ( RunScript( kHelpers ), "" );
    }
    // This body runs before the ScriptRunner base is destroyed, so the cached keys are cleared
    // while m_machine still exists.
    ~PolygonMakerTest() override { cached_global_gm_keys::Clear(); }

    std::string Text( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_EQ( value.m_type, GM_STRING ) << expression;
        return value.GetCStringSafe();
    }
    float Float( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_TRUE( value.IsFloat() ) << expression;
        // NaN compares unequal to everything, so a value of the wrong type also fails the caller's
        // float comparison.
        return value.IsFloat() ? value.GetFloat() : std::nanf( "" );
    }
    // The expression is assigned to the global g_int and read from there. Several tests pack flags
    // into decimal digits, so that one number checks them together.
    int Int( const std::string& expression )
    {
        EXPECT_EQ( RunScript( "global g_int = " + expression + ";" ), "" ) << expression;
        return GlobalInt( "g_int" );
    }
    // The points of the global polygon name, each within 1e-4 of want.
    void ExpectPoints( const char* name, const std::vector<math::v2>& want, const char* what )
    {
        // The pointer still belongs to the script object behind the global. The type id is passed
        // along because the cast from an untyped pointer would accept anything, and the ASSERT
        // below stops on null before it is used.
        const auto* polygon = static_cast<const Polygon2d*>(
            Global( name ).GetUserSafe( StrongWrapper<Polygon2d>::s_type_id ) );
        ASSERT_NE( polygon, nullptr ) << what;
        ASSERT_EQ( polygon->points().size(), want.size() ) << what;
        for ( size_t index = 0; index < want.size(); ++index )
        {
            EXPECT_NEAR( polygon->points()[index].x, want[index].x, 1e-4f ) << what << " point " << index;
            EXPECT_NEAR( polygon->points()[index].y, want[index].y, 1e-4f ) << what << " point " << index;
        }
    }
};

// [SECTION] Stroke patterns

TEST_F( PolygonMakerTest, StrokePatternBendsOntoTheOutline )
{
    // The start 0.2 falls at x = 20 on the bottom edge, which is 100 long. Pattern x runs along
    // the edge from there, and pattern y goes outward when negative, inward when positive. With
    // ratios 1 and 2 at the ends of the edge, the scale is 1.2 at x = 20 and 1.3 at x = 30.
    const struct
    {
        const char* what;
        const char* setup; // edits of layer, stroke and pattern
        std::vector<math::v2> points;
    } cases[] = {
        { "a 10 x 2 rectangle centred on the bottom edge, y -1 along the outward normal",
          "",
          { { 20, -1 }, { 30, -1 }, { 30, 1 }, { 20, 1 } } },
        { "scale_x stretches along the outline",
          "stroke.scale_x = 2;",
          { { 20, -1 }, { 40, -1 }, { 40, 1 }, { 20, 1 } } },
        { "inward scale 0 collapses the inner half",
          "stroke.scale_y_inside = 0;",
          { { 20, -1 }, { 30, -1 }, { 30, 0 }, { 20, 0 } } },
        { "outward scale", "stroke.scale_y_outside = 3;", { { 20, -3 }, { 30, -3 }, { 30, 1 }, { 20, 1 } } },
        { "depth_offset moves the pattern inward",
          "layer.depth_offset = 1;",
          { { 20, 0 }, { 30, 0 }, { 30, 2 }, { 20, 2 } } },
        { "ratios blend between outline vertices",
          "layer.polygon_data[1] = { scale_y_ratio = 2 };",
          { { 20, -1.2f }, { 30, -1.3f }, { 30, 1.3f }, { 20, 1.2f } } },
        { "a missing ratio counts as 0",
          "layer.polygon_data[0] = 7; layer.polygon_data[1] = {};",
          { { 20, 0 }, { 30, 0 }, { 30, 0 }, { 20, 0 } } },
        { "elements that are not vectors are skipped",
          "pattern[1] = 4; pattern[2] = \"x\";",
          { { 20, -1 }, { 20, 1 } } },
        { "missing stroke keys count as 0",
          "stroke = { time_start = 0.2, scale_y_outside = 1 };",
          { { 20, -1 }, { 20, -1 }, { 20, 0 }, { 20, 0 } } },
        { "no polygon_data entries: empty", "layer.polygon_data = array( 0 );", {} },
        { "no walker: empty", "layer.polygon_walker = Z.NewPolygon2d();", {} },
        { "a walker without points: empty", "layer.polygon_walker = Z.NewPolygon2dWalker();", {} },
        { "a layer that is not a table: empty", "layer = 3;", {} },
        { "a pattern that is not an array: empty", "pattern = { a = vector3( 1, 1, 0 ) };", {} },
    };
    for ( const auto& test : cases )
    {
        // The setup goes after the defaults, so it can change or replace them. The output starts
        // as an unrelated open square: the points must be replaced, not added to, and the outline
        // closed, in the rows with an empty result too.
        const std::string script =
            std::string( "global layer = Wall(); global stroke = Stroke();"
                         "global pattern = Rectangle(); global out = Square( 0, 0, 1, 1 );"
                         "out.SetClosed( 0 );" ) +
            test.setup +
            "global result = Z.PolygonMakerStrokePatternToPolygon( layer, stroke, pattern, "
            "out );";
        ASSERT_EQ( RunScript( script ), "" ) << test.what;
        // The call returns 1 for the empty rows as well, so a caller can't tell from the result
        // whether anything was drawn.
        EXPECT_EQ( GlobalInt( "result" ), 1 ) << test.what;
        ExpectPoints( "out", test.points, test.what );
        EXPECT_EQ( Int( "out.GetClosed()" ), 1 ) << test.what;
    }
}

// The band starts at 0.9, so 10 of its 20 units lie on the bottom edge and 10 on the right one.
// Depth 15 is measured up from (90, 0) and left from (100, 10), giving (90, 15) and (85, 10). The
// loop that stays measures about 34, the one cut away about 17.
TEST_F( PolygonMakerTest, StrokePatternFoldingAtACornerKeepsTheLongerLoop )
{
    // A thick band bent inward round the corner (100, 0): the inner offsets of the two edges
    // cross, and the small loop they make is cut away.
    ASSERT_EQ( RunScript( "global layer = Wall(); global stroke = Stroke(); stroke.time_start = 0.9;"
                          "global pattern = array( 4 );"
                          "pattern[0] = vector3( 0, 0, 0 ); pattern[1] = vector3( 20, 0, 0 );"
                          "pattern[2] = vector3( 20, 15, 0 ); pattern[3] = vector3( 0, 15, 0 );"
                          "global out = Z.NewPolygon2d();"
                          "Z.PolygonMakerStrokePatternToPolygon( layer, stroke, pattern, out );" ),
               "" );
    // The outline (90, 0), (100, 10), (85, 10), (90, 15) crosses itself at (90, 10); the loop
    // through (85, 10) and (90, 15) is the shorter one.
    ExpectPoints( "out", { { 90, 0 }, { 100, 10 }, { 90, 10 } }, "folded corner" );
}

// A number, another bound type and null are all refused with the same message: the output is
// filled in place, so there has to be a polygon to write to.
TEST_F( PolygonMakerTest, StrokePatternOutPolygonMustBeAPolygon )
{
    for ( const char* out : { "3", "Z.NewPolygon2dWalker()", "null" } )
        ExpectErrorStops(
            std::string( "Z.PolygonMakerStrokePatternToPolygon( Wall(), Stroke(), Rectangle(), " ) + out +
                " );",
            "Expecting param 3 (out_polygon) as nimbus_misc::Polygon2d" );
    // After Zero the variable still holds a polygon object, but one with no polygon behind it, and
    // it is refused like a value of the wrong type.
    ExpectErrorStops(
        "global p = Z.NewPolygon2d(); p.Zero(); Z.PolygonMakerStrokePatternToPolygon( Wall(), Stroke(), "
        "Rectangle(), p );",
        "Expecting param 3 (out_polygon) as nimbus_misc::Polygon2d" );
}

// [SECTION] Meshes

TEST_F( PolygonMakerTest, MeshCopiesAndTriangulatesItsShape )
{
    // The shape is a 2 x 4 rectangle given clockwise. Its fifth vertex is added after the mesh is
    // made, so a mesh that shared the polygon would show five points.
    ASSERT_EQ(
        RunScript( "global shape = Z.NewPolygon2d();"
                   "shape.AddVertex( vector3( 0, 0, 0 ) ); shape.AddVertex( vector3( 0, 4, 0 ) );"
                   "shape.AddVertex( vector3( 2, 4, 0 ) ); shape.AddVertex( vector3( 2, 0, 0 ) );"
                   "global wall = { a = 1 }; global layer = { b = 2 };"
                   "global m = Z.NewPolygonMakerMesh( shape, vector4( 0.5, 0.25, 1, 0.75 ), wall, layer );"
                   "shape.AddVertex( vector3( 9, 9, 0 ) );" ),
        "" );
    // Twice the area, as computeSurface gives it: 2 * 2 * 4 = 16.
    EXPECT_FLOAT_EQ( Float( "m.GetPolygonSurface()" ), 16.0f );
    EXPECT_EQ( Int( "m.GetPolygon().Size()" ), 4 ) << "a copy of the shape";
    EXPECT_EQ( Int( "m.GetPolygon().IsClockwise()" ), 0 ) << "reversed to counter-clockwise";
    EXPECT_EQ( Int( "m.GetPolygonTriangulator().GetTrianglesCount()" ), 2 );
    // The triangulator hands out the mesh's own polygon, so both getters lead to the same object
    // rather than to equal copies.
    EXPECT_EQ( Int( "m.GetPolygonTriangulator().GetPolygon().Equal( m.GetPolygon() )" ), 1 );
    const auto* colour =
        static_cast<const gmVector4*>( Evaluate( "m.GetColor()" ).GetUserSafe( GM_VECTOR4 ) );
    ASSERT_NE( colour, nullptr );
    // Exact comparison works because 0.5, 0.25, 1 and 0.75 have exact float values.
    EXPECT_EQ( std::vector<float>( { colour->x, colour->y, colour->z, colour->w } ),
               std::vector<float>( { 0.5f, 0.25f, 1.0f, 0.75f } ) );
    // The tables come back as the same objects, not as copies, so a script can change its wall
    // through the mesh.
    EXPECT_EQ( Int( "m.GetParentWall() == wall && m.GetParentPatternLayer() == layer" ), 1 );
    EXPECT_EQ( Int( "m.GetDisabled()" ), 0 );
    ASSERT_EQ( RunScript( "m.SetDisabled( 2 );" ), "" );
    // Any nonzero int disables the mesh, but the flag reads back as 1: the value 2 isn't kept.
    EXPECT_EQ( Int( "m.GetDisabled()" ), 1 );

    // The last two arguments are optional links. A number or a string in place of a table is no
    // error and reads back as null, and a vector3 does for the colour.
    ASSERT_EQ(
        RunScript( "global bare = Z.NewPolygonMakerMesh( shape, vector3( 1, 1, 1 ), 5, \"t\" );"
                   "global noWall = bare.GetParentWall(); global noLayer = bare.GetParentPatternLayer();" ),
        "" );
    EXPECT_TRUE( Global( "noWall" ).IsNull() );
    EXPECT_TRUE( Global( "noLayer" ).IsNull() );

    ExpectErrorStops( "Z.NewPolygonMakerMesh( Z.NewPolygon2dWalker(), vector4( 1, 1, 1, 1 ) );",
                      "Expecting param 0 (shape) as nimbus_misc::Polygon2d" );
    ExpectErrorStops( "Z.NewPolygonMakerMesh( shape, 1 );",
                      "expecting param 1 (colour) as vector3 or vector4" );
    ExpectErrorStops( "m.SetDisabled( 0.5 );", "expecting param 0 (disabled) as int" );
    // A zeroed mesh object remains callable in the script, but its methods stop the thread instead
    // of reaching for the mesh.
    ExpectErrorStops( "m.Zero(); m.GetDisabled();",
                      "Expecting param (pointer) as tidewell::PolygonMakerMesh" );
}

// [SECTION] The collision context

TEST_F( PolygonMakerTest, ClipOutsideBoundsDisablesClippableMeshesOutside )
{
    // The corners are given larger first, so the call has to sort them into the box -1 .. 10. The
    // mesh from 9 to 12 is partly in it and stays. The one at x = 30 is outside but was made with
    // clippable 0, while the others leave that argument out and can be clipped. The string element
    // and the number entry are skipped.
    ASSERT_EQ(
        RunScript(
            "global inside = MeshSquare( 0, 0, 2, 2 ); global across = MeshSquare( 9, 9, 12, 12 );"
            "global outside = MeshSquare( 20, 20, 22, 22 ); global fixed = MeshSquare( 30, 0, 32, 2, 0 );"
            "global a = array( 2 ); a[0] = inside; a[1] = outside;"
            "global b = array( 3 ); b[0] = across; b[1] = fixed; b[2] = \"not a mesh\";"
            "global c = Z.NewPolygonMakerCollisionContext( { walls = a, stones = b, other = 5 } );"
            "global r = c.ClipOutsideBounds( vector3( 10, 10, 0 ), vector4( -1, -1, 0, 0 ) );" ),
        "" );
    EXPECT_EQ( GlobalInt( "r" ), 0 );
    // One digit per mesh, in the order inside, across, outside, fixed: 10 means that the third
    // alone is disabled.
    EXPECT_EQ( Int( "inside.GetDisabled() * 1000 + across.GetDisabled() * 100 + outside.GetDisabled() * 10 + "
                    "fixed.GetDisabled()" ),
               10 );
    // The removed count adds up over calls on the same context and is not reset by a new one, as
    // the next call shows.
    EXPECT_EQ( Int( "c.GetMeshRemovedCount()" ), 1 );
    ASSERT_EQ( RunScript( "c.ClipOutsideBounds( vector3( 0, 0, 0 ), vector3( 10, 10, 0 ) );" ), "" );
    EXPECT_EQ( Int( "c.GetMeshRemovedCount()" ), 2 ) << "a mesh already disabled is counted again";
    ExpectErrorStops( "c.ClipOutsideBounds( 1, vector3( 0, 0, 0 ) );",
                      "expecting param 0 (a) as vector3 or vector4" );
}

// The array holds m0, m1, m4, m0. Places 0 and 1 give m0-m1, places 1 and 3 give m1-m0, and places
// 0 and 3 hold the same mesh and are passed over. Listing a mesh twice therefore hands its overlap
// over twice, once for each pair of places.
TEST_F( PolygonMakerTest, CollideArraysHandsEachOverlapToTheCallbackOnce )
{
    // m0 and m1 overlap in one array; m2 overlaps m3 of another; m4 lies alone.
    ASSERT_EQ( RunScript( R"(
        global m0 = MeshSquare( 0, 0, 4, 4 ); global m1 = MeshSquare( 2, 2, 6, 6 ); global m2 = MeshSquare( 20, 0, 24, 4 );
        global m3 = MeshSquare( 22, 2, 26, 6 ); global m4 = MeshSquare( 50, 50, 52, 52 );
        global wallA = array( 4 ); wallA[0] = m0; wallA[1] = m1; wallA[2] = m4; wallA[3] = m0;
        global wallB = array( 1 ); wallB[0] = m2;
        global xy = array( 1 ); xy[0] = m3;
        global c = Z.NewPolygonMakerCollisionContext( { wallA = wallA, wallB = wallB, xy = xy } );
        global log = "";
        global Name = function( m ) {
            if( m.Equal( m0 ) ) { return "m0"; } if( m.Equal( m1 ) ) { return "m1"; }
            if( m.Equal( m2 ) ) { return "m2"; } if( m.Equal( m3 ) ) { return "m3"; }
            return "?";
        };
        global Record = function( context ) {
            global log = log + Name( context.MeshGet( 0 ) ) + "-" + Name( context.MeshGet( 1 ) ) + " ";
        };
    )" ),
               "" );
    // The patterns match keys of the table of arrays: "wall?" takes wallA and wallB, "?y" takes
    // xy. The mesh from the first pattern's array comes first in the pair, so swapping the
    // patterns turns m2-m3 into m3-m2.
    const struct
    {
        const char* a;
        const char* b;
        const char* log;
    } cases[] = {
        { "wallA", "wallA", "m0-m1 m1-m0 " }, // the repeated m0 is never paired with itself
        { "wall?", "?y", "m2-m3 " },
        { "x*", "wall*", "m3-m2 " },
        { "none", "*", "" },
    };
    for ( const auto& test : cases )
    {
        // The log is emptied before the run because Record appends to it.
        ASSERT_EQ( RunScript( std::string( "global log = \"\"; global r = c.CollideArrays( \"" ) + test.a +
                              "\", \"" + test.b + "\", Record );" ),
                   "" );
        EXPECT_EQ( Text( "log" ), test.log ) << test.a << " " << test.b;
        EXPECT_EQ( GlobalInt( "r" ), 0 );
    }
    // Equal surfaces: the smaller is meshA, the larger meshB.
    ASSERT_EQ( RunScript( "c.CollideArrays( \"wallA\", \"wallA\", null );" ), "" );
    // A null callback is allowed, and the last pair stays selected after the run. That pair was
    // m1-m0, and at equal surfaces the first of the two takes slot 2.
    EXPECT_EQ( Text( "Name( c.MeshGet( 2 ) ) + Name( c.MeshGet( 3 ) )" ), "m1m0" );
    EXPECT_EQ( Int( "c.MeshGetParentWall( 0 ).name == \"wall\" && c.MeshGetParentPatternLayer( 1 ).name == "
                    "\"layer\"" ),
               1 );
    // Slots run from 0 to 3. A float is refused even when it is a whole number like 1.0, and the
    // check comes before the mesh is looked up.
    for ( const char* call :
          { "MeshGet( 4 )", "MeshGet( -1 )", "MeshRemove( 7 )", "MeshTryScale( 4, 1, 0, 0.1 )",
            "MeshGetParentWall( 1.0 )", "MeshGetParentPatternLayer( null )" } )
        ExpectErrorStops( std::string( "c." ) + call + ";", "expecting param 0 (select) as int from 0 to 3" );
    ExpectErrorStops( "c.CollideArrays( 1, \"a\", Record );", "expecting param 0 (patternA) as string" );
}

TEST_F( PolygonMakerTest, CallbackScalesOrRemovesMeshesUntilNoOverlapIsLeft )
{
    // small crosses big's right edge and clears it at a quarter of its size; other's centre
    // lies on last's left edge, so it crosses last at every factor tried and last goes.
    ASSERT_EQ( RunScript( R"(
        global big = MeshSquare( 0, 0, 10, 10 ); global small = MeshSquare( 6, 4, 12, 6 );
        global other = MeshSquare( 20, 0, 24, 4 ); global last = MeshSquare( 22, -10, 30, 10 );
        global a = array( 4 ); a[0] = big; a[1] = small; a[2] = other; a[3] = last;
        global c = Z.NewPolygonMakerCollisionContext( { a = a } );
        global results = "";
        global Resolve = function( context ) {
            local result = context.MeshTryScale( 2, 1, 0.25, 0.25 );
            global results = results + result;
            if( result == 0 ) { context.MeshRemove( 3 ); }
        };
        c.CollideArrays( "a", "a", Resolve );
        global smallShape = small.GetPolygon(); global otherShape = other.GetPolygon();
    )" ),
               "" );
    // One digit per callback: small was cleared (1), other was not (0), so the callback removed
    // last.
    EXPECT_EQ( Text( "results" ), "10" );
    ExpectPoints( "smallShape", { { 8.25f, 4.75f }, { 9.75f, 4.75f }, { 9.75f, 5.25f }, { 8.25f, 5.25f } },
                  "small" );
    // A failed attempt doesn't restore the mesh. other keeps a quarter of its size, 1 x 1 round
    // (22, 2), although the call returned 0.
    ExpectPoints( "otherShape", { { 21.5f, 1.5f }, { 22.5f, 1.5f }, { 22.5f, 2.5f }, { 21.5f, 2.5f } },
                  "other, left at the last factor" );
    EXPECT_EQ( Int( "last.GetDisabled() * 10 + big.GetDisabled()" ), 10 );
    // One mesh scaled and one removed: the failed attempt on other is not counted as scaled.
    EXPECT_EQ( Int( "c.GetMeshScaledCount() * 10 + c.GetMeshRemovedCount()" ), 11 );

    ASSERT_EQ( RunScript( "c.CollideArrays( \"a\", \"a\", Resolve );" ), "" );
    // small now lies wholly within big, which is not an overlap since no sides cross, and the
    // disabled last is skipped. The callback isn't called, so the results stay as they were.
    EXPECT_EQ( Text( "results" ), "10" ) << "nothing overlaps any more";
}

TEST_F( PolygonMakerTest, MeshTryScaleStopsOnEveryStep )
{
    // Scaling before a run finds no meshes in the slots and returns 0. The run with a null
    // callback then leaves the two overlapping squares selected for the calls below.
    ASSERT_EQ(
        RunScript( "global a = array( 2 ); a[0] = MeshSquare( 0, 0, 4, 4 ); a[1] = MeshSquare( 3, 3, 7, 7 );"
                   "global c = Z.NewPolygonMakerCollisionContext( { a = a } );"
                   "global none = c.MeshTryScale( 0, 1, 0, 0.5 );"
                   "c.CollideArrays( \"a\", \"a\", null );" ),
        "" );
    EXPECT_EQ( GlobalInt( "none" ), 0 ) << "no pair yet";
    // The context belongs to the script object held by the global c, which keeps it alive for the
    // calls below. Calling it directly lets the table pass NaN and infinity as they are.
    PolygonMakerCollisionContext* context = static_cast<PolygonMakerCollisionContext*>(
        Global( "c" ).GetUserSafe( StrongWrapper<PolygonMakerCollisionContext>::s_type_id ) );
    ASSERT_NE( context, nullptr );
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The step of 1e-30 is too small to change a float near 1, so a loop that waits for the factor
    // to reach its end would not finish. In the last row the factor goes from 1 to 0.25: the first
    // square shrinks to 1.5 .. 2.5 and is clear of the other, which starts at 3.
    const struct
    {
        const char* what;
        float from, to, step;
        bool result;
    } cases[] = {
        { "from = to", 1, 1, 0.5f, false },
        { "step 0", 1, 0, 0, false },
        { "negative step", 1, 0, -0.5f, false },
        { "NaN step", 1, 0, nan, false },
        { "infinite step", 1, 0, inf, false },
        { "NaN to", 1, nan, 0.5f, false },
        { "a tiny step ends", 1, 1.5f, 1e-30f, false },
        { "clear at the first step", 1, 0.25f, 0.75f, true },
    };
    for ( const auto& test : cases )
    {
        // The rows share one context and its counter, so the count is taken before each call and
        // may grow by one on success alone.
        const int scaled = context->scaledCount();
        EXPECT_EQ(
            context->meshTryScale( PolygonMakerCollisionContext::MESH_A, test.from, test.to, test.step ),
            test.result )
            << test.what;
        EXPECT_EQ( context->scaledCount(), scaled + ( test.result ? 1 : 0 ) ) << test.what;
    }
}

// Three meshes of one array that all overlap, a context over it alone, and the tables of the
// meshes reachable only through the meshes.
const char kThreeOverlapping[] = R"(
    global a = array( 3 );
    a[0] = MeshSquare( 0, 0, 4, 4 ); a[1] = MeshSquare( 1, 1, 5, 5 ); a[2] = MeshSquare( 2, 2, 6, 6 );
    global arrays = { a = a };
    global c = Z.NewPolygonMakerCollisionContext( arrays );
    global calls = 0; global walls = 0;
)";

TEST_F( PolygonMakerTest, HostileCallbacksNeverTakeTheRunOutsideItsArrays )
{
    // The callback empties the array, drops every other reference to the meshes and their
    // tables and collects: the run goes on over the meshes it began with.
    ASSERT_EQ( RunScript( std::string( kThreeOverlapping ) + R"(
        global Empty = function( context ) {
            if( a != null ) { a.Resize( 0 ); arrays.a = null; global a = null; global arrays = null; }
            sysCollectGarbage( 1 );
            global calls = calls + 1;
            if( context.MeshGetParentWall( 0 ).name == "wall" && context.MeshGet( 1 ).GetPolygon().Size() == 4 ) { global walls = walls + 1; }
        };
        c.CollideArrays( "*", "*", Empty );
    )" ),
               "" );
    // Three meshes that all overlap make three pairs. The callback emptied the array during the
    // first, so the other two come from references held by the run itself.
    EXPECT_EQ( GlobalInt( "calls" ), 3 );
    EXPECT_EQ( GlobalInt( "walls" ), 3 );
    ASSERT_EQ( RunScript( "c.CollideArrays( \"*\", \"*\", Empty );" ), "" );
    EXPECT_EQ( GlobalInt( "calls" ), 3 ) << "the table is empty now";

    // Elements replaced by other values mid-run, a nested run on the same context, and a
    // callback that yields: every pair is still handed over once per run.
    ASSERT_EQ( RunScript( std::string( kThreeOverlapping ) + R"(
        global inner = 0;
        global Inner = function( context ) { global inner = inner + 1; };
        global Reenter = function( context ) {
            global calls = calls + 1;
            a[1] = "text"; a[2] = null;
            if( calls == 1 ) { context.CollideArrays( "a", "a", Inner ); }
            yield();
            global walls = walls + 1;
        };
        c.CollideArrays( "a", "a", Reenter );
    )" ),
               "" );
    EXPECT_EQ( GlobalInt( "calls" ), 3 );
    // By then the array holds one mesh, a string and null, which leaves nothing to pair. The outer
    // run still goes through its three pairs because it doesn't read the array again.
    EXPECT_EQ( GlobalInt( "inner" ), 0 ) << "the inner run sees the edited array";
    EXPECT_EQ( GlobalInt( "walls" ), 0 ) << "yielded callbacks have not gone on yet";
    // The run doesn't wait for a callback that yields. The three suspended threads go on at this
    // Execute and only then raise walls.
    m_machine.Execute( 1 );
    EXPECT_EQ( GlobalInt( "walls" ), 3 );

    // A callback that always runs the context again ends with an error, not a hang.
    const std::string log = RunScript( std::string( kThreeOverlapping ) + R"(
        global Again = function( context ) { global calls = calls + 1; context.CollideArrays( "a", "a", Again ); };
        c.CollideArrays( "a", "a", Again );
        global after = 1;
    )" );
    // The message must be in the log, and the script that began the run still reaches its last
    // line: the error ends the callback too deep in the nesting, not the outer script.
    EXPECT_NE( log.find( "runs nested too deep" ), std::string::npos ) << log;
    EXPECT_EQ( GlobalInt( "after" ), 1 );
    // An upper bound on the nesting rather than an exact depth, so a lower limit would pass too.
    EXPECT_LE( GlobalInt( "calls" ), 64 );
}

// Once Make returns, its locals are gone and the context is the one path to the arrays and meshes.
// Garbage creates new tables, arrays and strings around the collections, so that anything freed
// too early is likely to be overwritten and the name checks fail.
TEST_F( PolygonMakerTest, ContextKeepsItsTablesThroughCollections )
{
    // The table of arrays and the meshes' tables are held by the context and meshes alone.
    ASSERT_EQ( RunScript( R"(
        global Make = function() {
            local a = array( 2 ); a[0] = MeshSquare( 0, 0, 4, 4 ); a[1] = MeshSquare( 2, 2, 6, 6 );
            return Z.NewPolygonMakerCollisionContext( { walls = a } );
        };
        global c = Make();
        global Garbage = function() { local i = 0; while( i < 200 ) { local t = { x = array( 8 ), y = "s" + i }; i += 1; } };
        Garbage(); sysCollectGarbage( 1 ); Garbage(); sysCollectGarbage( 1 );
        global calls = 0;
        global Check = function( context ) {
            Garbage(); sysCollectGarbage( 1 );
            if( context.MeshGetParentWall( 0 ).name == "wall" ) { global calls = calls + 1; }
        };
        c.CollideArrays( "w*", "walls", Check );
        sysCollectGarbage( 1 );
        global layer = c.MeshGetParentPatternLayer( 1 ).name;
    )" ),
               "" );
    // Both patterns match the same array, yet its one overlapping pair is handed over a single
    // time.
    EXPECT_EQ( GlobalInt( "calls" ), 1 );
    // Read after a further collection: the selected pair and the layer table behind it outlive the
    // run.
    EXPECT_EQ( std::string( Global( "layer" ).GetCStringSafe() ), "layer" );

    // A collection before every allocation while a run goes on, with the meshes dropped by the
    // callback and the context zeroed under it.
#if GM_DEBUG_GC
    m_machine.SetDebugGCStress( true );
#endif
    // The first call drops the arrays and reads a mesh, the second reads a mesh and then zeroes
    // the context, and the third returns before using it. The order within the second call
    // matters, since the context has to be read before it is zeroed.
    ASSERT_EQ( RunScript( std::string( kThreeOverlapping ) + R"(
        global Drop = function( context ) {
            global calls = calls + 1;
            if( calls > 2 ) { return; }
            if( a != null ) { a.Resize( 0 ); global a = null; global arrays = null; }
            if( context.MeshGet( 2 ).GetParentWall().name == "wall" ) { global walls = walls + 1; }
            if( calls == 2 ) { c.Zero(); }
        };
        c.CollideArrays( "a", "a", Drop );
    )" ),
               "" );
#if GM_DEBUG_GC
    m_machine.SetDebugGCStress( false );
#endif
    EXPECT_EQ( GlobalInt( "calls" ), 3 );
    // Two, not three: the third callback returns early. That it was called at all shows the run
    // going on after its context object was zeroed.
    EXPECT_EQ( GlobalInt( "walls" ), 2 );
}

} // namespace
