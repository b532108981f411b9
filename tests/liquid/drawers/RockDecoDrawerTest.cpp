// The rock decoration drawer on the recording null device: the atlas table, the quads putCircle
// writes, its capacity, render without a decoration texture, and the script type.

#include "liquid/drawers/RockDecoDrawer.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/drawers/RockDecoDrawerBinding.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/ScriptRenderFixture.h"
#include "script/libs/gmVector4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using fluidtest::RockDecoDrawer;
using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

// With the default tolerance of 0 the comparison is exact, which suits values that are copied or
// are sums of binary fractions. Callers pass a tolerance where sines and cosines are involved.
void ExpectV4( const math::v4& actual, const math::v4& expected, float tolerance = 0.0f )
{
    EXPECT_NEAR( actual.x, expected.x, tolerance );
    EXPECT_NEAR( actual.y, expected.y, tolerance );
    EXPECT_NEAR( actual.z, expected.z, tolerance );
    EXPECT_NEAR( actual.w, expected.w, tolerance );
}

// Entries come in groups of 16. Group 0 uses 12 of them in rows of three, each row with its own
// sprite size. The third row continues to the right of the second: entry 8 starts at 3 x
// 0.17578125 + 2 x 0.1484375 = 0.82421875 with the same top as entry 4. In group 1, entries 16 to
// 23 stand four to a row and 24 to 31 eight to a row. Unused entries and numbers outside 0 to 63
// give an empty rectangle.
TEST( RockDecoAtlas, EntriesFollowTheRowsOfEachGroup )
{
    struct Case
    {
        int entry;
        math::v4 rectangle;
    };
    const Case cases[] = {
        { 0, { 0.0f, 0.0f, 0.203125f, 0.203125f } },
        { 2, { 0.40625f, 0.0f, 0.203125f, 0.203125f } },
        { 4, { 0.17578125f, 0.203125f, 0.17578125f, 0.17578125f } },
        { 8, { 0.82421875f, 0.203125f, 0.1484375f, 0.1484375f } },
        { 11, { 0.1328125f, 0.37890625f, 0.06640625f, 0.06640625f } },
        { 12, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { 19, { 0.375f, 0.5f, 0.125f, 0.125f } },
        { 20, { 0.0f, 0.625f, 0.125f, 0.125f } },
        { 31, { 0.4375f, 0.75f, 0.0625f, 0.0625f } },
        { 32, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { 63, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { -1, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { 64, { 0.0f, 0.0f, 0.0f, 0.0f } },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.entry );
        ExpectV4( RockDecoDrawer::AtlasEntry( c.entry ), c.rectangle );
    }
}

// Adds the liquid's script side and a small texture to the script fixture, so the tests can drive
// a drawer both directly and through scripts.
class RockDecoDrawerTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        // Needs the script machine, so the base fixture's SetUp has to come first.
        fluidtest::InitFluidTest( m_machine );
        // The texture stays in the script global t, which the SetRockTexture tests use as their
        // valid argument. An empty string from RunScript means that the script ran without an
        // error.
        ASSERT_EQ(
            RunScript( "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );" ),
            "" );
    }
    void TearDown() override
    {
        // The drawer's static resources are released while the base fixture's state still exists.
        RockDecoDrawer::Shutdown();
        ScriptRenderFixture::TearDown();
    }

    common::StrongHandle<RockDecoDrawer> MakeDrawer( int capacity )
    {
        return common::StrongHandle<RockDecoDrawer>(
            new RockDecoDrawer( capacity, 100.0f, 50.0f, zon::DefaultVramManager::Get() ) );
    }
    // Reads the raw vertex data through the struct of the preset, so it holds only while the
    // drawer's array uses that layout. The index is not checked and must stay below the array's
    // size.
    static const Vertex& VertexAt( const RockDecoDrawer& drawer, int i )
    {
        return reinterpret_cast<const Vertex*>( drawer.vertexArray()->data() )[i];
    }
};

// The corners lie on the axes at the given radius from the centre, so an unturned quad is a
// diamond: left, bottom, right, top for y pointing up. A quarter turn moves the left corner (8,
// 20) to (10, 18). The texture coordinates stay with their corners and do not turn. v runs from
// the rectangle's top value down by its height, 0.5 - 0.0625 = 0.4375, and the last argument ends
// up in the third texture component.
TEST_F( RockDecoDrawerTest, PutCircleWritesATurnedQuadWithTheAtlasRectangleUpsideDown )
{
    const common::StrongHandle<RockDecoDrawer> drawer = MakeDrawer( 4 );
    const math::v4 colour{ 0.1f, 0.2f, 0.3f, 0.4f };
    const math::v4 rectangle{ 0.25f, 0.5f, 0.125f, 0.0625f }; // left, top, width, height
    drawer->begin();
    drawer->putCircle( { 10.0f, 20.0f }, 2.0f, colour, 0.0f, rectangle, 0.75f );
    drawer->putCircle( { 10.0f, 20.0f }, 2.0f, colour, 0.5f * 3.14159265f, rectangle, 0.75f );
    ASSERT_EQ( drawer->vertexArray()->size(), 8 );

    struct Corner
    {
        math::v2 atAngle0;
        math::v2 atQuarterTurn;
        math::v2 uv;
    };
    const Corner corners[] = {
        { { 8.0f, 20.0f }, { 10.0f, 18.0f }, { 0.25f, 0.5f } },
        { { 10.0f, 18.0f }, { 12.0f, 20.0f }, { 0.375f, 0.5f } },
        { { 12.0f, 20.0f }, { 10.0f, 22.0f }, { 0.375f, 0.4375f } },
        { { 10.0f, 22.0f }, { 8.0f, 20.0f }, { 0.25f, 0.4375f } },
    };
    for ( int k = 0; k < 4; ++k )
    {
        SCOPED_TRACE( k );
        const Corner& c = corners[k];
        const Vertex& flat = VertexAt( *drawer, k );
        const Vertex& turned = VertexAt( *drawer, 4 + k );
        ExpectV4( flat.pos, { c.atAngle0.x, c.atAngle0.y, 0.0f, 1.0f } );
        // The angle is a rounded quarter turn, so its cosine is not exactly 0 and the turned
        // corners need a tolerance.
        ExpectV4( turned.pos, { c.atQuarterTurn.x, c.atQuarterTurn.y, 0.0f, 1.0f }, 1e-5f );
        ExpectV4( flat.col, colour );
        ExpectV4( flat.tex, { c.uv.x, c.uv.y, 0.75f, 0.0f } );
        ExpectV4( turned.tex, flat.tex );
    }
}

// Capacity counts quads, so two quads fill the array with 8 vertices and the third call is dropped
// without an error.
TEST_F( RockDecoDrawerTest, PutCircleRefusesOnceCapacityQuadsAreHeldUntilTheNextBegin )
{
    const common::StrongHandle<RockDecoDrawer> drawer = MakeDrawer( 2 );
    drawer->begin();
    for ( int i = 0; i < 3; ++i )
        drawer->putCircle( { float( i ), 0.0f }, 1.0f, {}, 0.0f, RockDecoDrawer::AtlasEntry( 0 ), 0.0f );
    EXPECT_EQ( drawer->vertexArray()->size(), 8 );
    // The circles' x is their index, so the value tells which one was written last. It would be 2
    // if the refused third circle had overwritten the second.
    EXPECT_EQ( VertexAt( *drawer, 7 ).pos.x, 1.0f ); // the second quad's last corner
    drawer->end();
    drawer->begin();
    EXPECT_EQ( drawer->vertexArray()->size(), 0 );
    drawer->putCircle( { 5.0f, 0.0f }, 1.0f, {}, 0.0f, RockDecoDrawer::AtlasEntry( 0 ), 0.0f );
    EXPECT_EQ( drawer->vertexArray()->size(), 4 );

    // A negative capacity becomes 0, and such a drawer accepts begin() and putCircle() but holds
    // nothing.
    const common::StrongHandle<RockDecoDrawer> none = MakeDrawer( -3 );
    EXPECT_EQ( none->capacity(), 0 );
    none->begin();
    none->putCircle( { 0.0f, 0.0f }, 1.0f, {}, 0.0f, RockDecoDrawer::AtlasEntry( 0 ), 0.0f );
    EXPECT_EQ( none->vertexArray()->size(), 0 );
}

// A finished quad is waiting in the array, so the missing decoration texture is what stops the
// draw. The rocks texture handed to render() is a separate argument and does not stand in for it.
TEST_F( RockDecoDrawerTest, RenderWithoutADecorationTextureBindsAndDrawsNothing )
{
    const common::StrongHandle<RockDecoDrawer> drawer = MakeDrawer( 4 );
    drawer->begin();
    drawer->putCircle( { 10.0f, 10.0f }, 1.0f, { 1, 1, 1, 1 }, 0.0f, RockDecoDrawer::AtlasEntry( 0 ), 0.0f );
    drawer->end();
    fluidtest::TrivialFluidManager manager( 64 );
    const common::StrongHandle<zon::Texture2DObject> rocks(
        new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
    // Throws away the calls logged while the drawer and the texture were made, so the log below
    // holds what render() did.
    TakeLog();
    // A copy, not a reference, because render() could change the top of the stack in place.
    const math::matrix before = m_wrap.getStack( zon::MODELVIEW ).top().matrix;

    drawer->render( manager, rocks, 0.5f );

    EXPECT_EQ( TakeLog(), Log_t{} );
    const math::matrix after = m_wrap.getStack( zon::MODELVIEW ).top().matrix;
    for ( int i = 0; i < 16; ++i )
        EXPECT_EQ( after.m[i], before.m[i] ) << i;
}

TEST_F( RockDecoDrawerTest, ScriptMethodsReachTheColourTableAndTheTexture )
{
    const common::StrongHandle<RockDecoDrawer> drawer = MakeDrawer( 4 );
    SetGlobal( "dd", gmVar_strongwrapper( &m_machine, drawer ) );
    // Creating a drawer without arguments gives the script a null value instead of stopping it.
    EXPECT_TRUE( Evaluate( "Z.NewRockDecoDrawer()" ).IsNull() );

    // Whole numbers written as floats, 0.0 and 3.0, pass as indices; a value with a fraction such
    // as 1.5 is refused, as the next test shows.
    EXPECT_EQ( RunScript( "dd.SetColor( 3, 2, vector4( 0.5, 0.25, 1, 0.75 ) );"
                          "dd.SetColor( 0.0, 1, vector4( 1, 2, 3, 4 ) );"
                          "global c = dd.GetColor( 3.0, 2 );" ),
               "" );
    ExpectV4( drawer->colour( 3, 2 ), { 0.5f, 0.25f, 1.0f, 0.75f } );
    ExpectV4( drawer->colour( 0, 1 ), { 1.0f, 2.0f, 3.0f, 4.0f } );
    // GetUserSafe checks the type, so a result that is not a vector4 gives null and stops the test
    // before it is read.
    const auto* read = static_cast<const gmVector4*>( Global( "c" ).GetUserSafe( GM_VECTOR4 ) );
    ASSERT_NE( read, nullptr );
    ExpectV4( { read->x, read->y, read->z, read->w }, { 0.5f, 0.25f, 1.0f, 0.75f } );

    EXPECT_EQ( RunScript( "dd.SetRockTexture( t );" ), "" );
    EXPECT_TRUE( drawer->rockTexture() );
}

TEST_F( RockDecoDrawerTest, ScriptMethodsRefuseBadArgumentsAndChangeNothing )
{
    const common::StrongHandle<RockDecoDrawer> drawer = MakeDrawer( 4 );
    SetGlobal( "dd", gmVar_strongwrapper( &m_machine, drawer ) );
    struct Case
    {
        const char* source;
        const char* message;
    };
    // A missing argument is reported like one of the wrong type. With several missing, the first
    // is named: GetColor() complains about the row. The last case takes the method off its object
    // and calls it without one, so the error is about the object, not the arguments.
    const Case cases[] = {
        { "dd.SetColor( 4, 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 3" },
        { "dd.SetColor( -1, 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 3" },
        { "dd.SetColor( 1.5, 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 3" },
        { "dd.SetColor( \"1\", 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 3" },
        { "dd.SetColor( 0, 4, vector4( 1, 1, 1, 1 ) );", "expecting param 1 (column) as int from 0 to 3" },
        { "dd.SetColor( 0, 0, vector3( 1, 1, 1 ) );", "expecting param 2 (colour) as vector4" },
        { "dd.SetColor( 0, 0 );", "expecting param 2 (colour) as vector4" },
        { "dd.GetColor( 0, 1000000 );", "expecting param 1 (column) as int from 0 to 3" },
        { "dd.GetColor();", "expecting param 0 (row) as int from 0 to 3" },
        { "dd.SetRockTexture( 1 );", "Expecting param 0 (ptr) as zon::Texture2DObject" },
        { "dd.SetRockTexture( vram );", "Expecting param 0 (ptr) as zon::Texture2DObject" },
        { "local f = dd.GetColor; f( 0, 0 );", "Expecting param (pointer) as fluidtest::RockDecoDrawer" },
    };
    for ( const Case& c : cases )
        ExpectErrorStops( c.source, c.message );
    // The table starts at zero and the refused calls carried non-zero colours, so a write made
    // before the argument check would show here.
    for ( int row = 0; row < RockDecoDrawer::COLOUR_ROWS; ++row )
        for ( int column = 0; column < RockDecoDrawer::COLOUR_COLUMNS; ++column )
            ExpectV4( drawer->colour( row, column ), { 0.0f, 0.0f, 0.0f, 0.0f } );
    EXPECT_FALSE( drawer->rockTexture() );

    // After Zero() the script object no longer refers to a drawer, and a call with a valid texture
    // fails on the object itself. The drawer lives on through the C++ handle.
    EXPECT_EQ( RunScript( "dd.Zero();" ), "" );
    ExpectErrorStops( "dd.SetRockTexture( t );", "Expecting param (pointer) as fluidtest::RockDecoDrawer" );
}

} // namespace
