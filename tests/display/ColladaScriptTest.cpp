// The script library Collada: the result tables, the vertex arrays made for meshes and the
// argument checks.

#include "ColladaTestDocuments.h"
#include "core/framework/FileFixture.h"
#include "render/VertexArrayDeviceFixture.h"

#include "display/DisplayFunctions.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VramManagerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmUserArray.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace collada_test;
using lumo2d::NBufferedVertexArray;
using zon::VertexArraySpec;
using Floats_t = std::vector<float>;

// The data folder of DataFolderTest, held by a fixture that is a test of its own.
struct DataFolder : DataFolderTest
{
    // The empty body makes the fixture concrete, because TestBody is pure virtual in the test base
    // class. Held as a plain member, its SetUp and TearDown are not called by the test framework,
    // so it depends on its constructor and destructor.
    void TestBody() override {}
    using DataFolderTest::Write;
};

// Runs Collada.GetObjects through the script machine and inspects what it left in the script
// global r. Import replaces r; Count, Field, Text and Array read r afresh at each call, so they
// always describe the latest import. Anything taken from r should be checked before the next
// Import.
class ColladaScriptTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    // The device comes up first, then the libraries are bound, and the script line runs last
    // because it needs Z and its NewVramManager. The manager is kept in the global vram, the name
    // the tests put in their argument strings.
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
        RunScript( "global vram = Z.NewVramManager();" );
    }

    // Writes the document as path and runs Collada.GetObjects on it with the other arguments;
    // returns the log.
    std::string Import( const std::string& text, const std::string& arguments, const char* path = "a.dae" )
    {
        // The file goes under data-win32/ while the script is given the bare path, so the library
        // itself has to find the platform folder.
        m_folder.Write( std::string( "data-win32/" ) + path, text );
        return RunScript( std::string( "global r = Collada.GetObjects( \"" ) + path + "\", " + arguments +
                          " );" );
    }

    // Returns -1 when r is not an array, which keeps a failed import apart from an import that
    // found no objects.
    int Count()
    {
        const auto* array = static_cast<const gmUserArray*>( Global( "r" ).GetUserSafe( GM_ARRAY ) );
        return array != nullptr ? array->m_count : -1;
    }
    // Gives a null variable when r is not an array, when the element is not a table or when the
    // key is absent. A test that expects null should therefore assert Count first, or a failed
    // import would satisfy it.
    gmVariable Field( int index, const char* key )
    {
        const auto* array = static_cast<const gmUserArray*>( Global( "r" ).GetUserSafe( GM_ARRAY ) );
        gmTableObject* table = array != nullptr ? array->Get( index ).GetTableObjectSafe() : nullptr;
        return table != nullptr ? table->Get( &m_machine, key ) : gmVariable();
    }
    // The placeholder makes a missing or wrongly typed field show up in the failure message
    // instead of looking like an empty name.
    std::string Text( int index, const char* key )
    {
        const gmVariable value = Field( index, key );
        return value.m_type == GM_STRING ? value.GetCStringSafe() : "<not a string>";
    }
    // Any other type gives an empty vector, so the comparison with three expected floats fails and
    // the variable's value is not read as the wrong type.
    static Floats_t Vector( const gmVariable& value )
    {
        if ( value.m_type != GM_VEC3 )
            return {};
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2] };
    }
    // Null when the field is absent or holds another type. The pointer is borrowed from the script
    // object in r, so the caller must not delete it.
    NBufferedVertexArray* Array( int index, const char* key )
    {
        return static_cast<NBufferedVertexArray*>(
            Field( index, key ).GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
    }
    // The first floats of each record's position.
    static std::vector<Floats_t> Positions( const NBufferedVertexArray& array )
    {
        std::vector<Floats_t> positions;
        for ( int i = 0; i < array.size(); ++i )
        {
            math::v4 p;
            // Records are stepped by the array's own stride, since it differs between presets; the
            // position is read from the start of each record. memcpy avoids assuming that the
            // bytes are aligned for a math::v4.
            std::memcpy( &p, array.data() + size_t( i ) * size_t( array.getStride() ), sizeof( p ) );
            positions.push_back( { p.x, p.y, p.z, p.w } );
        }
        return positions;
    }

    DataFolder m_folder;
};

