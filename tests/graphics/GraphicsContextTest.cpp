/*
 * Checks the graphics context's cache of bound state by comparing the calls that reach a recording
 * device with the calls expected. TakeLog hands over the lines recorded so far and empties the
 * log, so each check sees only what happened since the last one, and the tests call it without
 * using the result to drop setup noise. A bind of what the cache already holds must leave no line.
 * Constants take a longer path: reserving maps a buffer, the test fills it, and PrepareDraw unmaps
 * and binds it before a draw.
 */
#include "RecordingDevice.h"
#include "graphics/GfxContext.h"
#include "graphics/NullBuffer.h"
#include "graphics/null/NullDeviceContext.h"
#include "graphics/null/NullShader.h"
#include "graphics/null/NullWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace kel;

namespace
{
// A shader with one default vertex block of one float4, or with none.
IntrusivePtr_c<Shader_c> MakeShader( bool withBlock )
{
    NullShader_c* shader = new NullShader_c;
    if ( withBlock )
    {
        // One float4 makes a block of 16 bytes, the size seen later in the Map lines.
        const ConstantInfo_c colour{ 0, kConstantFloat4, 1, MakeStrId( "colour" ) };
        shader->GetLayouts().PushBack( ConstantLayout_c() );
        shader->GetLayouts()[0].Create( -1, &colour, 1, true, 0 );
    }
    return IntrusivePtr_c<Shader_c>( shader );
}

class GraphicsContextTest : public ::testing::Test
{
protected:
    // Drops what starting the device has recorded, so each test begins with an empty log.
    void SetUp() override { m_device.TakeLog(); }

    // Must stay above m_context: members are initialised in the order of declaration, and the
    // context is fetched once the device exists.
    RecordingDevice_c m_device;
    GfxContext_c& m_context = *GfxContext_c::Get();
};
} // namespace

TEST_F( GraphicsContextTest, RedundantBindsAreFiltered )
{
    // Both states come from equal descriptions, yet must count as different: the cache compares
    // objects, not their contents.
    const IntrusivePtr_c<BlendState_c> blend = BlendState_c::Create( BlendStateDesc_c() );
    const IntrusivePtr_c<BlendState_c> other = BlendState_c::Create( BlendStateDesc_c() );
    const IntrusivePtr_c<BlendState_c> none;
    m_device.TakeLog();
    struct Case_s
    {
        const IntrusivePtr_c<BlendState_c>* state;
        bool forwarded;
    };
    // The order matters, as each bind is judged against the one before it. The last row forwards
    // blend again because other has replaced it.
    const Case_s cases[] = {
        { &blend, true }, { &blend, false }, // the same object twice
        { &none, true },  { &none, false },  // null after an object, then null again
        { &other, true }, { &blend, true },
    };
    for ( const Case_s& c : cases )
    {
        m_context.BindBlendState( *c.state );
        EXPECT_EQ( m_device.TakeLog(), c.forwarded ? Log_t{ Line( "BindBlendState", *c.state ) } : Log_t{} )
            << GetResourceId( c.state->Get() );
    }
    // The reset itself sends binds, which are dropped here so that only the next bind is checked.
    m_context.ResetState();
    m_device.TakeLog();
    m_context.BindBlendState( blend ); // forgotten by the reset
    EXPECT_EQ( m_device.TakeLog(), ( Log_t{ Line( "BindBlendState", blend ) } ) );
}

TEST_F( GraphicsContextTest, ResetStateTakesTheWindowSizeAndRebindsEverything )
{
    // Must exist before the reset, which takes the viewport from its size.
    const std::unique_ptr<NullWindow_c> window( NullWindow_c::Create( "" ) );
    m_context.ResetState();
    const Viewport_s& viewport = m_context.GetViewport();
    EXPECT_EQ( viewport.right, window->GetWidth() );
    EXPECT_EQ( viewport.bottom, window->GetHeight() );
    EXPECT_EQ( viewport.maxDepth, 1.0f );
    const Log_t log = m_device.TakeLog();
    // An assertion rather than an expectation, because the lines below index the log.
    ASSERT_GE( log.size(), 11u );
    EXPECT_EQ( log[0], "BindFrameBuffer 0" );
    EXPECT_EQ( log[1], "SetViewport 0 1280 0 720 0 1" );
    EXPECT_EQ( log.size(), 11u + 16u + 16u ); // ten state binds, the vertex array, 16 + 16 samplers
}

