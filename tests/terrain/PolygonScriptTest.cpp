// The script types Polygon2d and PolygonTriangulator: methods, argument checks and refusals.

#include "render/NBufferedVertexArrayBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "terrain/PolygonBinding.h"
#include "terrain/PolygonTriangulatorBinding.h"

#include <string>

namespace
{

// GoogleTest builds a new fixture object for each test, so SetUp registers the bindings and builds
// the script global square again, and a test may change it without affecting the next one.
class PolygonScriptTest : public ScriptRunner, public ::testing::Test
{
protected:
    void SetUp() override
    {
        gmBindStandardLibraries( &m_machine );
        lumo2d::RegisterNBufferedVertexArray( m_machine );
        gm_polygon_init( m_machine );
        gm_polygon_triangulator_init( m_machine );
        // A 10 by 10 square with its corners listed counter-clockwise. The sizes, coordinates and
        // index ranges expected below, such as "from 0 to 3", follow from these four vertices.
        RunScript( "global square = Z.NewPolygon2d();"
                   "square.AddVertex( vector3( 0, 0, 0 ) ); square.AddVertex( vector3( 10, 0, 0 ) );"
                   "square.AddVertex( vector3( 10, 10, 0 ) ); square.AddVertex( vector3( 0, 10, 0 ) );" );
    }
    // A CPU-only vertex array of the preset in the global name.
    template <class Array> Array* CpuArray( const char* name, int capacity )
    {
        // The handle has the base type, so the script receives a plain NBufferedVertexArray and
        // the binding has to check the vertex format at run time. The handle ends with this
        // function, so the returned pointer relies on the script global to keep the array alive;
        // do not reassign that global while the pointer is in use.
        common::StrongHandle<lumo2d::NBufferedVertexArray> array(
            new Array( 1, capacity, nullptr, zon::USAGE_READ_BACK ) );
        SetGlobal( name, gmVar_strongwrapper( &m_machine, array ) );
        return static_cast<Array*>( array.get() );
    }
    // The type is strict: an int result fails here. EXPECT is used because ASSERT needs a function
    // returning void, and the fallback of -1 avoids reading the value as a type it does not hold.
    float Float( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_TRUE( value.IsFloat() ) << expression;
        return value.IsFloat() ? value.GetFloat() : -1.0f;
    }
    // x (component 0) or y (component 1) of a vector3 result.
    float Component( const std::string& expression, int component )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_EQ( value.m_type, GM_VEC3 ) << expression;
        // The component is read only once the type is known to be a vector, and it is not range
        // checked.
        return value.m_type == GM_VEC3 ? value.m_value.m_vec3[component] : -1.0f;
    }
    // Script predicates such as IsInside return 0 or 1 as ints, so they are read through this too.
    // A legitimate -1 differs from the fallback in that the fallback comes with a failed check.
    int Int( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_TRUE( value.IsInt() ) << expression;
        return value.IsInt() ? value.GetInt() : -1;
    }
};

