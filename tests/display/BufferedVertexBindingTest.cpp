// The script types BufferedVertex, BufferedVertexInfo, BufferedVertexCommandList and
// BufferedVertexCommandListBuilder on the recording null device: what each method does, and the
// argument, index and cycle refusals that leave everything as it was.

#include "display/BufferedVertexBinding.h"
#include "DisplayScriptFixture.h"
#include "display/ShaderProgramBinding.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "render/zon/StringToEnum.h"
#include "terrain/PolygonBinding.h"
#include "terrain/PolygonTriangulatorBinding.h"

#include <string>
#include <vector>

using lumo2d::BufferedVertex;
using lumo2d::BufferedVertexCommandList;
using lumo2d::BufferedVertexInfo;
using lumo2d::NBufferedVertexArray;

namespace
{

// Runs short scripts against the globals vram, mng, info, mesh and list, which SetUp() makes anew
// for each test, and then reads the C++ objects behind them. RunScript() gives back an empty text
// when a script succeeds, and globals made by one script stay for the next, while locals end with
// it. Calls that must fail go through ExpectRefusals() in their written order, on the same
// objects. The tests often compare the state again afterwards, which catches a refused call that
// had already written part of its arguments.
struct RefusalCase
{
    const char* call;
    // Refusals of a wrong native object type begin with a capital "Expecting", those of a wrong
    // plain value with a small "expecting".
    const char* message;
};

// Gives the tests typed access to script globals, and turns palettes and info chains into plain
// vectors and strings that one comparison can check whole.
class BufferedVertexBindingTest : public DisplayScriptFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the libraries whose constructors the script below and
        // the tests call, such as Z.NewVramManager and Z.NewPolygonTriangulator.
        DisplayScriptFixture::SetUp();
        gm_vram_manager_init( m_machine );
        lumo2d::gm_texture_init( m_machine );
        cg_internal::RegisterShaderPrograms( m_machine );
        gm_polygon_init( m_machine );
        gm_polygon_triangulator_init( m_machine );
        // info and mng are made before mesh, whose constructor takes both.
        EXPECT_EQ( RunScript( "global vram = Z.NewVramManager(); global mng = Z.NewSpriteMng();"
                              "global info = Z.NewBufferedVertexInfo();"
                              "global mesh = Z.NewBufferedVertex( info, mng );"
                              "global list = Z.NewBufferedVertexCommandList();" ),
                   "" );
    }

    template <class T> T* Get( const char* global )
    {
        // GetUserSafe compares the type id and gives null for a global that is null or of another
        // type, so the cast sees the matching type or null. The script keeps the object; the
        // pointer returned here is borrowed.
        return static_cast<T*>( Global( global ).GetUserSafe( StrongWrapper<T>::s_type_id ) );
    }
    // Dereferences without a check, so the global must still hold a mesh when this is called.
    BufferedVertex& Mesh() { return *Get<BufferedVertex>( "mesh" ); }
    BufferedVertexInfo& Info() { return *Get<BufferedVertexInfo>( "info" ); }

    // The 8 palette colours, r, g, b, a each.
    std::vector<float> Palette()
    {
        // Ends up with 8 * 4 = 32 floats; colour i starts at index 4 * i, so colour 7 takes 28 to
        // 31.
        std::vector<float> palette;
        for ( int i = 0; i < BufferedVertex::kPaletteColours; ++i )
        {
            float colour[4];
            Mesh().getPaletteColour( i, colour );
            palette.insert( palette.end(), colour, colour + 4 );
        }
        return palette;
    }
    // A CPU-only vertex array with the box ( x, y, width, height ) in the global name.
    void BoxedArray( const char* name, float x, float y, float width, float height )
    {
        const common::StrongHandle<NBufferedVertexArray> array(
            new lumo2d::NBufferedVertexArray_POSITION_4F( 1, 4, nullptr, zon::USAGE_READ_BACK ) );
        // Takes the lowest and highest corner, not a size: the box ( -1, -2, 3, 4 ) is stored as (
        // -1, -2 ) to ( 2, 2 ). The script's GetBoundingBox() turns it back into position and
        // size.
        array->setBoundingBox( { x, y }, { x + width, y + height } );
        // The script variable takes its own hold on the array, so the array outlives the local
        // handle.
        SetGlobal( name, gmVar_strongwrapper( &m_machine, array ) );
    }
    // The chain from the info in the global name, as the names of its infos in the globals given.
    std::string Chain( const char* first, const std::vector<const char*>& names )
    {
        std::string chain;
        // Bounds the walk. The tests link at most four infos, so 8 steps reach the end of a sound
        // chain, while a cycle stops here with repeated names instead of looping for ever.
        int steps = 0;
        // An info that matches none of the given names adds nothing to the text, so names must
        // list all infos the chain may hold.
        for ( const lumo2d::BindableObject* info = Get<BufferedVertexInfo>( first );
              info != nullptr && steps < 8; info = info->getNextBindable(), ++steps )
            for ( const char* name : names )
                if ( info == Get<BufferedVertexInfo>( name ) )
                    chain += chain.empty() ? name : std::string( " > " ) + name;
        return chain;
    }
    // The cases share the objects of the test, and a case relies on the refused ones before it
    // having changed nothing.
    void ExpectRefusals( const std::vector<RefusalCase>& cases )
    {
        for ( const RefusalCase& c : cases )
            ExpectErrorStops( c.call, c.message );
    }
};

