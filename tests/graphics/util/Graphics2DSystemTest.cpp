/*
 * Checks the 2D system's path from queued quads to draw calls. DrawQuad converts pixels to clip
 * space and appends four vertices, opening a draw stage when the material differs from that of the
 * last stage; DrawQuads uploads the vertices, draws once per stage and empties both lists. The
 * tests look at the queue directly and at the recorded device calls. The limits on vertices and
 * stages are static, so a test that changes them has to put them back.
 */
#include "graphics/util/Graphics2DSystem.h"

#include "graphics/util/Graphics2DFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace kel;

namespace
{
class Graphics2DSystemTest : public ::testing::Test
{
protected:
    // A unit quad at (x, 0) with material.
    void Quad( Material_c* material, int x = 0 )
    {
        system().DrawQuad( x, 0, 1, 1, 0, 0, 1, 1, 0xffffffffu, material );
    }
    // Looked up on every call rather than kept as a reference, because one test replaces the
    // fixture's system.
    Graphics2DSystem_c& system() { return *m_fixture.graphics; }

    Graphics2DFixture_s m_fixture{ 1280, 720 };
    IntrusivePtr_c<Material_c> m_a{ new Material_c };
    IntrusivePtr_c<Material_c> m_b{ new Material_c };
};
} // namespace

TEST_F( Graphics2DSystemTest, QuadCornersGoToClipSpaceInOrder )
{
    // The viewport is 1280 by 720, so this quad fills it and its corners land on -1 and 1, with y
    // turned upwards. The texture arguments are a corner and a size: u runs from 0.25 to 0.25 +
    // 0.5 = 0.75, and v from 0.5 to 0.75. The corners go round the quad from the top left.
    system().DrawQuad( 0, 0, 1280, 720, 0.25f, 0.5f, 0.5f, 0.25f, 1, 2, 3, 4, m_a.Get(), 0.5f );
    ASSERT_EQ( system().GetVertexCount(), 4 );
    const struct
    {
        float x, y, u, v;
        u32 colour;
    } want[] = { { -1, 1, 0.25f, 0.5f, 1 },
                 { 1, 1, 0.75f, 0.5f, 2 },
                 { 1, -1, 0.75f, 0.75f, 3 },
                 { -1, -1, 0.25f, 0.75f, 4 } };
    for ( int i = 0; i < 4; ++i )
    {
        const Vertex2D_s& vertex = system().GetVertices()[i];
        EXPECT_FLOAT_EQ( vertex.x, want[i].x ) << i;
        EXPECT_FLOAT_EQ( vertex.y, want[i].y ) << i;
        EXPECT_EQ( vertex.z, 0.5f ) << i;
        EXPECT_FLOAT_EQ( vertex.u, want[i].u ) << i;
        EXPECT_FLOAT_EQ( vertex.v, want[i].v ) << i;
        EXPECT_EQ( vertex.colour, want[i].colour ) << i;
    }

    system().DrawQuad( 640, 360, 1, 1, 0, 0, 1, 1, 7u, m_a.Get() ); // the default z
    system().SetDefaultZ( 0.25f );
    system().DrawQuad( 640, 360, 1, 1, 0, 0, 1, 1, 7u, 8u, 9u, 10u, m_a.Get() );
    EXPECT_FLOAT_EQ( system().GetVertices()[4].x, 0.0f );
    EXPECT_FLOAT_EQ( system().GetVertices()[4].y, 0.0f );
    // Vertex 4 was queued before the default changed and keeps the old depth, so the default is
    // read when a quad is queued and not at the flush.
    EXPECT_EQ( system().GetVertices()[4].z, 1.0f );
    EXPECT_EQ( system().GetVertices()[7].colour, 7u );
    EXPECT_EQ( system().GetVertices()[8].z, 0.25f );
    EXPECT_EQ( system().GetVertices()[11].colour, 10u );
}