TEST_F( PolygonScriptTest, MethodsReachThePolygon )
{
    EXPECT_EQ( Int( "square.Size()" ), 4 );
    EXPECT_FLOAT_EQ( Component( "square.GetVertex( 2 )", 0 ), 10.0f );
    EXPECT_FLOAT_EQ( Component( "square.GetLastVertex()", 1 ), 10.0f );
    EXPECT_FLOAT_EQ( Component( "square.GetBoundingBoxMax()", 0 ), 10.0f );
    // A point exactly on the right edge, x = 10, counts as inside; the next check is one unit
    // beyond it and passes a vector4 instead.
    EXPECT_EQ( Int( "square.IsInside( vector3( 10, 5, 0 ) )" ), 1 );
    EXPECT_EQ( Int( "square.IsInside( vector4( 11, 5, 0, 0 ) )" ), 0 );
    // The larger corner comes first. The box from 9 to 12 still overlaps the square between 9 and
    // 10 on both axes.
    EXPECT_EQ( Int( "square.IsOverlapBounds( vector3( 12, 12, 0 ), vector3( 9, 9, 0 ) )" ), 1 );
    // The surface is twice the area: 10 * 10 * 2 = 200.
    EXPECT_FLOAT_EQ( Float( "square.ComputeSurface()" ), 200.0f );
    // From vertex 1 at (10, 0) through (10, 10) to vertex 3 at (0, 10) is 10 + 10.
    EXPECT_FLOAT_EQ( Float( "square.ComputeCircumference( 1, 3 )" ), 20.0f );
    EXPECT_FLOAT_EQ(
        Component( "square.FindClosestPointAngularInfo( vector3( 5, 5, 0 ), vector3( 1, 0, 0 ), 1, 0, 0 )",
                   0 ),
        0.0f );
    // The size of 8 is not a vertex count: with a last argument of 0 the outline has 12 vertices
    // and is open.
    EXPECT_EQ( Int( "Z.NewPolygon2dDummy( vector3( 1, 2, 0 ), 8, 0 ).Size()" ), 12 );
    EXPECT_FLOAT_EQ( Component( "Z.NewPolygon2dDummy( vector3( 1, 2, 0 ), 8, 1 ).GetVertex( 0 )", 0 ), 2.0f );
    EXPECT_EQ( Int( "Z.NewPolygon2dDummy( vector3( 1, 2, 0 ), 8, 0 ).GetClosed()" ), 0 );
    // PopVertex leaves three vertices and one smoothing pass brings them to four, which the size
    // check afterwards relies on. The fourth DebugDraw argument is a number in one call and a
    // vector3 in the other.
    EXPECT_EQ( RunScript( "square.PopVertex(); square.Smooth( 1 ); square.DebugDraw( 1, 0, 1, 2.0, 1 );"
                          "square.DebugDraw( 0, 0, 0, vector3( 1, 1, 0 ) ); square.DebugPrint();" ),
               "" );
    EXPECT_EQ( Int( "square.Size()" ), 4 );
}

TEST_F( PolygonScriptTest, BadArgumentsAreScriptErrors )
{
    struct Case
    {
        const char* script;
        const char* message;
    };
    // The cases share one machine and one square, so a case that added or removed a vertex would
    // change the range quoted in later messages. An index of 1.0 is refused although it is a whole
    // number, and after Zero a polygon is refused both as an argument and as the object a method
    // is called on.
    const Case cases[] = {
        { "square.GetVertex( 4 );", "expecting param 0 (index) as int from 0 to 3" },
        { "square.GetVertex( -1 );", "expecting param 0 (index) as int from 0 to 3" },
        { "square.GetVertex( 1.0 );", "expecting param 0 (index) as int from 0 to 3" },
        { "square.ComputeCircumference( 0, 9 );", "expecting param 1 (to) as int from 0 to 3" },
        { "Z.NewPolygon2d().GetLastVertex();", "the polygon has no points" },
        { "Z.NewPolygon2d().PopVertex();", "the polygon has no points" },
        { "Z.NewPolygon2d().FindClosestPoint( vector3( 0, 0, 0 ) );", "the polygon has no points" },
        { "Z.NewPolygon2d().ComputeCircumference( 0, 0 );",
          "Polygon2d.ComputeCircumference: param 0 (from): nothing to index, the container is empty" },
        { "square.AddVertex( 3 );", "expecting param 0 (p) as vector3 or vector4" },
        { "square.IsIntersectPolygon( Z.NewPolygonTriangulator() );",
          "Expecting param 0 (other) as nimbus_misc::Polygon2d" },
        { "local p = Z.NewPolygon2d(); p.Zero(); square.IsIntersectPolygon( p );",
          "Expecting param 0 (other)" },
        { "local p = Z.NewPolygon2d(); p.Zero(); p.Size();",
          "Expecting param (pointer) as nimbus_misc::Polygon2d" },
        { "square.Smooth( 100000 );", "expecting param 0 (passes) as int up to 1024" },
        { "square.SetClosed( \"yes\" );", "expecting param 0 (flag) as int" },
        { "Z.NewPolygon2dDummy( vector3( 0, 0, 0 ), \"big\", 1 );",
          "expecting param 1 (size) as float or int" },
        { "local t = Z.NewPolygonTriangulator(); t.SetDepth( \"deep\" );",
          "expecting param 0 (val) as float or int" },
        { "local t = Z.NewPolygonTriangulator(); t.Generate( vector3( 0, 0, 0 ) );",
          "expecting param 0 (skipIntersectionCheck) as int" },
    };
    // The expected text only has to occur somewhere in what RunScript returns. EXPECT lets the
    // remaining cases run, and the streamed script tells which one failed.
    for ( const Case& c : cases )
        EXPECT_NE( RunScript( c.script ).find( c.message ), std::string::npos ) << c.script;
}

