/*
 * Drives a Sprite2DDrawer on a device that logs its calls, and checks both that log and the bytes
 * that reach the GPU buffer. A frame runs swap, then GetBufferPtr for room that the caller fills,
 * then flush, which uploads and draws what was added since the flush before. Runs of the same
 * frame lie one behind another in one stream, and swap rewinds it only once the frame count has
 * moved on. The log is emptied between steps, so a comparison covers just the calls made since
 * then.
 */
#include "display/Sprite2DDrawer.h"
#include "core/framework/FrameCount.h"
#include "display/SpriteDrawerSetup.h"
#include "display/SpriteMng.h"
#include "graphics/NullBuffer.h"
#include "render/VertexArrayDeviceFixture.h"

#include <algorithm>
#include <cstring>
#include <string>

using lumo2d::Sprite2DDrawer;
using lumo2d::Vertex_SpriteQuad;

namespace
{

class Sprite2DDrawerTest : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        // The tests compare frameStamp with fixed numbers, so the count has to start from 0
        // whatever ran before.
        framework::ResetFrameCount();
    }
    void TearDown() override
    {
        // The drawer is a member and outlives TearDown, so it gives up its device objects here,
        // before the base fixture is torn down.
        m_drawer.release();
        VertexArrayDeviceFixture::TearDown();
    }

    // Quads of one run: each vertex's x is its quad's number, counted from first.
    void WriteQuads( int count, int first = 0 )
    {
        for ( int quad = 0; quad < count; ++quad )
        {
            // Room is asked for one quad at a time, so a long run can outgrow the store part way
            // through; the pointer is fetched anew for each quad.
            Vertex_SpriteQuad* vertices = m_drawer.GetBufferPtr( 4 );
            // A failed ASSERT returns from this helper only, and the calling test goes on.
            ASSERT_NE( vertices, nullptr );
            for ( int corner = 0; corner < 4; ++corner )
                vertices[corner] =
                    Vertex_SpriteQuad{ { float( first + quad ), float( corner ), 0, 0 }, {}, {}, {} };
        }
    }
    // The x of the quad at index in the GPU buffer.
    float UploadedX( int quad ) const
    {
        const auto& buffer = static_cast<const kel::NullBuffer_c&>( *m_drawer.gpuBuffer() );
        float x = 0;
        // Reads the buffer's bytes and not the drawer's store, so a value found here was really
        // uploaded. Position comes first in a vertex, so the quad's first float is x.
        std::memcpy( &x, buffer.GetData() + quad * Sprite2DDrawer::kQuadBytes, sizeof( x ) );
        return x;
    }
    // Looked up on every call, because a second init or growth replaces the buffer and the log
    // tells buffers apart by id.
    std::string BufferId() const { return std::to_string( m_drawer.gpuBuffer()->GetId() ); }

    Sprite2DDrawer m_drawer;
};

TEST_F( Sprite2DDrawerTest, InitMakesTheDeclarationBufferArrayAndStoreOnce )
{
    m_drawer.init( 2000, zon::DefaultVramManager::Get() );
    // The order of the calls is part of the check. The buffer size is 2000 quads of 4 vertices of
    // 64 bytes, which is 512000.
    EXPECT_EQ(
        Calls( "" ),
        ( Log_t{ "CreateVertexDeclaration", "VertexDeclaration AddAttribute 0 0 0 4 0",
                 "VertexDeclaration AddAttribute 0 4 0 4 0", "VertexDeclaration AddAttribute 0 3 0 4 0",
                 "VertexDeclaration AddAttribute 0 3 0 4 0", "VertexDeclaration Create 4",
                 "CreateBuffer 0 2 512000", "CreateVertexBuffer 512000", "CreateVertexArray" } ) );
    const kel::VertexDeclaration_c& declaration = *m_drawer.declaration();
    EXPECT_EQ( declaration.GetVertexSize(), 64 );
    // Attributes 2 and 3 leave identical lines in the log, so their usage indices are checked on
    // the declaration itself. Offset 48 is three attributes of 16 bytes.
    EXPECT_EQ( declaration.GetAttribute( 2 ).usageIndex, 0 );
    EXPECT_EQ( declaration.GetAttribute( 3 ).usageIndex, 1 );
    EXPECT_EQ( declaration.GetAttribute( 3 ).offset, 48 );
    EXPECT_EQ( m_drawer.capacity(), 2000u );
    EXPECT_NE( m_drawer.store(), nullptr );
    EXPECT_EQ( m_drawer.vram(), zon::DefaultVramManager::Get() );

    // A second init keeps the declaration and makes a buffer of its own size.
    const kel::VertexDeclaration_c* first = m_drawer.declaration().Get();
    m_drawer.init( 10, nullptr );
    // 10 quads of 256 bytes make 2560, and the absence of declaration calls shows that the first
    // one is reused.
    EXPECT_EQ( Calls( "" ),
               ( Log_t{ "CreateBuffer 0 2 2560", "CreateVertexBuffer 2560", "CreateVertexArray" } ) );
    EXPECT_EQ( m_drawer.declaration().Get(), first );

    m_drawer.release();
    EXPECT_EQ( m_drawer.declaration(), nullptr );
    EXPECT_EQ( m_drawer.gpuBuffer(), nullptr );
    EXPECT_EQ( m_drawer.store(), nullptr );
    EXPECT_EQ( m_drawer.capacity(), 0u );
    // With the count starting at 0 here, -1 stands for no frame at all.
    EXPECT_EQ( m_drawer.frameStamp(), -1 );
}