TEST_F( GraphicsContextTest, FramesOpenOnTheBackBufferAndAlwaysUnbindOnClose )
{
    EXPECT_TRUE( m_context.BeginFrame() );
    EXPECT_TRUE( m_context.IsFrameOpen() );
    EXPECT_EQ( m_device.TakeLog(), ( Log_t{ "MakeCurrent" } ) ); // the back buffer is already bound
    // A null frame buffer means the back buffer, which the cache already holds, so nothing is
    // sent.
    EXPECT_TRUE( m_context.BindFrameBuffer( nullptr ) );
    EXPECT_TRUE( m_device.TakeLog().empty() );
    m_context.EndFrame();
    EXPECT_FALSE( m_context.IsFrameOpen() );
    // Closing sends the unbind even though the back buffer is bound already; it does not go
    // through the filter.
    EXPECT_EQ( m_device.TakeLog(), ( Log_t{ "BindFrameBuffer 0", "SwapBuffers" } ) );

    // A device context that cannot draw now leaves the frame closed and the cache as it was.
    struct NoFrames_c : NullDeviceContext_c
    {
        bool BeginFrame() override { return false; }
    };
    m_context.SetDeviceContext( IntrusivePtr_c<GfxDeviceContext_c>( new NoFrames_c ) );
    // Has no surfaces; it only serves as a binding that differs from the back buffer.
    const IntrusivePtr_c<FrameBuffer_c> target =
        m_device->CreateFrameBuffer( FrameBufferDesc_c( nullptr, nullptr ) );
    EXPECT_TRUE( m_context.BindFrameBuffer( target ) );
    m_device.TakeLog();
    EXPECT_FALSE( m_context.BeginFrame() );
    EXPECT_FALSE( m_context.IsFrameOpen() );
    EXPECT_TRUE( m_context.BindFrameBuffer( target ) );
    EXPECT_TRUE( m_device.TakeLog().empty() );
}

TEST_F( GraphicsContextTest, SamplersAreBoundByUnit )
{
    IntrusivePtr_c<SamplerState_c> samplers[8];
    for ( IntrusivePtr_c<SamplerState_c>& sampler : samplers )
        sampler = SamplerState_c::Create( SamplerStateDesc_c( nullptr, kAddressWrap, kFilterLinear ) );
    m_device.TakeLog();
    // The array is indexed by unit, not from the start of the range: unit 2 gets samplers[2]. A
    // caller must therefore pass an array that reaches the last unit bound.
    m_context.BindVertexSamplers( 2, 3, samplers );
    EXPECT_EQ( m_device.TakeLog(),
               ( Log_t{ "BindVertexSampler 2 " + std::to_string( samplers[2]->GetId() ),
                        "BindVertexSampler 3 " + std::to_string( samplers[3]->GetId() ),
                        "BindVertexSampler 4 " + std::to_string( samplers[4]->GetId() ) } ) );
    // Covers units -4 to 0, of which only 0 is bound, with samplers[0]; the entries before the
    // array must not be read.
    m_context.BindVertexSamplers( -4, 5, samplers ); // units below 0 do not exist
    EXPECT_EQ( m_device.TakeLog(),
               ( Log_t{ "BindVertexSampler 0 " + std::to_string( samplers[0]->GetId() ) } ) );
    m_context.BindPixelSamplers( 0, 0, samplers );
    // Units run from 0 to 15.
    m_context.BindPixelSampler( 16, samplers[0] ); // no such unit
    EXPECT_TRUE( m_device.TakeLog().empty() );
}

