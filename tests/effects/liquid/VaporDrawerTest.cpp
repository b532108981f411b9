// The vapour drawer on the recording null device: the quads putCircle writes, the bound at the
// capacity, and what render and drawOffscreen do without quads, texture or programs.

#include "effects/liquid/VaporDrawer.h"
#include "liquid/TrivialFluidManager.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VertexArrayDeviceFixture.h"

#include <array>
#include <string>

using fluidtest::TrivialFluidManager;
using fluidtest::VaporDrawer;

namespace
{

using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

// Fixture for drawers on the recording device. Its helpers build a drawer with a fixed reference
// size and compare the vertices written by putCircle field by field.
class VaporDrawerTest : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        // The handles are locals of the test bodies and are gone by now, so the shared part can be
        // shut down while the base fixture still exists.
        VaporDrawer::Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }

    static common::StrongHandle<VaporDrawer> Make( int capacity, int offscreenWidth = 256 )
    {
        return common::StrongHandle<VaporDrawer>(
            new VaporDrawer( capacity, 1920, 1016, offscreenWidth, 128, zon::DefaultVramManager::Get() ) );
    }

    static const Vertex& At( const VaporDrawer& drawer, int vertex )
    {
        // The cast depends on the array's layout: three groups of four floats, in the order of
        // Vertex. It does no bounds check, so the tests look at size() as well.
        return reinterpret_cast<const Vertex*>( drawer.vertexArray()->data() )[vertex];
    }

    static void ExpectVertex( const Vertex& v, math::v2 position, const math::v4& colour, math::v2 uv )
    {
        // Positions and texture coordinates are calculated and get a tolerance. Colours are passed
        // through unchanged and must match exactly, as must the constant parts.
        EXPECT_FLOAT_EQ( v.pos.x, position.x );
        EXPECT_FLOAT_EQ( v.pos.y, position.y );
        EXPECT_EQ( v.pos.z, 0.0f );
        EXPECT_EQ( v.pos.w, 1.0f );
        EXPECT_EQ( v.col.x, colour.x );
        EXPECT_EQ( v.col.y, colour.y );
        EXPECT_EQ( v.col.z, colour.z );
        EXPECT_EQ( v.col.w, colour.w );
        EXPECT_FLOAT_EQ( v.tex.x, uv.x );
        EXPECT_FLOAT_EQ( v.tex.y, uv.y );
        EXPECT_EQ( v.tex.z, 0.0f );
        EXPECT_EQ( v.tex.w, 0.0f );
    }
};

TEST_F( VaporDrawerTest, PutCircleWritesOneQuadOfTheAtlasCellItsRandomPicks )
{
    struct Case
    {
        float random;
        int column;
        float row; // atlas row from the top
    };
    // trunc( r x 2.999 ): 0.333 stays in row 0, 0.334 reaches row 1 and 1.0 stops at row 2.
    const Case cases[] = {
        { 0.0f, 1, 0 }, { 0.333f, 1, 0 }, { 0.334f, 1, 1 }, { 0.9f, 0, 2 }, { 1.0f, 1, 2 } };
    const common::StrongHandle<VaporDrawer> drawer = Make( 8 );
    const math::v4 colour{ 0.25f, 0.5f, 1.0f, 0.75f };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( "random " + std::to_string( c.random ) );
        // Without this the quads of earlier cases would stay in the array, and the size and vertex
        // 0 would be wrong from the second case on.
        drawer->begin();
        // Only the second random number is varied, since it is the one that picks the row. The
        // column is given by the caller.
        drawer->putCircle( { 10.0f, -4.0f }, 2.0f, colour, { 0.7f, c.random }, c.column );
        ASSERT_EQ( drawer->vertexArray()->size(), 4 );
        // A cell is half the atlas wide and a quarter high, with rows counted down from v = 1. Row
        // 2 covers v from 0.5 to 0.25, so the lowest quarter is never picked.
        const float u0 = 0.5f * float( c.column );
        const float u1 = u0 + 0.5f;
        const float vTop = 1.0f - 0.25f * c.row;
        const float vBottom = vTop - 0.25f;
        // With centre ( 10, -4 ) and radius 2 the corners lie at x 8 and 12 and at y -6 and -2.
        // From vertex 0 to 1 it is y that grows while u does, so the cell appears turned by a
        // quarter on the quad.
        ExpectVertex( At( *drawer, 0 ), { 12.0f, -6.0f }, colour, { u0, vTop } );
        ExpectVertex( At( *drawer, 1 ), { 12.0f, -2.0f }, colour, { u1, vTop } );
        ExpectVertex( At( *drawer, 2 ), { 8.0f, -2.0f }, colour, { u1, vBottom } );
        ExpectVertex( At( *drawer, 3 ), { 8.0f, -6.0f }, colour, { u0, vBottom } );
    }
}