TEST_F( Sprite2DDrawerTest, RunsOfOneFrameAppendAndTheNextFrameStartsAtVertexZero )
{
    m_drawer.init( 2000, nullptr );
    m_drawer.swap();
    WriteQuads( 2 );
    TakeLog();
    m_drawer.flush();
    Log_t log = TakeLog();
    // Two quads are 512 bytes from offset 0, drawn as 8 vertices from vertex 0.
    EXPECT_EQ( log.front(), "BufferData " + BufferId() + " 0 512" );
    EXPECT_EQ( std::count( log.begin(), log.end(),
                           "BindVertexArray " + std::to_string( m_drawer.vertexArray()->GetId() ) ),
               1 );
    EXPECT_EQ( std::count( log.begin(), log.end(), "Draw 6 0 8" ), 1 );

    // A second manager in the same frame: its swap changes nothing, its quads follow.
    m_drawer.swap();
    WriteQuads( 1, 2 );
    m_drawer.flush();
    log = TakeLog();
    // The run lands behind the first: offset 512 for its 256 bytes, and vertex 8 for its 4
    // vertices.
    EXPECT_EQ( log.front(), "BufferData " + BufferId() + " 512 256" );
    EXPECT_EQ( std::count( log.begin(), log.end(), "Draw 6 8 4" ), 1 );
    // drawn() counts quads over the whole frame, 2 + 1, and not just those of the last flush.
    EXPECT_EQ( m_drawer.drawn(), 3 );
    EXPECT_EQ( UploadedX( 0 ), 0.0f );
    EXPECT_EQ( UploadedX( 2 ), 2.0f );

    framework::IncrFrameCount();
    m_drawer.swap();
    EXPECT_EQ( m_drawer.written(), 0 );
    EXPECT_EQ( m_drawer.batchFirst(), 0 );
    EXPECT_EQ( m_drawer.drawn(), 0 );
    EXPECT_EQ( m_drawer.frameStamp(), 1 );
    WriteQuads( 1, 7 );
    m_drawer.flush();
    // The new frame overwrites the start of the stream, so quad 0 now reads 7.
    EXPECT_EQ( Calls( "BufferData" ), Log_t{ "BufferData " + BufferId() + " 0 256" } );
    EXPECT_EQ( UploadedX( 0 ), 7.0f );
}

TEST_F( Sprite2DDrawerTest, FlushWithoutNewQuadsUploadsAndDrawsNothing )
{
    m_drawer.init( 4, nullptr );
    m_drawer.swap();
    TakeLog();
    // Nothing has been written since swap, so not even a bind may reach the device.
    m_drawer.flush();
    EXPECT_EQ( Calls( "" ), Log_t{} );

    WriteQuads( 1 );
    m_drawer.flush();
    TakeLog();
    // The quad was used up by the flush before, so a repeated flush must not draw it twice.
    m_drawer.flush();
    EXPECT_EQ( Calls( "" ), Log_t{} );
    EXPECT_EQ( m_drawer.drawn(), 1 );
}