// The palette of a new mesh: 8 colours of 4 floats, all 1.
const std::vector<float> kWhite( 32, 1.0f );

// [SECTION] Registration and constructors

TEST_F( BufferedVertexBindingTest, ConstructorsAndRegistrationOrder )
{
    EXPECT_EQ( Mesh().m_info.get(), &Info() );
    EXPECT_EQ( Palette(), kWhite );
    // The ids grow with each registration, so these comparisons pin the order array, info, mesh,
    // command list, builder.
    EXPECT_LT( StrongWrapper<NBufferedVertexArray>::s_type_id, StrongWrapper<BufferedVertexInfo>::s_type_id );
    EXPECT_LT( StrongWrapper<BufferedVertexInfo>::s_type_id, StrongWrapper<BufferedVertex>::s_type_id );
    EXPECT_LT( StrongWrapper<BufferedVertex>::s_type_id,
               StrongWrapper<BufferedVertexCommandList>::s_type_id );
    EXPECT_LT( StrongWrapper<BufferedVertexCommandList>::s_type_id,
               StrongWrapper<lumo2d::BufferedVertexCommandListBuilder>::s_type_id );

    // Z.NewDrawableObject makes a mesh of a mesh info; the mesh is static when its info is
    // mergeable.
    EXPECT_EQ( RunScript( "info.SetMergeable( 1 ); global drawn = Z.NewDrawableObject( info, mng );"
                          "global sameInfo = drawn.SpriteInfo().Equal( info ); global m = drawn.Manager();"
                          "global merge = info.GetMergeable();" ),
               "" );
    // Stops the test here if no mesh was made, as the next line dereferences it.
    ASSERT_NE( Get<BufferedVertex>( "drawn" ), nullptr );
    // info was made mergeable before the mesh was created from it, and that is what sets the flag.
    EXPECT_NE( Get<BufferedVertex>( "drawn" )->m_flags & lumo2d::DrawableObject::FLAG_STATIC, 0u );
    EXPECT_EQ( GlobalInt( "sameInfo" ), 1 );
    EXPECT_EQ( GlobalInt( "merge" ), 1 );
    EXPECT_EQ( Get<lumo2d::SpriteMng>( "m" ), Get<lumo2d::SpriteMng>( "mng" ) );

    // A hierarchy node carries a mesh and hands it back as a mesh.
    EXPECT_EQ( RunScript( "global carried = Z.NewSpriteHierarchy( mesh ).Sprite();" ), "" );
    EXPECT_EQ( Get<BufferedVertex>( "carried" ), &Mesh() );

    // A missing argument is refused with the same kind of message as one of the wrong type.
    ExpectRefusals( {
        { "Z.NewBufferedVertex( mng, mng );", "Expecting param 0 (info) as lumo2d::BufferedVertexInfo" },
        { "Z.NewBufferedVertex( info );", "Expecting param 1 (mng) as lumo2d::SpriteMng" },
    } );
}

// [SECTION] BufferedVertex