// A node without geometry becomes a LOCATOR. The translation (10, 20, 30) times the scale (2, 3,
// 4) is (20, 60, 120), and the flip negates y. The y axis keeps its positive 3: only the position
// shows the sign change.
TEST_F( ColladaScriptTest, ALocatorGetsItsPlacementScaled )
{
    Document document;
    document.nodes = Node( "spot", "", "", Matrix( "1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1" ) );
    EXPECT_EQ( Import( document.text(), "7, vram, 0, vector3( 2, 3, 4 )" ), "" );
    ASSERT_EQ( Count(), 1 );
    EXPECT_EQ( Text( 0, "name" ), "spot" );
    EXPECT_EQ( Text( 0, "type" ), "LOCATOR" );
    EXPECT_EQ( Vector( Field( 0, "pos" ) ), ( Floats_t{ 20, -60, 120 } ) ); // y flipped
    EXPECT_EQ( Vector( Field( 0, "x_axis" ) ), ( Floats_t{ 2, 0, 0 } ) );
    EXPECT_EQ( Vector( Field( 0, "y_axis" ) ), ( Floats_t{ 0, 3, 0 } ) );
    EXPECT_EQ( Vector( Field( 0, "z_axis" ) ), ( Floats_t{ 0, 0, 4 } ) );
    EXPECT_TRUE( Field( 0, "vertex_array" ).IsNull() );
    EXPECT_TRUE( Field( 0, "point_list" ).IsNull() );
}

// Palette 0 or null stores a colour per vertex, and palette 1 leaves the colour out. Flag 1 drops
// the texture coordinates. The silhouette lines have no texture coordinates in any case.
TEST_F( ColladaScriptTest, MeshArraysTakeThePresetOfPaletteAndTextureCoordinates )
{
    Document document;
    // With two inputs at offsets 0 and 1, the index list holds pairs: six corners, each a position
    // index followed by texture coordinate index 0.
    document.mesh(
        kQuadPositions + Source( "uv", "0.5 0.25", 2, 2 ) + kQuadVertices +
        "<triangles count=\"2\" material=\"m\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"1\"/><p>0 0 1 0 2 0 0 0 2 0 3 "
        "0</p></triangles>" );
    const struct
    {
        const char* palette;
        int flags;
        VertexArraySpec::AttribPreset triangles;
        VertexArraySpec::AttribPreset lines;
    } cases[] = {
        { "0", 0, VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F, VertexArraySpec::POSITION_4F_COLOR_4H },
        { "null", 1, VertexArraySpec::POSITION_4F_COLOR_4H, VertexArraySpec::POSITION_4F_COLOR_4H },
        { "1", 0, VertexArraySpec::POSITION_4F_TEXCOORD0_4F, VertexArraySpec::POSITION_4F },
        { "1", 1, VertexArraySpec::POSITION_4F, VertexArraySpec::POSITION_4F },
    };
    for ( const auto& c : cases )
    {
        const std::string arguments =
            std::string( "0, vram, " ) + c.palette + ", vector3( 1, 1, 1 ), " + std::to_string( c.flags );
        EXPECT_EQ( Import( document.text(), arguments ), "" ) << arguments;
        ASSERT_EQ( Count(), 1 );
        EXPECT_EQ( Text( 0, "type" ), "MESH" );
        const NBufferedVertexArray* triangles = Array( 0, "vertex_array" );
        const NBufferedVertexArray* lines = Array( 0, "silhouette" );
        // Stops the test here if either array is missing, since both are dereferenced below.
        ASSERT_TRUE( triangles != nullptr && lines != nullptr ) << arguments;
        EXPECT_EQ( triangles->getPreset(), c.triangles ) << arguments;
        // The vertices are not shared: two triangles take 2 * 3 = 6 records, and the capacity is
        // exactly that.
        EXPECT_EQ( triangles->size(), 6 );
        EXPECT_EQ( triangles->getCapacity(), 6 );
        EXPECT_EQ( lines->getPreset(), c.lines ) << arguments;
        // The two triangles have five distinct edges. The diagonal they share is left out, which
        // leaves 4 edges of 2 vertices each.
        EXPECT_EQ( lines->size(), 8 ); // the quad's four outline edges
    }
}