TEST_F( Graphics2DSystemTest, RunsOfOneMaterialShareAStageAndEachStageIsOneDraw )
{
    // Only neighbouring quads merge. The last quad of m_a opens a third stage instead of joining
    // the first, which keeps the drawing order where quads overlap.
    Quad( m_a.Get() );
    Quad( m_a.Get() );
    Quad( m_b.Get() );
    Quad( m_a.Get() );
    Quad( nullptr ); // dropped
    const Vector_c<DrawStage_s>& stages = system().GetDrawStages();
    ASSERT_EQ( stages.Size(), 3 );
    const struct
    {
        Material_c* material;
        int first, count;
    } want[] = { { m_a.Get(), 0, 8 }, { m_b.Get(), 8, 4 }, { m_a.Get(), 12, 4 } };
    for ( int i = 0; i < 3; ++i )
    {
        EXPECT_EQ( stages[i].material.Get(), want[i].material ) << i;
        EXPECT_EQ( stages[i].firstVertex, want[i].first ) << i;
        EXPECT_EQ( stages[i].vertexCount, want[i].count ) << i;
    }

    system().DrawQuads();
    Log_t uploadsAndDraws;
    for ( const std::string& line : m_fixture.device.TakeLog() )
    {
        // Finding a prefix with rfind at position 0 tests whether the line starts with it. The
        // vertex array's own identity is cut off, as the test has no handle to compare it with.
        if ( line.rfind( "BufferData", 0 ) == 0 || line.rfind( "BindVertexArray", 0 ) == 0 ||
             line.rfind( "Draw ", 0 ) == 0 )
            uploadsAndDraws.push_back( line.rfind( "BindVertexArray", 0 ) == 0 ? "BindVertexArray" : line );
    }
    // One upload serves the three draws: 16 vertices of 24 bytes, five floats and a colour, make
    // 384.
    EXPECT_EQ( uploadsAndDraws, ( Log_t{ Line( "BufferData", system().GetVertexBuffer() ) + " 0 384",
                                         "BindVertexArray", "Draw 6 0 8", "Draw 6 8 4", "Draw 6 12 4" } ) );
    EXPECT_EQ( system().GetVertexCount(), 0 );
    EXPECT_TRUE( system().GetDrawStages().IsEmpty() );

    system().DrawQuads(); // nothing queued
    EXPECT_EQ( m_fixture.device.TakeLog(), Log_t{} );
}

TEST_F( Graphics2DSystemTest, FullStoreOrStageListDropsQuadsUntilTheFlush )
{
    for ( int i = 0; i < 2048; ++i )
        Quad( m_a.Get(), i );
    EXPECT_EQ( system().GetVertexCount(), 8192 );
    // The material matches the last stage, so it is the vertex limit that refuses this quad: 2048
    // quads of four fill the 8192 vertices.
    Quad( m_a.Get() );
    EXPECT_EQ( system().GetVertexCount(), 8192 );
    system().DrawQuads();
    Quad( m_a.Get() );
    EXPECT_EQ( system().GetVertexCount(), 4 );
    system().DrawQuads();

    // Alternating materials give each quad its own stage, reaching the stage limit at 1024
    // vertices, well before the vertex limit.
    for ( int i = 0; i < 256; ++i )
        Quad( i % 2 ? m_b.Get() : m_a.Get() );
    EXPECT_EQ( system().GetDrawStages().Size(), 256 );
    Quad( m_a.Get() ); // a 257th stage
    EXPECT_EQ( system().GetVertexCount(), 1024 );
    // The 256th quad used m_b, so this one needs no new stage and is accepted although the list is
    // full.
    Quad( m_b.Get() ); // the last stage grows
    EXPECT_EQ( system().GetVertexCount(), 1028 );
    EXPECT_EQ( system().GetDrawStages().Back().vertexCount, 8 );
}

TEST_F( Graphics2DSystemTest, LimitsApplyToSystemsMadeLaterAndLossDropsTheStore )
{
    Graphics2DSystem_c::SetVertexAndDrawStageLimits( 10, 1 ); // rounded down to two quads
    m_fixture.graphics.reset(); // before the next is made, which becomes the live one
    m_fixture.graphics.reset( Graphics2DSystem_c::Create() );
    // Restores the limits for the tests that follow. The system just made keeps its own capacity,
    // as the next check shows.
    Graphics2DSystem_c::SetVertexAndDrawStageLimits( 8192, 256 );
    EXPECT_EQ( system().GetVertexCapacity(), 8 );
    // The first quad opens the one stage allowed, m_b is refused for needing another, the next m_a
    // fills the store to 8 vertices and the last finds it full.
    Quad( m_a.Get() );
    Quad( m_b.Get() ); // a second stage
    Quad( m_a.Get() );
    Quad( m_a.Get() );
    EXPECT_EQ( system().GetVertexCount(), 8 );

    // Static, so it reaches the live system by itself. Queued quads are lost, and new ones are
    // dropped until OnResetDevice.
    Graphics2DSystem_c::OnLostDevice();
    EXPECT_EQ( system().GetVertexCount(), 0 );
    Quad( m_a.Get() );
    EXPECT_EQ( system().GetVertexCount(), 0 );
    system().DrawQuads();
    Graphics2DSystem_c::OnResetDevice();
    Quad( m_a.Get() );
    EXPECT_EQ( system().GetVertexCount(), 4 );
}

TEST( Graphics2DSystemAlone, WithoutTheResourceInterfaceEveryQuadIsDropped )
{
    RecordingDevice_c device;
    const std::unique_ptr<Graphics2DSystem_c> system( Graphics2DSystem_c::Create() );
    const IntrusivePtr_c<Material_c> material( new Material_c );
    system->DrawQuad( 0, 0, 1, 1, 0, 0, 1, 1, 0u, material.Get() );
    EXPECT_EQ( system->GetVertexCount(), 0 );
    // With an empty queue the flush must get by without the missing resources.
    system->DrawQuads();
}