TEST_F( BufferedVertexBindingTest, SetPaletteTakesAtMostEightVector4s )
{
    // The red part carries the index, so a colour stored in the wrong place would show.
    EXPECT_EQ( RunScript( "local a = array( 8 ); local i;"
                          "for ( i = 0; i < 8; i += 1 ) { a[i] = vector4( i, 0.5, 0.25, 0.125 ); }"
                          "mesh.SetPalette( a );" ),
               "" );
    std::vector<float> eight;
    for ( int i = 0; i < 8; ++i )
        eight.insert( eight.end(), { float( i ), 0.5f, 0.25f, 0.125f } );
    EXPECT_EQ( Palette(), eight );

    // Nine colours, or an item that is not a vector4, change nothing.
    ExpectRefusals( {
        { "local a = array( 9 ); local i; for ( i = 0; i < 9; i += 1 ) { a[i] = vector4( 9, 9, 9, 9 ); }"
          "mesh.SetPalette( a );",
          "expecting max 8 colors, received 9" },
        { "mesh.SetPalette( array( vector4( 9, 9, 9, 9 ), 1 ) );",
          "expecting param 0 (colors) item 1 as vector4" },
        { "mesh.SetPalette( array( vector4( 9, 9, 9, 9 ), vector3( 1, 2, 3 ) ) );",
          "expecting param 0 (colors) item 1 as vector4" },
        { "mesh.SetPalette( vector4( 1, 1, 1, 1 ) );", "expecting param 0 (colors) as array" },
    } );
    // Two of the refused arrays start with a valid ( 9, 9, 9, 9 ). Colour 0 is still ( 0, 0.5,
    // 0.25, 0.125 ), so the items are checked before the first one is written.
    EXPECT_EQ( Palette(), eight );

    // Three colours set colours 0 to 2 only.
    EXPECT_EQ( RunScript( "mesh.SetPalette( array( vector4( 1, 1, 1, 1 ), vector4( 2, 2, 2, 2 ),"
                          "vector4( 3, 3, 3, 3 ) ) );" ),
               "" );
    // Starts from the earlier palette, because a short array leaves the colours past its end
    // alone. Floats 0 to 3 become 1, 4 to 7 become 2 and 8 to 11 become 3; colours 3 to 7 keep
    // their old values.
    std::vector<float> three = eight;
    for ( int i = 0; i < 12; ++i )
        three[size_t( i )] = float( i / 4 + 1 );
    EXPECT_EQ( Palette(), three );
}

// With 4 and 6 colours the shorter array decides: colours 0 to 3 are blended, and items 4 and 5 of
// the longer one are not used.
TEST_F( BufferedVertexBindingTest, SetPaletteLerpBlendsTheColoursBothArraysHave )
{
    EXPECT_EQ( RunScript( "local from = array( 4 ); local to = array( 6 ); local i;"
                          "for ( i = 0; i < 4; i += 1 ) { from[i] = vector4( 0, 1, i, 0 ); }"
                          "for ( i = 0; i < 6; i += 1 ) { to[i] = vector4( 1, 0, i + 2, 4 ); }"
                          "mesh.SetPaletteLerp( from, to, 0.5 );" ),
               "" );
    // Colours 4 to 7 stay white, as the blend does not reach them.
    std::vector<float> expected = kWhite;
    for ( int i = 0; i < 4; ++i )
    {
        // Halfway between ( 0, 1, i, 0 ) and ( 1, 0, i + 2, 4 ). For i = 3 the blue part goes from
        // 3 to 5 and gives 4.
        const float midpoint[4] = { 0.5f, 0.5f, float( i ) + 1.0f, 2.0f };
        std::copy( midpoint, midpoint + 4, expected.begin() + 4 * i );
    }
    EXPECT_EQ( Palette(), expected );

    // Empty arrays pass the colour checks, so the call with "half" gets as far as the check of t.
    // The second case has a valid first array and a bad item in the second, and must still write
    // nothing.
    ExpectRefusals( {
        { "local a = array( 9 ); local i; for ( i = 0; i < 9; i += 1 ) { a[i] = vector4( 9, 9, 9, 9 ); }"
          "mesh.SetPaletteLerp( a, a, 0.5 );",
          "expecting max 8 colors, received 9" },
        { "mesh.SetPaletteLerp( array( vector4( 9, 9, 9, 9 ) ), array( null ), 0.5 );",
          "expecting param 1 (to) item 0 as vector4" },
        { "mesh.SetPaletteLerp( array(), array(), \"half\" );", "expecting param 2 (t) as float or int" },
        { "mesh.SetPaletteLerp( array(), 1, 0 );", "expecting param 1 (to) as array" },
    } );
    EXPECT_EQ( Palette(), expected );
}