// Vertices stay in the node's local space unless flag 4 is given. Then the matrix's own scale of 2
// is applied as well, so x becomes 1 * 2 * 2 = 4, but its translation is still left to pos. The
// quad lies at z 0, so these cases do not exercise the z scale.
TEST_F( ColladaScriptTest, PositionsAreScaledInXAndYAndCarryThePaletteIndex )
{
    Document document;
    document.nodes =
        Node( "n", "#quad", Binding( "m", "#red-m" ), Matrix( "2 0 0 10 0 2 0 20 0 0 2 30 0 0 0 1" ) );
    const struct
    {
        const char* arguments;
        Floats_t corner; // vertex 1 of the first triangle, (1, 0, 0) in the file
    } cases[] = {
        { "1, vector3( 2, 3, 4 )", { 2, 0, 0, 2 } },    // red 30/255: palette index 2
        { "0, vector3( 2, 3, 4 )", { 2, 0, 0, 0 } },    // w of a 3-component position
        { "1, vector3( 2, 3, 4 ), 4", { 4, 0, 0, 2 } }, // transformed: scaled, not moved
        { "1, vector3( 1, 1, 1 ), 4 | 2", { 2, 0, 0, 2 } },
    };
    for ( const auto& c : cases )
    {
        EXPECT_EQ( Import( document.text(), std::string( "0, vram, " ) + c.arguments ), "" );
        const NBufferedVertexArray* triangles = Array( 0, "vertex_array" );
        ASSERT_NE( triangles, nullptr ) << c.arguments;
        const std::vector<Floats_t> positions = Positions( *triangles );
        ASSERT_EQ( positions.size(), 6u );
        EXPECT_EQ( positions[1], c.corner ) << c.arguments;
        // The palette index belongs to the material, so the whole mesh carries the same w.
        for ( const Floats_t& p : positions )
            EXPECT_EQ( p[3], c.corner[3] ) << c.arguments;
    }
    // r still holds the last case, which had scale 1 and flag 4: the translation is reported in
    // pos even when the matrix went into the vertices.
    EXPECT_EQ( Vector( Field( 0, "pos" ) ), ( Floats_t{ 10, -20, 30 } ) );
    // The y of the file flips: (0, 1, 0) of the second triangle.
    EXPECT_EQ( Import( document.text(), "0, vram, 0, vector3( 2, 3, 4 )" ), "" );
    // The index list is 0 1 2 0 2 3, so the sixth record is corner 3, (0, 1, 0). Its y becomes 1 *
    // 3, negated.
    EXPECT_EQ( Positions( *Array( 0, "vertex_array" ) )[5], ( Floats_t{ 0, -3, 0, 0 } ) );
}

// Unlike mesh vertices, spline points include the node's translation. Point (1, 2, 3) moves to
// (11, 2, 3), then scale and flip give (22, -6, 12); (4, 5, 6) becomes (14, 5, 6) and then (28,
// -15, 24).
TEST_F( ColladaScriptTest, SplinePointsArePlacedByTheNodeMatrix )
{
    Document document;
    // Appending keeps the default quad in the document, but no node instances it, so the curve is
    // element 0.
    document.geometries +=
        "<geometry id=\"curve\"><spline closed=\"0\">" + Source( "cp", "1 2 3 1 4 5 6 1", 8, 4 ) +
        "<control_vertices><input semantic=\"POSITION\" source=\"#cp\"/></control_vertices>"
        "<extra><technique profile=\"x\"><degree>1</degree></technique></extra></spline></geometry>";
    document.nodes = Node( "c", "#curve", "", Matrix( "1 0 0 10 0 1 0 0 0 0 1 0 0 0 0 1" ) );
    EXPECT_EQ( Import( document.text(), "0, vram, 0, vector3( 2, 3, 4 )" ), "" );
    EXPECT_EQ( Text( 0, "type" ), "SPLINE" );
    const auto* points = static_cast<const gmUserArray*>( Field( 0, "point_list" ).GetUserSafe( GM_ARRAY ) );
    ASSERT_NE( points, nullptr );
    ASSERT_EQ( points->m_count, 2 );
    EXPECT_EQ( Vector( points->Get( 0 ) ), ( Floats_t{ 22, -6, 12 } ) );
    EXPECT_EQ( Vector( points->Get( 1 ) ), ( Floats_t{ 28, -15, 24 } ) );
}

