// The script library Svg: the result tables of Svg.LoadPolygons and Svg.LoadVertices and their
// argument rules.

#include "DisplayScriptFixture.h"
#include "SvgFixtures.h"

#include "render/NBufferedVertexArrayBinding.h"
#include "render/VramManagerBinding.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

// Each test runs one Svg call as a script that leaves its result in the global r, then walks that
// value from C++ with the helpers below. Table and Array record a failure and return null on a
// wrong type, and Field accepts a null table, so a chain such as Field( Table( x ), "id" ) fails
// the test without dereferencing null.
class SvgScriptTest : public DisplayScriptFixture
{
protected:
    void SetUp() override
    {
        DisplayScriptFixture::SetUp();
        // The base SetUp has to come first because both registrations work on m_machine. The
        // script line runs last and leaves the global vram that the LoadVertices calls name as an
        // argument.
        gm_vram_manager_init( m_machine );
        lumo2d::RegisterNBufferedVertexArray( m_machine );
        RunScript( "global vram = Z.NewVramManager();" );
    }

    // Runs "global r = <call>;" with the fixture's path as the first argument.
    void Load( const std::string& function, const char* fixture, const std::string& more = "" )
    {
        // The text in more is pasted in directly after the quoted path, so it must bring its own
        // leading comma: ", null, 0, vram" gives Svg.LoadVertices( "<path>", null, 0, vram ).
        // RunScript returns an empty string when the script ran without error. A failing ASSERT
        // here leaves only Load, not the calling test, which then goes on with whatever r held
        // before.
        ASSERT_EQ(
            RunScript( "global r = Svg." + function + "( \"" + SvgFixture( fixture ) + "\"" + more + " );" ),
            "" );
    }
    static gmTableObject* Table( const gmVariable& value )
    {
        gmTableObject* table = value.GetTableObjectSafe();
        EXPECT_NE( table, nullptr );
        return table;
    }
    gmVariable Field( gmTableObject* table, const char* key )
    {
        // A null table gives a null variable, the same answer the tests expect for a key that is
        // absent.
        return table != nullptr ? table->Get( &m_machine, key ) : gmVariable();
    }
    static const gmUserArray* Array( const gmVariable& value )
    {
        // The value is asked for as GM_ARRAY, which is what makes the static_cast valid; a value
        // of another user type must not reach it.
        const auto* array = static_cast<const gmUserArray*>( value.GetUserSafe( GM_ARRAY ) );
        EXPECT_NE( array, nullptr );
        return array;
    }
    std::string String( const gmVariable& value )
    {
        const gmStringObject* string = value.GetStringObjectSafe();
        return string != nullptr ? std::string( string->GetString(), size_t( string->GetLength() ) )
                                 : "<none>";
    }
    // The points of a shape table as (x, y, z) triples.
    std::vector<std::vector<float>> Points( const gmVariable& shape )
    {
        std::vector<std::vector<float>> points;
        const gmUserArray* array = Array( Field( Table( shape ), "point_array" ) );
        for ( int i = 0; array != nullptr && i < array->m_count; ++i )
        {
            const gmVariable& point = array->Get( i );
            // This expectation does not stop the loop, so a point of the wrong type is reported
            // once for each index.
            EXPECT_EQ( point.m_type, GM_VEC3 );
            points.push_back( { point.m_value.m_vec3[0], point.m_value.m_vec3[1], point.m_value.m_vec3[2] } );
        }
        return points;
    }
};