TEST_F( BufferedVertexBindingTest, MeshSettersAndTheirRefusals )
{
    EXPECT_EQ( RunScript( "mesh.SetFrame( 2 ); mesh.SetPaletteColor( 7, vector4( 0, 0.5, 1, 0 ) );"
                          "mesh.SetPos( vector3( 3, 4, 5 ) ); mesh.SetColor( vector4( 0.5, 0.5, 0.5, 1 ) );"
                          "mesh.SetParams( null, 1, null, null, 2.5 ); global frame = mesh.Frame();"
                          "global pos = mesh.Pos();" ),
               "" );
    // SetParams ran after SetFrame( 2 ) and its last argument replaced the frame. Its null
    // arguments leave their values as they were.
    EXPECT_EQ( Mesh().m_frame, 2.5f );
    EXPECT_EQ( GlobalFloat( "frame" ), 2.5f );
    // The position keeps x and y; the 5 given as z comes back as 0.
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 3, 4, 0 } ) );
    EXPECT_EQ( Mesh().m_angle, 1.0f );
    // Puts a known frame back, for the comparison after the refused SetFrame( "x" ) below.
    EXPECT_EQ( RunScript( "mesh.SetFrame( 2 );" ), "" );
    EXPECT_EQ( Mesh().m_frame, 2.0f );
    std::vector<float> palette = kWhite;
    // Colour 7, the last valid index, fills floats 28 to 31. Index 8 is refused below.
    palette[28] = 0.0f;
    palette[29] = 0.5f;
    palette[30] = 1.0f;
    palette[31] = 0.0f;
    EXPECT_EQ( Palette(), palette );

    ExpectRefusals( {
        { "mesh.SetFrame( \"x\" );", "expecting param 0 (f) as float or int" },
        { "mesh.SetColor( 1 );", "expecting param 0 (color) as vector4" },
        { "mesh.SetColor( vector3( 0, 0, 0 ) );", "expecting param 0 (color) as vector4" },
        { "mesh.SetPaletteColor( 8, vector4( 0, 0, 0, 0 ) );",
          "expecting param 0 (index) as int from 0 to 7" },
        { "mesh.SetPaletteColor( -1, vector4( 0, 0, 0, 0 ) );",
          "expecting param 0 (index) as int from 0 to 7" },
        { "mesh.SetPaletteColor( 0, vector3( 0, 0, 0 ) );", "expecting param 1 (color) as vector4" },
        { "mesh.SetManager( info );", "Expecting param 0 (ptr) as lumo2d::SpriteMng" },
    } );
    // The refused setters left the frame, the colour and the palette alone. The 0.5 comes from the
    // SetColor call at the start.
    EXPECT_EQ( Mesh().m_frame, 2.0f );
    EXPECT_EQ( Mesh().m_color[0], 0.5f );
    EXPECT_EQ( Palette(), palette );

    // Release drops the info; the manager stays.
    EXPECT_EQ( RunScript( "mesh.Release(); global i = mesh.SpriteInfo(); global m = mesh.Manager();" ), "" );
    EXPECT_TRUE( Global( "i" ).IsNull() );
    EXPECT_EQ( Get<lumo2d::SpriteMng>( "m" ), Get<lumo2d::SpriteMng>( "mng" ) );
}

// [SECTION] BufferedVertexInfo

TEST_F( BufferedVertexBindingTest, InfoStateAndIndexRefusals )
{
    EXPECT_EQ( RunScript( "global t = Z.NewTexture( vram, \"Temp\" ); info.SetTexture( 4, t );"
                          "global t4 = info.GetTexture( 4 ); info.SetVertVec( 1, vector3( 1, 2, 3 ) );"
                          "info.LineSmooth( 1 ); info.SetRenderMode( \"LINES\" );" ),
               "" );
    // Unit 4 is the highest valid one; 5 is refused below.
    EXPECT_EQ( Get<zon::Texture2DObject>( "t4" ), Get<zon::Texture2DObject>( "t" ) );
    // A vector3 is accepted for a slot of four floats, and its w becomes 0.
    const math::v4 vector = Info().m_vertVec[1];
    EXPECT_EQ( ( std::vector<float>{ vector.x, vector.y, vector.z, vector.w } ),
               ( std::vector<float>{ 1, 2, 3, 0 } ) );
    EXPECT_TRUE( Info().m_lineSmooth );
    EXPECT_EQ( Info().m_renderMode, zon::StringToPrimitives( "LINES" ) );

    ExpectRefusals( {
        { "info.SetTexture( 5, t );", "expecting param 0 (unit) as int from 0 to 4" },
        { "info.GetTexture( -1 );", "expecting param 0 (unit) as int from 0 to 4" },
        { "info.SetVertVec( 4, vector3( 9, 9, 9 ) );", "expecting param 0 (index) as int from 0 to 3" },
        { "info.SetFragVec( -1, vector3( 9, 9, 9 ) );", "expecting param 0 (index) as int from 0 to 3" },
        { "info.SetVertVec( 1, 9 );", "expecting param 1 (vec) as vector3 or vector4" },
    } );
    // Vector 1 keeps its value after a bad argument, and the write refused for index 4 did not
    // land in vector 3.
    EXPECT_EQ( Info().m_vertVec[1].x, 1.0f );
    EXPECT_EQ( Info().m_vertVec[3].x, 0.0f );

    // BlendMode: none resets all four factors, two or four names set the colour factors only.
    struct BlendCase
    {
        const char* call;
        int src, dst;
        const char* message;
    };
    // The rows build on each other. Three names are refused, so the third row still expects the
    // ONE and DST_COLOR that the second row set.
    const BlendCase blends[] = {
        { "info.BlendMode();", -1, -1, "" },
        { "info.BlendMode( \"ONE\", \"DST_COLOR\" );", zon::ONE, zon::DST_COLOR, "" },
        { "info.BlendMode( \"ZERO\", \"ONE\", \"ONE\" );", zon::ONE, zon::DST_COLOR,
          "expected 2 or 4 parameters ...or 0" },
        { "info.BlendMode( \"ZERO\", \"ONE\", \"SRC_ALPHA\", \"ONE\" );", zon::ZERO, zon::ONE, "" },
    };
    for ( const BlendCase& c : blends )
    {
        if ( *c.message == '\0' )
            EXPECT_EQ( RunScript( c.call ), "" );
        else
            ExpectErrorStops( c.call, c.message );
        // The two alpha factors are expected to be -1 in every row, even after the call with four
        // names.
        EXPECT_EQ( ( std::vector<int>{ Info().m_blendSrc, Info().m_blendDst, Info().m_blendSrcAlpha,
                                       Info().m_blendDstAlpha } ),
                   ( std::vector<int>{ c.src, c.dst, -1, -1 } ) )
            << c.call;
    }
}