TEST_F( Sprite2DDrawerTest, AFrameOverTheCapacityGrowsStoreAndBufferAndDrawsEveryRunOnce )
{
    m_drawer.init( 2, nullptr );
    m_drawer.swap();
    WriteQuads( 1 );
    m_drawer.flush(); // a run of another bindable, drawn from the first buffer
    TakeLog();

    // The second run passes the capacity twice while pending.
    WriteQuads( 4, 1 );
    // One flushed quad and four pending ones need room for 5, so the capacity goes 2, 4, 8, and
    // the buffers are 4 * 256 and 8 * 256 bytes.
    EXPECT_EQ( Calls( "CreateBuffer" ), ( Log_t{ "CreateBuffer 0 2 1024", "CreateBuffer 0 2 2048" } ) );
    EXPECT_EQ( m_drawer.capacity(), 8u );
    m_drawer.flush();
    const Log_t log = TakeLog();
    // The pending run keeps its place behind quad 0 in the new buffer: offset 256, 4 * 256 bytes,
    // 16 vertices from vertex 4.
    EXPECT_EQ( std::count( log.begin(), log.end(), "BufferData " + BufferId() + " 256 1024" ), 1 );
    EXPECT_EQ( std::count( log.begin(), log.end(), "Draw 6 4 16" ), 1 );
    EXPECT_EQ( m_drawer.gpuBuffer()->GetSize(), 2048 );
    // Starts at quad 1, since quad 0 was uploaded to and drawn from the first buffer.
    for ( int quad = 1; quad < 5; ++quad )
        EXPECT_EQ( UploadedX( quad ), float( quad ) );
    EXPECT_EQ( m_drawer.drawn(), 5 );

    // The grown stream is kept: the next frame fills it without growing.
    framework::IncrFrameCount();
    m_drawer.swap();
    WriteQuads( 8 );
    m_drawer.flush();
    EXPECT_EQ( CountCalls( "CreateBuffer" ), 0 );
    EXPECT_EQ( CountCalls( "Draw 6 0 32" ), 1 );
}

TEST_F( Sprite2DDrawerTest, RunsPastVertex65536GoInBatchesWithABaseVertex )
{
    m_drawer.init( 2000, nullptr );
    m_drawer.swap();
    WriteQuads( 16500 );
    TakeLog();
    m_drawer.flush();
    // 16500 quads are 66000 vertices. The first batch takes 65536 of them, which is 16384 quads
    // with 6 indices each, or 98304. The other 116 quads give 464 vertices and 696 indices,
    // counted from base vertex 65536.
    EXPECT_EQ( Calls( "Draw" ), ( Log_t{ "Draw 6 0 66000", "DrawIndexed 3 0 65536 0 98304 0",
                                         "DrawIndexed 3 0 464 0 696 65536" } ) );
}

TEST_F( Sprite2DDrawerTest, WithoutInitRoomStillGrowsAndNothingIsDrawn )
{
    m_drawer.swap();
    WriteQuads( 3 );
    EXPECT_EQ( m_drawer.capacity(), 4u );
    // The store takes quads without init, but there is no GPU buffer to send them to, so flush
    // makes no device call.
    m_drawer.flush();
    EXPECT_EQ( Calls( "" ), Log_t{} );
    EXPECT_EQ( m_drawer.GetBufferPtr( -1 ), nullptr );
}

TEST_F( Sprite2DDrawerTest, StartUpMakesTheSharedStreamAndTheManagersBindableChain )
{
    lumo2d::BindableObject& managers = lumo2d::SpriteMng::s_bindable_obj;
    // s_bindable_obj is static and outlives the test, so its depth mode is kept here and put back
    // at the end, where the chain is also cut.
    const int32_t depthMode = managers.m_depthMode;
    lumo2d::InitSpriteDrawer( 2000, zon::DefaultVramManager::Get() );
    ASSERT_NE( lumo2d::SpriteMng::_drawer, nullptr );
    EXPECT_EQ( lumo2d::SpriteMng::_drawer->capacity(), 2000u );
    EXPECT_NE( lumo2d::SpriteMng::_drawer->vertexArray(), nullptr );
    EXPECT_EQ( managers.m_depthMode, lumo2d::BindableObject::DEPTH_TEST_WRITE );
    // The chain has two links: the managers' own object with depth test and write, then one with
    // depth off that ends it.
    const lumo2d::BindableObject* next = managers.getNextBindable();
    ASSERT_NE( next, nullptr );
    EXPECT_EQ( next->m_depthMode, lumo2d::BindableObject::DEPTH_OFF );
    EXPECT_EQ( next->getNextBindable(), nullptr );

    lumo2d::ShutdownSpriteDrawer();
    EXPECT_EQ( lumo2d::SpriteMng::_drawer, nullptr );
    managers.m_depthMode = depthMode;
    managers.setNextBindable( nullptr );
}

} // namespace