TEST_F( VaporDrawerTest, PutCircleAddsNothingOnceTheArrayHoldsCapacityQuads )
{
    const common::StrongHandle<VaporDrawer> drawer = Make( 2 );
    // Five circles go into room for two. The last three are dropped, so the first two must neither
    // be overwritten nor pushed out.
    for ( int i = 0; i < 5; ++i )
        drawer->putCircle( { float( i ), 0.0f }, 1.0f, { 1, 1, 1, 1 }, { 0, 0 }, 1 );
    EXPECT_EQ( drawer->vertexArray()->size(), 8 );
    EXPECT_FLOAT_EQ( At( *drawer, 4 ).pos.x, 2.0f ); // the second quad, centred at x = 1
    // The capacity is given in quads but the array counts vertices, 2 x 4 = 8. It must not have
    // grown to take the extra circles.
    EXPECT_EQ( drawer->vertexArray()->getCapacity(), 8 );

    // Both begin and clear empty the array, and a full drawer accepts circles again after begin.
    drawer->begin();
    EXPECT_EQ( drawer->vertexArray()->size(), 0 );
    drawer->putCircle( { 7.0f, 0.0f }, 1.0f, { 1, 1, 1, 1 }, { 0, 0 }, 1 );
    EXPECT_EQ( drawer->vertexArray()->size(), 4 );
    drawer->clear();
    EXPECT_EQ( drawer->vertexArray()->size(), 0 );

    // A capacity of zero or less must give a drawer that can be used but holds no quads.
    for ( int capacity : { 0, -3 } )
    {
        const common::StrongHandle<VaporDrawer> none = Make( capacity );
        none->putCircle( { 0.0f, 0.0f }, 1.0f, { 1, 1, 1, 1 }, { 0, 0 }, 1 );
        EXPECT_EQ( none->vertexArray()->size(), 0 ) << capacity;
    }
}

TEST_F( VaporDrawerTest, WithoutTextureOrProgramsRenderOnlyClearsAndTheCompositeDrawsNothing )
{
    const common::StrongHandle<TrivialFluidManager> manager( new TrivialFluidManager( 16 ) );
    const common::StrongHandle<VaporDrawer> drawer = Make( 4 );
    ASSERT_TRUE( drawer->vaporTarget().isInitialised() );
    drawer->putCircle( { 0.0f, 0.0f }, 1.0f, { 1, 1, 1, 1 }, { 0, 0 }, 1 );
    drawer->end();
    // Drops the calls made while building and filling the drawer, so the log below starts with
    // render.
    TakeLog();

    drawer->render( *manager );
    // One quad is waiting, yet the offscreen is only cleared, because no vapour texture was set.
    // Calls does not empty the log, so the draw counts below cover both renders and the composite.
    EXPECT_EQ( Calls( "Clear" ), Log_t{ "Clear 0 0 0 0 1 0 1" } );
    drawer->render( *manager );
    EXPECT_EQ( CountCalls( "Draw" ), 0 );
    // Here a texture is passed in, so what keeps the composite from drawing is that no program is
    // loaded.
    drawer->drawOffscreen( drawer->vaporTarget().getColourTexture(), 0.5f );
    EXPECT_EQ( CountCalls( "Draw" ), 0 );
    EXPECT_EQ( CountCalls( "BindShaderProgram" ), 0 );
}

TEST_F( VaporDrawerTest, AWidthOfZeroMakesNoOffscreenAndRenderDoesNothing )
{
    const common::StrongHandle<TrivialFluidManager> manager( new TrivialFluidManager( 16 ) );
    const common::StrongHandle<VaporDrawer> drawer = Make( 4, 0 );
    EXPECT_FALSE( drawer->vaporTarget().isInitialised() );
    // The reference size is separate from the offscreen size and is kept even when there is no
    // offscreen.
    EXPECT_EQ( drawer->referenceWidth(), 1920 );
    EXPECT_EQ( drawer->referenceHeight(), 1016 );
    TakeLog();
    // Not even the clear of the other test may appear, since there is no target to clear.
    drawer->render( *manager );
    EXPECT_EQ( TakeLog(), Log_t{} );
}

} // namespace