// A pair is one entry of m_buffers: a vertex array and a command list, each of which may be
// absent. Both are set and read by the index that AddVertexBuffer() returned.
TEST_F( BufferedVertexBindingTest, PairsAndTheirBoundingBoxes )
{
    BoxedArray( "a", -1, -2, 3, 4 );
    BoxedArray( "b", 10, 20, 1, 1 );
    // With no pair at all there is no valid frame number to name, so this refusal has a message of
    // its own.
    ExpectErrorStops( "info.GetBoundingBox();", "the info has no vertex buffer" );
    EXPECT_EQ( RunScript( "global first = info.AddVertexBuffer(); global second = info.AddVertexBuffer();"
                          "info.SetVertexBufferArray( 0, a ); info.SetVertexBufferCommandList( 1, list );"
                          "global count = info.GetFrameCount(); global a0 = info.GetVertexBufferArray( 0 );"
                          "global l1 = info.GetVertexBufferCommandList( 1 );"
                          "global l0 = info.GetVertexBufferCommandList( 0 );" ),
               "" );
    EXPECT_EQ( GlobalInt( "first" ), 0 );
    EXPECT_EQ( GlobalInt( "second" ), 1 );
    // The frame count is the number of pairs, filled or not.
    EXPECT_EQ( GlobalInt( "count" ), 2 );
    EXPECT_EQ( Get<NBufferedVertexArray>( "a0" ), Get<NBufferedVertexArray>( "a" ) );
    EXPECT_EQ( Get<BufferedVertexCommandList>( "l1" ), Get<BufferedVertexCommandList>( "list" ) );
    // Only pair 1 was given a command list, so reading that of pair 0 gives null and no error.
    EXPECT_TRUE( Global( "l0" ).IsNull() );

    // Pair 0 without an argument, with 0 and with a float; an int selects its pair.
    RunScript( "info.SetVertexBufferArray( 1, b );" );
    const struct
    {
        const char* call;
        std::vector<float> box;
    } boxes[] = {
        { "info.GetBoundingBox()", { -1, -2, 3, 4 } },
        { "info.GetBoundingBox( 0 )", { -1, -2, 3, 4 } },
        { "info.GetBoundingBox( 1.0 )", { -1, -2, 3, 4 } },
        { "info.GetBoundingBox( 1 )", { 10, 20, 1, 1 } },
    };
    for ( const auto& c : boxes )
        EXPECT_EQ( Floats( Evaluate( c.call ) ), c.box ) << c.call;

    // Adds a third pair and leaves it empty. Index 2 is now valid but has no array, while 3 is out
    // of range, and the two cases give different messages.
    RunScript( "info.AddVertexBuffer();" );
    // The range in the messages follows the number of pairs, here 3. The command list getter
    // refuses the float 1.0, although GetBoundingBox takes a float and answers for pair 0.
    ExpectRefusals( {
        { "info.GetBoundingBox( 2 );", "vertex buffer 2 has no array" },
        { "info.GetBoundingBox( 3 );", "expecting param 0 (frame) as int from 0 to 2" },
        { "info.SetVertexBufferArray( 3, a );", "expecting param 0 (index) as int from 0 to 2" },
        { "info.SetVertexBufferArray( -1, a );", "expecting param 0 (index) as int from 0 to 2" },
        { "info.SetVertexBufferArray( 2, list );",
          "Expecting param 1 (ptr) as lumo2d::NBufferedVertexArray" },
        { "info.GetVertexBufferArray( 3 );", "expecting param 0 (index) as int from 0 to 2" },
        { "info.SetVertexBufferCommandList( 3, list );", "expecting param 0 (index) as int from 0 to 2" },
        { "info.SetVertexBufferCommandList( 2, a );",
          "Expecting param 1 (ptr) as lumo2d::BufferedVertexCommandList" },
        { "info.GetVertexBufferCommandList( 1.0 );", "expecting param 0 (index) as int from 0 to 2" },
    } );
    // Arguments of the wrong type were aimed at pair 2 above, and it is still empty.
    EXPECT_FALSE( Info().m_buffers[2].array );
    EXPECT_FALSE( Info().m_buffers[2].command_list );

    // A clone shares the pairs; removing them leaves the clone's.
    EXPECT_EQ( RunScript( "global copy = info.Clone(); info.RemoveAllVertexBuffers();"
                          "global count = info.GetFrameCount(); global copies = copy.GetFrameCount();" ),
               "" );
    EXPECT_EQ( GlobalInt( "count" ), 0 );
    EXPECT_EQ( GlobalInt( "copies" ), 3 );
    // The clone has its own list of pairs but points to the same array object, which its handle
    // keeps alive after info dropped its pairs.
    EXPECT_EQ( Get<BufferedVertexInfo>( "copy" )->m_buffers[0].array.get(),
               Get<NBufferedVertexArray>( "a" ) );
}