TEST_F( ColladaScriptTest, AFileThatDoesNotLoadGivesNull )
{
    // Seeding r with a number proves that the null below was assigned by the call and was not just
    // an unset global.
    SetGlobal( "r", gmVariable( 1 ) );
    EXPECT_EQ(
        RunScript( "global r = Collada.GetObjects( \"missing.dae\", 0, vram, 0, vector3( 1, 1, 1 ) );" ),
        "" );
    EXPECT_TRUE( Global( "r" ).IsNull() );
    Document phong;
    // The file exists and parses as XML, but its effect is phong where the default documents use
    // lambert. The whole import gives null, again with an empty log.
    phong.effects =
        "<effect id=\"red\"><profile_COMMON><technique><phong/></technique></profile_COMMON></effect>";
    EXPECT_EQ( Import( phong.text(), "0, vram, 0, vector3( 1, 1, 1 )" ), "" );
    EXPECT_TRUE( Global( "r" ).IsNull() );
}

// The default node binds only the symbol m, so the group with material x has nothing to resolve
// to. The import still succeeds with the other group, and the log names the file and the node.
TEST_F( ColladaScriptTest, AnUnboundMaterialIsLoggedAndItsTrianglesDropped )
{
    // The opening tag is left out so that the same body can serve two groups with different
    // materials.
    const std::string group =
        "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>";
    Document document;
    document.mesh( kQuadPositions + kQuadVertices + "<triangles count=\"1\" material=\"m\">" + group +
                   "<triangles count=\"1\" material=\"x\">" + group );
    const std::string log = Import( document.text(), "0, vram, 0, vector3( 1, 1, 1 )", "partial.dae" );
    EXPECT_NE( log.find( "partial.dae" ), std::string::npos ) << log;
    EXPECT_NE( log.find( "\"n\"" ), std::string::npos ) << log;
    ASSERT_NE( Array( 0, "vertex_array" ), nullptr );
    // One triangle of the two remains, hence 3 vertices.
    EXPECT_EQ( Array( 0, "vertex_array" )->size(), 3 );
}

TEST_F( ColladaScriptTest, ArgumentsAreChecked )
{
    // A valid file is in place, so the errors below can only come from the arguments.
    m_folder.Write( "data-win32/a.dae", Document().text() );
    // Parameters are numbered from 0. A fractional number does not pass as an int, and a missing
    // scale gives the same message as one of the wrong type.
    const struct
    {
        const char* call;
        const char* error;
    } cases[] = {
        { "\"a.dae\", 0, 0, 0, vector3( 1, 1, 1 )", "Expecting param 2 (a_vram) as zon::VramManager" },
        { "7, 0, vram, 0, vector3( 1, 1, 1 )", "expecting param 0 (a_file) as string" },
        { "\"a.dae\", 0.5, vram, 0, vector3( 1, 1, 1 )", "expecting param 1 (a_n) as int" },
        { "\"a.dae\", 0, vram, 0, 2", "expecting param 4 (a_scale) as vector3" },
        { "\"a.dae\", 0, vram, 0", "expecting param 4 (a_scale) as vector3" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( std::string( "Collada.GetObjects( " ) + c.call + " );", c.error );
    // A flags argument of another type counts as 0.
    EXPECT_EQ(
        RunScript( "global r = Collada.GetObjects( \"a.dae\", 0, vram, 0, vector3( 1, 1, 1 ), \"x\" );" ),
        "" );
    EXPECT_EQ( Count(), 1 );
}

} // namespace