TEST_F( SvgScriptTest, LoadPolygonsGivesTheLayersAsNestedTables )
{
    Load( "LoadPolygons", "art.svg" );
    gmTableObject* result = Table( Global( "r" ) );
    ASSERT_NE( result, nullptr );
    EXPECT_EQ( result->Count(), 1 ); // no "errors"
    gmTableObject* object = Table( Field( result, "object" ) );
    EXPECT_EQ( String( Field( object, "id" ) ), "Art_work" );
    const gmUserArray* layers = Array( Field( object, "layer_array" ) );
    ASSERT_NE( layers, nullptr );
    ASSERT_EQ( layers->m_count, 3 );

    gmTableObject* layer = Table( layers->Get( 0 ) );
    EXPECT_EQ( String( Field( layer, "id" ) ), "Layer 1" );
    const gmUserArray* polygons = Array( Field( layer, "polygon_array" ) );
    const gmUserArray* lines = Array( Field( layer, "line_array" ) );
    ASSERT_TRUE( polygons != nullptr && lines != nullptr );
    ASSERT_EQ( polygons->m_count, 3 );
    // The three lines are the polyline and the two single lines; the table keeps all of them in
    // one array.
    EXPECT_EQ( lines->m_count, 3 );
    // Points relative to the layer's pivot, with z 0.
    EXPECT_EQ( Points( polygons->Get( 0 ) ),
               ( std::vector<std::vector<float>>{ { 0, 0, 0 }, { 20, 0, 0 }, { 10, 20, 0 } } ) );
    EXPECT_EQ( Floats( Field( Table( polygons->Get( 0 ) ), "color" ) ),
               ( std::vector<float>{ 1, 0, 0, 0.5f } ) );
    // Index 1 is the first single line, after the polyline. The pivot (100, 50) is subtracted from
    // lines too, so its start at (0, 0) in the file arrives as (-100, -50).
    EXPECT_EQ( Points( lines->Get( 1 ) ),
               ( std::vector<std::vector<float>>{ { -100, -50, 0 }, { -90, -50, 0 } } ) );

    // Polygons and no lines: no "line_array"; lines only: no "polygon_array".
    gmTableObject* back = Table( layers->Get( 1 ) );
    // GetUserSafe is called directly here, and IsNull below, because the helper Array would record
    // a failure for a field that is rightly absent.
    EXPECT_NE( Field( back, "polygon_array" ).GetUserSafe( GM_ARRAY ), nullptr );
    EXPECT_TRUE( Field( back, "line_array" ).IsNull() );
    gmTableObject* strokes = Table( layers->Get( 2 ) );
    EXPECT_TRUE( Field( strokes, "polygon_array" ).IsNull() );
    EXPECT_EQ( Array( Field( strokes, "line_array" ) )->m_count, 1 );
}

TEST_F( SvgScriptTest, LoadPolygonsReportsErrorsInTheTable )
{
    Load( "LoadPolygons", "absent.svg" );
    gmTableObject* result = Table( Global( "r" ) );
    ASSERT_NE( result, nullptr );
    // One entry that is "errors" means there is no "object" key beside it.
    EXPECT_EQ( result->Count(), 1 );
    EXPECT_EQ( String( Field( result, "errors" ) ), "SvgImporter: Can not load file.\n" );

    Load( "LoadPolygons", "fill_none.svg" );
    // The pointer has to be fetched again after each Load, since the script has assigned a new
    // value to r.
    result = Table( Global( "r" ) );
    ASSERT_NE( result, nullptr );
    // The importer itself keeps the layers it read before the failure, but the script gets no
    // object at all in that case.
    EXPECT_TRUE( Field( result, "object" ).IsNull() );
    EXPECT_EQ(
        String( Field( result, "errors" ) ),
        "SvgImporter: Can not find polygon.fill: Bad!\nSvgImporter: Error reading primitives in: Bad!\n" );

    // Reported and read: an object and errors.
    Load( "LoadPolygons", "bad_pivot.svg" );
    result = Table( Global( "r" ) );
    ASSERT_NE( result, nullptr );
    EXPECT_FALSE( Field( result, "object" ).IsNull() );
    EXPECT_EQ( String( Field( result, "errors" ) ), "SvgImporter: Can not parse path.d: Layer!\n" );
}

// Vertex count and preset of a vertex array value; (-1, -1) for anything else.
std::pair<int, int> VertexArray( const gmVariable& value )
{
    // The wrapper's type id guards the cast as GM_ARRAY does in Array. No failure is recorded
    // here; the pair (-1, -1) matches no expected size, so the caller's comparison fails and
    // prints it.
    const auto* array = static_cast<const lumo2d::NBufferedVertexArray*>(
        value.GetUserSafe( StrongWrapper<lumo2d::NBufferedVertexArray>::s_type_id ) );
    return array != nullptr ? std::pair<int, int>( array->size(), int( array->getPreset() ) )
                            : std::pair<int, int>( -1, -1 );
}