// The chain is changed step by step and read back whole after each step, so the expected texts
// depend on the order of the scripts.
TEST_F( BufferedVertexBindingTest, ChainsGrowAtBothEndsAndNeverCloseACycle )
{
    RunScript( "global b = Z.NewBufferedVertexInfo(); global c = Z.NewBufferedVertexInfo();"
               "global top = Z.NewBufferedVertexInfo();" );
    // Holds all four infos of this test, since Chain() passes over an info it has no name for.
    const std::vector<const char*> names = { "info", "b", "c", "top" };

    // AddInfoTop on an info without successor: top > info.
    EXPECT_EQ( RunScript( "info.AddInfoTop( top );" ), "" );
    EXPECT_EQ( Chain( "top", names ), "top > info" );
    // AddInfoBottom on info > b adds at the end: info > b > c.
    EXPECT_EQ(
        RunScript( "info.SetNextInfo( b ); info.AddInfoBottom( c ); global next = info.GetNextInfo();" ),
        "" );
    // top still leads to info, so changing what follows info also lengthens the chain that starts
    // at top.
    EXPECT_EQ( Chain( "top", names ), "top > info > b > c" );
    EXPECT_EQ( Get<BufferedVertexInfo>( "next" ), Get<BufferedVertexInfo>( "b" ) );

    // Every link that would make an info follow itself is refused, with the chain unchanged.
    ExpectRefusals( {
        { "info.SetNextInfo( info );",
          "param 0 (info_to_set): the link would make the chain of infos a cycle" },
        { "c.SetNextInfo( top );", "param 0 (info_to_set): the link would make the chain of infos a cycle" },
        { "c.AddInfoBottom( b );", "param 0 (info_to_add): the link would make the chain of infos a cycle" },
        { "c.AddInfoBottom( c );", "param 0 (info_to_add): the link would make the chain of infos a cycle" },
        { "b.AddInfoBottom( info );",
          "param 0 (info_to_add): the link would make the chain of infos a cycle" },
        { "b.AddInfoTop( b );", "param 0 (info_to_add): the link would make the chain of infos a cycle" },
        // info would follow what followed top, which is info itself.
        { "info.AddInfoTop( top );",
          "param 0 (info_to_add): the link would make the chain of infos a cycle" },
        { "c.AddInfoTop( info );", "param 0 (info_to_add): the link would make the chain of infos a cycle" },
        { "info.AddInfoBottom( null );", "Expecting param 0 (info_to_add) as lumo2d::BufferedVertexInfo" },
        { "info.SetNextInfo( mesh );", "Expecting param 0 (info_to_set) as lumo2d::BufferedVertexInfo" },
    } );
    // The refused links include short cycles, such as an info after itself, and long ones, such as
    // top after c. None of them left a half-made link.
    EXPECT_EQ( Chain( "top", names ), "top > info > b > c" );

    // AddInfoTop: this info takes over what followed the new leader: b > info > c.
    EXPECT_EQ(
        RunScript( "info.SetNextInfo( null ); global next = info.GetNextInfo(); info.AddInfoTop( b );" ),
        "" );
    // SetNextInfo accepts null and cuts the chain there, while AddInfoBottom refuses null above.
    EXPECT_TRUE( Global( "next" ).IsNull() );
    // After the cut, info stands alone and b > c is a chain of its own. AddInfoTop( b ) gives info
    // the c that followed b and then puts info after b. The walk starts at b because top leads to
    // info as well.
    EXPECT_EQ( Chain( "b", names ), "b > info > c" );
}

// [SECTION] Command lists and builders