TEST_F( PolygonScriptTest, TriangulatorWritesOnlyColouredArraysWithAVector4Colour )
{
    lumo2d::NBufferedVertexArray* coloured =
        CpuArray<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H>( "coloured", 8 );
    lumo2d::NBufferedVertexArray* plain = CpuArray<lumo2d::NBufferedVertexArray_POSITION_4F>( "plain", 8 );
    // The corners run clockwise. The local p refers to the polygon inside t, so adding vertices
    // through it fills the triangulator; t is global because the later expressions need it.
    EXPECT_EQ( RunScript( "global t = Z.NewPolygonTriangulator(); local p = t.GetPolygon();"
                          "p.AddVertex( vector3( 0, 0, 0 ) ); p.AddVertex( vector3( 0, 1, 0 ) );"
                          "p.AddVertex( vector3( 1, 1, 0 ) ); p.AddVertex( vector3( 1, 0, 0 ) );"
                          "t.SetDepth( 2 );" ),
               "" );
    EXPECT_EQ( Int( "t.Generate()" ), 1 );
    EXPECT_EQ( Int( "t.GetPolygon().IsClockwise()" ), 0 ); // reversed in place
    EXPECT_EQ( Int( "t.GetTrianglesCount()" ), 2 );
    EXPECT_FLOAT_EQ( Float( "t.GetDepth()" ), 2.0f );
    // Two triangles take six of the eight vertices. The four edges in the next call need eight, so
    // that call is refused as a whole.
    EXPECT_EQ( Int( "t.WriteTriangles( coloured, vector4( 1, 1, 1, 1 ) )" ), 2 );
    EXPECT_EQ( Int( "t.WriteEdgesLines( coloured, vector4( 1, 1, 1, 1 ) )" ), -1 ); // 2 left
    EXPECT_EQ( coloured->size(), 6 );

    struct Case
    {
        const char* script;
        const char* message;
    };
    // The plain array is of the right script type but the wrong vertex format, while t is no
    // vertex array at all, hence the two different messages for param 0.
    const Case cases[] = {
        { "t.WriteTriangles( plain, vector4( 1, 1, 1, 1 ) );",
          "expecting param 0 (array) as NBufferedVertexArray of format POSITION_4F_COLOR_4H" },
        { "t.WriteEdgesLines( plain, vector4( 1, 1, 1, 1 ) );",
          "expecting param 0 (array) as NBufferedVertexArray of format POSITION_4F_COLOR_4H" },
        { "t.WriteTriangles( coloured, vector3( 1, 1, 1 ) );", "expecting param 1 (colour) as vector4" },
        { "t.WriteTriangles( coloured );", "expecting param 1 (colour) as vector4" },
        { "t.WriteTriangles( t, vector4( 1, 1, 1, 1 ) );",
          "Expecting param 0 (array) as lumo2d::NBufferedVertexArray" },
    };
    for ( const Case& c : cases )
        EXPECT_NE( RunScript( c.script ).find( c.message ), std::string::npos ) << c.script;
    // A refused call writes nothing, so both sizes are as they were before the table.
    EXPECT_EQ( coloured->size(), 6 );
    EXPECT_EQ( plain->size(), 0 );

    // Clear drops the triangles and the outline's points together, and t stays usable.
    EXPECT_EQ( RunScript( "t.Clear();" ), "" );
    EXPECT_EQ( Int( "t.GetTrianglesCount()" ), 0 );
    EXPECT_EQ( Int( "t.GetPolygon().Size()" ), 0 );
}

} // namespace