TEST_F( SvgScriptTest, LoadVerticesGivesTrianglesAndOutlinesPerLayer )
{
    constexpr int kColoured = int( zon::VertexArraySpec::POSITION_4F_COLOR_4H );
    // A null layer name asks for all layers.
    Load( "LoadVertices", "art.svg", ", null, 0, vram" );
    // "Strokes" holds only lines and yields no table.
    const gmUserArray* layers = Array( Global( "r" ) );
    ASSERT_NE( layers, nullptr );
    ASSERT_EQ( layers->m_count, 2 );
    // Four triangles and ten outline edges, then one triangle and three edges.
    EXPECT_EQ( VertexArray( Field( Table( layers->Get( 0 ) ), "vertex_array" ) ),
               std::make_pair( 12, kColoured ) );
    // Two vertices per outline edge: 3 + 4 + 3 edges make 10, so 20. The diagonal that splits the
    // rect into triangles is not an outline edge.
    EXPECT_EQ( VertexArray( Field( Table( layers->Get( 0 ) ), "silhouette" ) ),
               std::make_pair( 20, kColoured ) );
    EXPECT_EQ( VertexArray( Field( Table( layers->Get( 1 ) ), "vertex_array" ) ),
               std::make_pair( 3, kColoured ) );
    EXPECT_EQ( VertexArray( Field( Table( layers->Get( 1 ) ), "silhouette" ) ),
               std::make_pair( 6, kColoured ) );

    // A layer name and the palette: position-only arrays.
    constexpr int kPalette = int( zon::VertexArraySpec::POSITION_4F );
    Load( "LoadVertices", "art.svg", ", \"Back\", 0, vram, 1" );
    layers = Array( Global( "r" ) );
    ASSERT_NE( layers, nullptr );
    ASSERT_EQ( layers->m_count, 1 );
    EXPECT_EQ( VertexArray( Field( Table( layers->Get( 0 ) ), "vertex_array" ) ),
               std::make_pair( 3, kPalette ) );
    EXPECT_EQ( VertexArray( Field( Table( layers->Get( 0 ) ), "silhouette" ) ),
               std::make_pair( 6, kPalette ) );
}

TEST_F( SvgScriptTest, LoadVerticesGivesNullWithoutTriangles )
{
    // Unlike LoadPolygons, LoadVertices gives the script no error text: a file that fails to load
    // and a layer without polygons both end as null.
    const struct
    {
        const char* file;
        const char* more;
    } cases[] = {
        { "art.svg", ", \"Nowhere\", 0, vram" }, // no such layer
        { "art.svg", ", \"Strokes\", 0, vram" }, // lines only
        { "absent.svg", ", null, 0, vram" },
        { "fill_none.svg", ", null, 0, vram" },
    };
    for ( const auto& c : cases )
    {
        // The global starts as 1 in every round, so a null afterwards must come from this call and
        // cannot be left over from the round before.
        SetGlobal( "r", gmVariable( 1 ) );
        Load( "LoadVertices", c.file, c.more );
        EXPECT_TRUE( Global( "r" ).IsNull() ) << c.file << c.more;
    }
}

TEST_F( SvgScriptTest, ArgumentsAreChecked )
{
    // A wrong type and a missing argument end in the same message.
    ExpectErrorStops( "Svg.LoadPolygons( 5 );", "expecting param 0 (a_file) as string" );
    ExpectErrorStops( "Svg.LoadPolygons();", "expecting param 0 (a_file) as string" );
    // The VRAM manager is checked first.
    ExpectErrorStops( "Svg.LoadVertices( 5, null, 0, 5 );", "a_vram" );
    // Leaving the manager out gives a message with the type name, whereas a value of the wrong
    // type is reported by the parameter name.
    ExpectErrorStops( "Svg.LoadVertices( \"x.svg\", null, 0 );", "zon::VramManager" );
    ExpectErrorStops( "Svg.LoadVertices( 5, null, 0, vram );", "expecting param 0 (a_file) as string" );
    // A float is refused for a_n instead of being rounded or cut to an int.
    ExpectErrorStops( "Svg.LoadVertices( \"x.svg\", null, 0.5, vram );", "expecting param 2 (a_n) as int" );
}

} // namespace