TEST_F( BufferedVertexBindingTest, CommandListWordsAndTheirRefusals )
{
    // A command is one int: a number times 4096 plus a primitive code times 16. The second word is
    // 2 * 4096 + 2 * 16 = 8224. The number may be negative: -1 with code 3 gives -4096 + 48 =
    // -4048, which must come back unchanged.
    EXPECT_EQ( RunScript( "list.AddCommandDirect( 3 * 4096 ); list.AddCommandDirect( 2 * 4096 + 2 * 16 );"
                          "list.AddCommandDirect( -1 * 4096 + 3 * 16 ); global size = list.Size();"
                          "global second = list.GetCommand( 1 ); global last = list.GetCommand( 2 );" ),
               "" );
    EXPECT_EQ( GlobalInt( "size" ), 3 );
    EXPECT_EQ( GlobalInt( "second" ), 2 * 4096 + 32 );
    EXPECT_EQ( GlobalInt( "last" ), -4096 + 48 );

    // Code 4 is the first one past the valid range and 255 the largest that fits below 4096. The
    // index range 0 to 2 in the GetCommand messages comes from the three words stored above.
    ExpectRefusals( {
        { "list.AddCommandDirect( 3 * 4096 + 4 * 16 );",
          "expecting param 0 (command) with a primitive code from 0 to 3, received 4" },
        { "list.AddCommandDirect( 255 * 16 );",
          "expecting param 0 (command) with a primitive code from 0 to 3, received 255" },
        { "list.AddCommandDirect( 1.5 );", "expecting param 0 (command) as int" },
        { "list.GetCommand( 3 );", "expecting param 0 (index) as int from 0 to 2" },
        { "list.GetCommand( -1 );", "expecting param 0 (index) as int from 0 to 2" },
        { "list.Render( info );", "Expecting param 0 (ptr) as lumo2d::NBufferedVertexArray" },
    } );
    // The refused words were not appended.
    EXPECT_EQ( Evaluate( "list.Size()" ).GetInt(), 3 );
    EXPECT_EQ( RunScript( "list.Clear();" ), "" );
    EXPECT_EQ( Evaluate( "list.Size()" ).GetInt(), 0 );
}

// Two triangulators of the same colour are added to each builder. The first has nothing to join
// and gives 0; the second gives 1 only if the builder was made with 1.
TEST_F( BufferedVertexBindingTest, BuilderMergesOnlyWhenMadeWithMerging )
{
    const struct
    {
        const char* constructor;
        int secondMerged;
    } cases[] = {
        { "Z.NewBufferedVertexCommandListBuilder()", 0 },
        { "Z.NewBufferedVertexCommandListBuilder( null )", 0 },
        { "Z.NewBufferedVertexCommandListBuilder( 1 )", 1 },
    };
    // The builder of the last row, the merging one, stays in its global and serves the rest of the
    // test, as does the colour red.
    for ( const auto& c : cases )
    {
        EXPECT_EQ(
            RunScript(
                std::string( "global builder = " ) + c.constructor +
                "; global red = vector4( 1, 0, 0, 1 );"
                "global firstMerged = builder.AddPolygonTriangulator( Z.NewPolygonTriangulator(), red );"
                "global secondMerged = builder.AddPolygonTriangulator( Z.NewPolygonTriangulator(), red );"
                "global merged = builder.GetEntriesMergedCount();" ),
            "" )
            << c.constructor;
        EXPECT_EQ( GlobalInt( "firstMerged" ), 0 ) << c.constructor;
        EXPECT_EQ( GlobalInt( "secondMerged" ), c.secondMerged ) << c.constructor;
        EXPECT_EQ( GlobalInt( "merged" ), c.secondMerged ) << c.constructor;
    }

    // Nothing is built before a build, nor by a build that writes nothing.
    EXPECT_EQ(
        RunScript( "global before = builder.GetVertexArray(); global beforeList = builder.GetCommandList();"
                   "global count = builder.Build( 0, vram, 3 ); global after = builder.GetVertexArray();"
                   "global vertices = builder.GetVertexCount();" ),
        "" );
    EXPECT_TRUE( Global( "before" ).IsNull() );
    EXPECT_TRUE( Global( "beforeList" ).IsNull() );
    // Entries were added, but their polygons have no vertices, so the build returns 0 and the
    // vertex array stays null.
    EXPECT_EQ( GlobalInt( "count" ), 0 );
    EXPECT_TRUE( Global( "after" ).IsNull() );
    EXPECT_EQ( GlobalInt( "vertices" ), 0 );

    // A square's two triangles: one command of 6 vertices.
    EXPECT_EQ(
        RunScript( "local t = Z.NewPolygonTriangulator(); local p = t.GetPolygon();"
                   "p.AddVertex( vector3( 0, 0, 0 ) ); p.AddVertex( vector3( 0, 1, 0 ) );"
                   "p.AddVertex( vector3( 1, 1, 0 ) ); p.AddVertex( vector3( 1, 0, 0 ) ); t.Generate();"
                   "builder.Clear(); builder.AddPolygonTriangulator( t, red );"
                   "global count = builder.Build( 0, vram, 1 ); global built = builder.GetVertexArray();"
                   "global word = builder.GetCommandList().GetCommand( 0 );" ),
        "" );
    // Clear() removed the empty entries first. The four corners make 2 triangles of 3 vertices
    // each, and Build returns that total.
    EXPECT_EQ( GlobalInt( "count" ), 6 );
    // The size check below dereferences the array, so the test must stop if none was built.
    ASSERT_NE( Get<NBufferedVertexArray>( "built" ), nullptr );
    EXPECT_EQ( Get<NBufferedVertexArray>( "built" )->size(), 6 );
    // The count 6 stands in the part above 4096 and the primitive code is 0, which makes 24576.
    EXPECT_EQ( GlobalInt( "word" ), 6 * 4096 );

    ExpectRefusals( {
        { "builder.AddPolygonTriangulator( info, red );",
          "Expecting param 0 (polygon_triangulator) as nimbus_misc::PolygonTriangulator" },
        { "builder.AddPolygonTriangulator( Z.NewPolygonTriangulator(), vector3( 1, 0, 0 ) );",
          "expecting param 1 (color) as vector4" },
        { "builder.Build( 0, info, 3 );", "Expecting param 1 (vram) as zon::VramManager" },
        { "builder.Build( 0, vram, 1.0 );", "expecting param 2 (flags) as int" },
    } );
    // The one accepted entry since Clear() had nothing to merge with, and the refused ones did not
    // count.
    EXPECT_EQ( Evaluate( "builder.GetEntriesMergedCount()" ).GetInt(), 0 );
}