TEST_F( GraphicsContextTest, ConstantsAreReservedFromTheProgramAndCommittedBeforeDraws )
{
    const IntrusivePtr_c<Shader_c> withBlock = MakeShader( true ), without = MakeShader( false );
    const IntrusivePtr_c<ShaderProgram_c> program = m_device->GetShaderProgram( withBlock, without );
    // A reference into the program's own template, valid while program is held. The log lines
    // below name this buffer.
    const IntrusivePtr_c<GfxBuffer_c>& buffer = program->GetVertexTemplates()[0].GetBuffer();
    m_context.BindShaderProgram( program );
    m_device.TakeLog();

    m_context.PrepareDraw(); // nothing reserved: nothing to do
    EXPECT_TRUE( m_device.TakeLog().empty() );

    // Reserving maps the buffer at once, all 16 bytes from offset 0, and the returned block is
    // then filled in place.
    ConstantBuffer_c& block = m_context.ReserveVertexConstants( -1, -1 );
    EXPECT_EQ( m_device.TakeLog(),
               ( Log_t{ Line( "Map", buffer ) + " 3 0 16", Line( "DeviceMap", buffer ) + " 3 0 16" } ) );
    const float colour[4] = { 1.0f, 0.5f, 0.25f, 1.0f };
    block.Set( block.GetIndex( MakeStrId( "colour" ) ), colour, sizeof( colour ) );
    // A block the program does not have, or an index far out of range such as 40, gives a block
    // without a layout instead of failing, so callers can test GetLayout.
    EXPECT_FALSE( m_context.ReservePixelConstants( -1, -1 ).GetLayout() ); // the pixel shader has none
    EXPECT_FALSE( m_context.ReserveVertexConstants( 3, -1 ).GetLayout() );
    EXPECT_FALSE( m_context.ReserveVertexConstants( 40, -1 ).GetLayout() );
    m_device.TakeLog();

    m_context.PrepareDraw();
    // The unmap must come before the bind, as OpenGL does not let a draw read a buffer that is
    // still mapped in the ordinary way.
    EXPECT_EQ( m_device.TakeLog(), ( Log_t{ Line( "Unmap", buffer ), Line( "DeviceUnmap", buffer ),
                                            Line( "BindVertexConstants -1", buffer ) } ) );
    // Reads the buffer's own storage to show that the values set in the block arrived there.
    EXPECT_EQ( std::memcmp( static_cast<const NullBuffer_c&>( *buffer ).GetData(), colour, sizeof( colour ) ),
               0 );
    m_context.PrepareDraw(); // committed already
    EXPECT_TRUE( m_device.TakeLog().empty() );

    // Whole blocks by layout: reserved, filled and committed at once.
    const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    // Needs no PrepareDraw: the bind is already the last line in the log when the call returns.
    m_context.BindConstants( *program->GetVertexTemplates()[0].GetLayout(), white, 0 );
    EXPECT_EQ( m_device.TakeLog().back(), Line( "BindVertexConstants -1", buffer ) );
    EXPECT_EQ( std::memcmp( static_cast<const NullBuffer_c&>( *buffer ).GetData(), white, sizeof( white ) ),
               0 );
}

TEST_F( GraphicsContextTest, OwnIndexBufferBindsDoNotHideTheNextCachedBind )
{
    const IntrusivePtr_c<GfxBuffer_c> indices =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferIndex, 0, 12, nullptr ) );
    m_context.BindIndexBuffer( indices );
    // Goes straight to the device context, past the cache, and changes the bound index buffer. If
    // the cache still trusted its old entry, the bind below would be filtered out and later draws
    // would use the quad indices.
    m_context.GetDeviceContext().Draw( kQuads, 0, 4 ); // binds the shared quad indices
    m_device.TakeLog();
    m_context.BindIndexBuffer( indices );
    EXPECT_EQ( m_device.TakeLog(), ( Log_t{ Line( "BindIndexBuffer", indices ) } ) );
}