// [SECTION] Checks of `this`

TEST_F( BufferedVertexBindingTest, MethodsRefuseAThisOfAnotherTypeWithTheirLabel )
{
    // Zero() leaves a mesh variable whose methods refuse it just as they refuse an object of
    // another type.
    RunScript( "global zeroed = Z.NewBufferedVertex( info, mng ); zeroed.Zero();"
               "global builder = Z.NewBufferedVertexCommandListBuilder();" );
    // A method stored in a local is called without its object, and one stored in a table gets the
    // table as this. The arguments are valid, so the message is about this. The label is part of
    // what is checked: SetPos, SetPalette and Frame say "ptr", the other methods here "pointer".
    ExpectRefusals( {
        { "local f = mesh.SetPos; f( vector3( 1, 1, 0 ) );",
          "Expecting param (ptr) as lumo2d::BufferedVertex" },
        { "zeroed.SetPalette( array() );", "Expecting param (ptr) as lumo2d::BufferedVertex" },
        { "local t = { f = mesh.Frame }; t.f();", "Expecting param (ptr) as lumo2d::BufferedVertex" },
        { "local f = mesh.SetDepth; f( 1 );", "Expecting param (pointer) as lumo2d::BufferedVertex" },
        { "local f = mesh.SetManager; f( mng );", "Expecting param (pointer) as lumo2d::BufferedVertex" },
        { "local f = mesh.SetPaletteColor; f( 0, vector4( 0, 0, 0, 0 ) );",
          "Expecting param (pointer) as lumo2d::BufferedVertex" },
        { "local f = mesh.Manager; f();", "Expecting param (pointer) as lumo2d::BufferedVertex" },
        { "local f = info.Clone; f();", "Expecting param (pointer) as lumo2d::BufferedVertexInfo" },
        { "local f = info.SetVertVec; f( 1, vector3( 1, 2, 3 ) );",
          "Expecting param (pointer) as lumo2d::BufferedVertexInfo" },
        { "local f = info.AddInfoTop; f( info );",
          "Expecting param (pointer) as lumo2d::BufferedVertexInfo" },
        { "local f = list.GetCommand; f( 0 );",
          "Expecting param (pointer) as lumo2d::BufferedVertexCommandList" },
        { "local f = builder.Build; f( 0, vram, 1 );",
          "Expecting param (pointer) as lumo2d::BufferedVertexCommandListBuilder" },
    } );
}

// Both this and a value are wrong in these calls, and the message names the value, so the value is
// checked first. With valid values, the same SetDepth and SetVertVec calls in the test above are
// refused for their this.
TEST_F( BufferedVertexBindingTest, ValueSettersCheckTheirValuesBeforeThis )
{
    ExpectRefusals( {
        { "local f = mesh.SetDepth; f( \"x\" );", "expecting param 0 (val) as float or int" },
        { "local f = info.SetVertVec; f( 1, 9 );", "expecting param 1 (vec) as vector3 or vector4" },
        { "local f = info.SetFragVec; f( 9, vector3( 1, 2, 3 ) );",
          "expecting param 0 (index) as int from 0 to 3" },
        { "local f = info.BlendColor; f( 1 );", "expecting param 0 (color) as vector3 or vector4" },
        { "local f = info.PolygonOffset; f( 1, \"x\" );", "expecting param 1 (units) as float or int" },
    } );
}

} // namespace
