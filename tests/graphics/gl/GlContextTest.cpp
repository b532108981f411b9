/*
 * Drives the device context on a live GL context and checks its effect through GL queries, pixels
 * read back and its own count of state changes. The plain tests bind state objects, constant
 * blocks, frame buffers, fences and markers directly on m_context. The draw fixture binds
 * programs, vertex arrays and constants through GfxContext_c, commits them with PrepareDraw and
 * then draws on m_context, with and without vertex array objects. The read fixture clears the
 * window to known values and reads them through pixel buffers. Both fixtures narrow the
 * capabilities before they create resources that depend on them.
 */
#include "GlDeviceTestContext.h"
#include "graphics/gl/GlBlendState.h"
#include "graphics/gl/GlBuffer.h"
#include "graphics/gl/GlFrameBuffer.h"

#include <cstring>

using namespace kel;

namespace
{
// Only the //var line spells the name "tint" that SetTint looks up. GLSL skips it as a comment and
// knows the uniform as _tint, so the two lines must stay in step.
const char kTintPixelSource[] = "//var float4 tint :  : _tint : 1 : 1\n"
                                "uniform vec4 _tint;\n"
                                "void main() { gl_FragColor = _tint; }\n";

// For names with a single value only: one that returns more would write past the variable, which
// is why the polygon mode is read into an array.
GLint GetInteger( GLenum name )
{
    GLint value = 0;
    glGetIntegerv( name, &value );
    return value;
}

// Sets no enable flag: the tests expect these factors alone to switch GL_BLEND on, while a default
// description leaves it off.
BlendStateDesc_c AlphaBlending()
{
    BlendStateDesc_c desc;
    desc.srcColour = kBlendSrcAlpha;
    desc.destColour = kBlendInvSrcAlpha;
    desc.srcAlpha = kBlendSrcAlpha;
    desc.destAlpha = kBlendInvSrcAlpha;
    return desc;
}

const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
} // namespace

using GlContextTest = GlDeviceTestContext;

TEST_F( GlContextTest, EqualBlendStatesCostNoDriverCalls )
{
    const BlendStateDesc_c desc = AlphaBlending();
    // Two objects with equal contents but different ids, so a cache that compared only ids would
    // send the state twice.
    const IntrusivePtr_c<BlendState_c> first( new GlBlendState_c( &desc, 1 ) );
    const IntrusivePtr_c<BlendState_c> second( new GlBlendState_c( &desc, 1 ) );
    ASSERT_NE( GetResourceId( first.Get() ), GetResourceId( second.Get() ) );

    // Counts are compared as differences because the set-up may already have changed state.
    const int before = m_context->GetStateChangeCount();
    m_context->BindBlendState( first );
    const int afterFirst = m_context->GetStateChangeCount();
    EXPECT_EQ( afterFirst - before, 2 ) << "blending on, then the factors";
    m_context->BindBlendState( second );
    EXPECT_EQ( m_context->GetStateChangeCount(), afterFirst );
    EXPECT_TRUE( glIsEnabled( GL_BLEND ) );
    EXPECT_EQ( GetInteger( GL_BLEND_SRC_RGB ), GL_SRC_ALPHA );
    EXPECT_EQ( GetInteger( GL_BLEND_DST_ALPHA ), GL_ONE_MINUS_SRC_ALPHA );

    m_context->BindBlendState( nullptr );
    EXPECT_FALSE( glIsEnabled( GL_BLEND ) );
    m_context->BindBlendState( nullptr );
    // Two null binds cost one change in all: blending goes off once, and the second bind finds
    // nothing to do.
    EXPECT_EQ( m_context->GetStateChangeCount(), afterFirst + 1 );
}

TEST_F( GlContextTest, AChangedFactorResendsTheWholeGroup )
{
    const BlendStateDesc_c alpha = AlphaBlending();
    BlendStateDesc_c additive = alpha;
    additive.destColour = kBlendOne;
    const IntrusivePtr_c<GlBlendState_c> first( new GlBlendState_c( &alpha, 1 ) );
    const IntrusivePtr_c<GlBlendState_c> second( new GlBlendState_c( &additive, 1 ) );

    struct Step_s
    {
        const IntrusivePtr_c<GlBlendState_c>& state;
        GLint destColour;
    };
    // Returns to the first state at the end, so the changed factor has to travel both ways.
    const Step_s steps[] = {
        { first, GL_ONE_MINUS_SRC_ALPHA }, { second, GL_ONE }, { first, GL_ONE_MINUS_SRC_ALPHA } };
    for ( const Step_s& step : steps )
    {
        m_context->BindBlendState( step.state );
        // The context's shadow copy and the driver must agree after each bind; a stale shadow
        // would suppress a later change that is needed.
        EXPECT_TRUE( m_context->GetBlendShadow( 0 ) == step.state->GetTarget( 0 ) );
        EXPECT_EQ( GetInteger( GL_BLEND_SRC_RGB ), GL_SRC_ALPHA );
        EXPECT_EQ( GetInteger( GL_BLEND_DST_RGB ), step.destColour );
        EXPECT_EQ( GetInteger( GL_BLEND_SRC_ALPHA ), GL_SRC_ALPHA );
        EXPECT_EQ( GetInteger( GL_BLEND_DST_ALPHA ), GL_ONE_MINUS_SRC_ALPHA );
    }
    // The loop ends on first, so going to second alters one factor only, yet counts as one change
    // because the four are sent together.
    const int count = m_context->GetStateChangeCount();
    m_context->BindBlendState( second );
    EXPECT_EQ( m_context->GetStateChangeCount(), count + 1 ) << "the four factors as one group";
}

TEST_F( GlContextTest, PerTargetAndGlobalBlendingAgree )
{
    for ( const bool perTarget : { true, false } )
    {
        ChangeCaps( [&]( GlCaps_s& caps ) { caps.drawBuffersBlend = perTarget; } );
        BlendStateDesc_c descs[2] = { AlphaBlending(), BlendStateDesc_c() };
        // This mask leaves green out on target 1, and green is what mask[1] reads back below.
        descs[1].writeMask = 1;
        const IntrusivePtr_c<BlendState_c> state( new GlBlendState_c( descs, 2 ) );
        m_context->BindBlendState( state );
        EXPECT_TRUE( glIsEnabledi( GL_BLEND, 0 ) ) << perTarget;
        EXPECT_EQ( bool( glIsEnabledi( GL_BLEND, 1 ) ), !perTarget ) << "one global switch";
        GLboolean mask[4] = {};
        glGetBooleani_v( GL_COLOR_WRITEMASK, 1, mask );
        // Without per-target state, target 1 follows target 0, which blends and writes green.
        EXPECT_EQ( bool( mask[1] ), !perTarget );
        // Null must restore both targets, masks included; otherwise the second round would start
        // from the first one's state.
        m_context->BindBlendState( nullptr );
        EXPECT_FALSE( glIsEnabledi( GL_BLEND, 0 ) );
        EXPECT_FALSE( glIsEnabledi( GL_BLEND, 1 ) );
        glGetBooleani_v( GL_COLOR_WRITEMASK, 1, mask );
        EXPECT_TRUE( mask[1] );
    }
}

TEST_F( GlContextTest, DepthCompareAlwaysSwitchesTheTestOff )
{
    DepthStencilStateDesc_c always;
    always.depthCompare = kCompareAlways;
    m_context->BindDepthStencilState( m_device->CreateDepthStencilState( always ) );
    // With the test disabled GL does not write depth either, so a draw under this state leaves the
    // depth buffer as it was.
    EXPECT_FALSE( glIsEnabled( GL_DEPTH_TEST ) );
    DepthStencilStateDesc_c lessEqual;
    lessEqual.depthCompare = kCompareLessEqual;
    m_context->BindDepthStencilState( m_device->CreateDepthStencilState( lessEqual ) );
    EXPECT_TRUE( glIsEnabled( GL_DEPTH_TEST ) );
    EXPECT_EQ( GetInteger( GL_DEPTH_FUNC ), GL_LEQUAL );

    // Null is the default state: writes on, "less".
    DepthStencilStateDesc_c readOnly;
    readOnly.depthWriteEnabled = false;
    m_context->BindDepthStencilState( m_device->CreateDepthStencilState( readOnly ) );
    EXPECT_EQ( GetInteger( GL_DEPTH_WRITEMASK ), GL_FALSE );
    // Follows a read-only state on purpose: null has to turn writes back on, not just keep what is
    // there.
    m_context->BindDepthStencilState( nullptr );
    EXPECT_EQ( GetInteger( GL_DEPTH_WRITEMASK ), GL_TRUE );
    EXPECT_EQ( GetInteger( GL_DEPTH_FUNC ), GL_LESS );
}

TEST_F( GlContextTest, DepthClearsWhileWritesAreOff )
{
    DepthStencilStateDesc_c readOnly;
    readOnly.depthWriteEnabled = false;
    // glClear obeys the depth write mask, so a clear under this state must open the mask for
    // itself and close it again afterwards.
    m_context->BindDepthStencilState( m_device->CreateDepthStencilState( readOnly ) );
    m_context->Clear( Colour_c( 0.0f, 0.0f, 1.0f, 1.0f ), 1.0f, 0, kClearColour );
    // Passes red without the colour flag; the pixel must keep the blue of the clear before.
    m_context->Clear( Colour_c( 1.0f, 0.0f, 0.0f, 1.0f ), 0.25f, 0, kClearDepth );

    float depth = 0.0f;
    glReadPixels( 3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth );
    EXPECT_NEAR( depth, 0.25f, 1e-4f );
    EXPECT_EQ( GetInteger( GL_DEPTH_WRITEMASK ), GL_FALSE );
    EXPECT_EQ( ReadPixel( 3, 3 ), kBlue ) << "only depth was cleared";
}

TEST_F( GlContextTest, NullRasterStateSwitchesTheScissorAndCullingOff )
{
    RasterStateDesc_c scissored;
    scissored.scissorEnabled = 1;
    scissored.fillMode = kFillLines;
    m_context->BindRasterState( m_device->CreateRasterState( scissored ) );
    EXPECT_TRUE( glIsEnabled( GL_SCISSOR_TEST ) );
    // Culling was not asked for, so a described state culls by default while null does not. Null
    // is therefore not the same as a default description here.
    EXPECT_TRUE( glIsEnabled( GL_CULL_FACE ) );
    m_context->BindRasterState( nullptr );
    EXPECT_FALSE( glIsEnabled( GL_SCISSOR_TEST ) );
    EXPECT_FALSE( glIsEnabled( GL_CULL_FACE ) );
    GLint modes[2] = {};
    glGetIntegerv( GL_POLYGON_MODE, modes );
    EXPECT_EQ( modes[0], GL_FILL );
}

TEST_F( GlContextTest, EachFrameWaitsOnThePreviousFence )
{
    // An assertion, not a skip: this test requires a driver with sync objects.
    ASSERT_TRUE( GetGlCaps().sync );
    m_context->EndFrame();
    GLsync first = GLsync( const_cast<void*>( m_context->GetFrameFence() ) );
    ASSERT_NE( first, nullptr );
    EXPECT_TRUE( glIsSync( first ) );
    m_context->EndFrame();
    GLsync second = GLsync( const_cast<void*>( m_context->GetFrameFence() ) );
    // A driver may reuse a freed handle, so the two are sure to differ only while the first fence
    // still exists when the second is made.
    EXPECT_NE( second, first );
    EXPECT_FALSE( glIsSync( first ) ) << "waited on and deleted";
    EXPECT_TRUE( glIsSync( second ) );
}

TEST_F( GlContextTest, ExplicitBlocksBindWhereProgramsLookForThem )
{
    ASSERT_TRUE( GetGlCaps().uniformBuffers );
    const IntrusivePtr_c<GfxBuffer_c> vertexBlock =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferConstant, kUsageDynamic, 64, nullptr ) );
    const IntrusivePtr_c<GfxBuffer_c> pixelBlock =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferConstant, kUsageDynamic, 64, nullptr ) );
    // Vertex slot 3 is binding point 3 itself, while pixel slot 2 is moved up by
    // kPixelBindingPointBase. GL has one table of points for all stages, and the offset keeps the
    // two sets apart.
    m_context->BindVertexConstants( 3, vertexBlock, nullptr );
    m_context->BindPixelConstants( 2, pixelBlock, nullptr );
    const auto boundAt = []( GLuint point )
    {
        GLint buffer = 0;
        glGetIntegeri_v( GL_UNIFORM_BUFFER_BINDING, point, &buffer );
        return GLuint( buffer );
    };
    EXPECT_EQ( boundAt( 3 ), static_cast<const GlBuffer_c*>( vertexBlock.Get() )->GetGlObject() );
    EXPECT_EQ( boundAt( 2 + GlShaderProgram_c::kPixelBindingPointBase ),
               static_cast<const GlBuffer_c*>( pixelBlock.Get() )->GetGlObject() );
    // A null block empties the point, so no later program reads the old buffer through it.
    m_context->BindPixelConstants( 2, nullptr, nullptr );
    EXPECT_EQ( boundAt( 2 + GlShaderProgram_c::kPixelBindingPointBase ), 0u );
}

TEST_F( GlContextTest, FrameBuffersBindWithTheirDrawBuffersAndReadByTarget )
{
    const ColourSurfaceDesc_c target = { 8, 8, kFormatA8R8G8B8, 0 };
    FrameBufferDesc_c desc( nullptr, m_device->CreateColourSurface( target ) );
    // A second surface makes the draw buffer list matter: by default GL draws to attachment 0
    // alone.
    desc.colourSurfaces[1] = m_device->CreateColourSurface( target );
    const IntrusivePtr_c<FrameBuffer_c> frameBuffer = m_device->CreateFrameBuffer( desc );
    ASSERT_NE( frameBuffer, nullptr );
    EXPECT_TRUE( m_context->BindFrameBuffer( frameBuffer ) );
    EXPECT_EQ( GetInteger( GL_DRAW_BUFFER1 ), GL_COLOR_ATTACHMENT1 );
    EXPECT_EQ( GetInteger( GL_DRAW_BUFFER2 ), GL_NONE );
    // glClear fills the enabled draw buffers, so blue in the second target proves that it was one
    // of them.
    m_context->Clear( Colour_c( 0.0f, 0.0f, 1.0f, 1.0f ), 1.0f, 0, kClearColour );

    const IntrusivePtr_c<GfxBuffer_c> buffer =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferPixel, kUsageReadBack, 4, nullptr ) );
    m_context->BindPixelBuffer( buffer );
    // Reads the far corner of the 8 × 8 surface from target 1. One texel of 4 bytes fills the
    // buffer exactly.
    m_context->ReadColour( 7, 7, 1, 1, kFormatA8R8G8B8, 1 );
    m_context->BindPixelBuffer( nullptr );
    EXPECT_EQ( GetInteger( GL_READ_BUFFER ), GL_COLOR_ATTACHMENT1 );
    const u8* pixel = static_cast<const u8*>( buffer->DeviceMap( kMapRead, 0, 4 ) );
    ASSERT_NE( pixel, nullptr );
    EXPECT_EQ( std::vector<unsigned>( pixel, pixel + 4 ), kBlue );
    buffer->DeviceUnmap();

    // Incomplete: no attachment at all. It stays bound.
    const IntrusivePtr_c<FrameBuffer_c> empty =
        m_device->CreateFrameBuffer( FrameBufferDesc_c( nullptr, nullptr ) );
    // Creation succeeds even without attachments; only the result of the bind tells that the frame
    // buffer is incomplete.
    ASSERT_NE( empty, nullptr );
    EXPECT_FALSE( m_context->BindFrameBuffer( empty ) );
    EXPECT_EQ( GLuint( GetInteger( GL_FRAMEBUFFER_BINDING ) ),
               static_cast<const GlFrameBuffer_c*>( empty.Get() )->GetGlObject() );
    // Null goes back to the window's frame, object 0, and counts as complete.
    EXPECT_TRUE( m_context->BindFrameBuffer( nullptr ) );
    EXPECT_EQ( GetInteger( GL_FRAMEBUFFER_BINDING ), 0 );
}

TEST_F( GlContextTest, MarkersOpenDebugGroups )
{
    if ( !GetGlCaps().debugMarker && !GetGlCaps().debugGroups )
        GTEST_SKIP() << "no debug markers";
    // The stack is not empty at the start, since GL counts the default group, so depths are
    // compared with this base.
    const GLint base = GetInteger( GL_DEBUG_GROUP_STACK_DEPTH );
    m_context->PushMarker( "outer", 0xFFFFFFFFu );
    m_context->PushMarker( "inner", 0xFFFFFFFFu );
    // Markers of the other extension need not show in the group stack, so the depth is checked
    // only when groups are in use.
    if ( !GetGlCaps().debugMarker )
    {
        EXPECT_EQ( GetInteger( GL_DEBUG_GROUP_STACK_DEPTH ), base + 2 );
    }
    m_context->PopMarker();
    m_context->PopMarker();
    m_context->PopMarker(); // one too many: ignored
    EXPECT_EQ( GetInteger( GL_DEBUG_GROUP_STACK_DEPTH ), base );
    // Popping the default group would raise a stack underflow in GL, so a clean error state shows
    // that the extra pop never reached the driver.
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

// The whole road a draw takes, with and without vertex array objects.
class GlContextDrawTest : public GlContextTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        // Comes before the program and the vertex arrays are made, so they are created under the
        // path being tested.
        ChangeCaps( [&]( GlCaps_s& caps )
                    { caps.vertexArrayObjects = caps.vertexArrayObjects && GetParam(); } );
        m_program = MakeProgram( kPositionVertexSource, kTintPixelSource );
        ASSERT_NE( m_program, nullptr );
        GfxContext_c::Get()->BindShaderProgram( m_program );
        StartDrawing();
    }

    // Fills the tint constant of the default pixel block and commits it.
    void SetTint( float red, float green, float blue )
    {
        GfxContext_c* context = GfxContext_c::Get();
        ConstantBuffer_c& block = context->ReservePixelConstants( -1, -1 );
        const int index = block.GetIndex( MakeStrId( "tint" ) );
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_GE( index, 0 );
        const float tint[4] = { red, green, blue, 1.0f };
        block.Set( index, tint, sizeof( tint ) );
        // The tests draw on m_context directly, so what was set through GfxContext_c has to be
        // committed before that.
        context->PrepareDraw();
    }

    IntrusivePtr_c<ShaderProgram_c> m_program;
};

TEST_P( GlContextDrawTest, ATriangleDrawsInTheTintOfItsConstantBuffer )
{
    // The lower left half of the frame.
    const IntrusivePtr_c<VertexArray_c> triangle =
        MakePositions( { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f } );
    GfxContext_c::Get()->BindVertexArray( triangle );
    SetTint( 1.0f, 0.0f, 0.0f );
    m_context->Draw( kTriangles, 0, 3 );
    EXPECT_EQ( ReadPixel( 2, 2 ), kRed );
    // The opposite corner lies outside the triangle and keeps the clear colour.
    EXPECT_EQ( ReadPixel( m_width - 2, m_height - 2 ), kBlack );

    // An unchanged block is not uploaded again: a value set behind the program's back stays.
    const GLuint program = static_cast<const GlShaderProgram_c*>( m_program.Get() )->GetGlObject();
    const GLint location = glGetUniformLocation( program, "_tint" );
    // Writes to the program in use, which is the one the draw above left current.
    glUniform4f( location, 0.0f, 1.0f, 0.0f, 1.0f );
    m_context->Draw( kTriangles, 0, 3 );
    EXPECT_EQ( ReadPixel( 2, 2 ), ( std::vector<unsigned>{ 0, 255, 0, 255 } ) );
    // A changed value must be uploaded again and replace the green written by hand.
    SetTint( 0.0f, 0.0f, 1.0f );
    m_context->Draw( kTriangles, 0, 3 );
    EXPECT_EQ( ReadPixel( 2, 2 ), kBlue );

    GfxContext_c::Get()->BindVertexArray( nullptr );
    // Starts at 1 so that a query that wrote nothing would fail the check.
    GLint enabled = 1;
    glGetVertexAttribiv( 0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled );
    EXPECT_EQ( enabled, 0 ) << "no attribute is left switched on";
}

TEST_P( GlContextDrawTest, QuadsDrawAsTrianglesThroughTheSharedIndexBuffer )
{
    // Two quads: the left and the right half of the frame, corners in order around each.
    const IntrusivePtr_c<VertexArray_c> quads =
        MakePositions( { -1.0f, -1.0f, 0.0f, -1.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, -1.0f, 1.0f, -1.0f, 1.0f,
                         1.0f, 0.0f, 1.0f } );
    GfxContext_c::Get()->BindVertexArray( quads );
    SetTint( 1.0f, 0.0f, 0.0f );
    // Starts at vertex 4, the right quad; the left half staying black shows that the start is
    // honoured.
    m_context->Draw( kQuads, 4, 4 );
    // One quad needs six indices, but the shared buffer is made at its minimum capacity instead of
    // the size of the draw.
    EXPECT_EQ( m_context->GetQuadIndexCapacity(), GfxDeviceContext_c::kMinIndexCapacity );
    // Lower right and upper left of the quad: cut along the other diagonal, it has each of these
    // points in a different triangle.
    EXPECT_EQ( ReadPixel( m_width - 2, 1 ), kRed ) << "both triangles of the right quad";
    EXPECT_EQ( ReadPixel( m_width / 2 + 1, m_height - 2 ), kRed );
    EXPECT_EQ( ReadPixel( 2, 2 ), kBlack );
}

TEST_P( GlContextDrawTest, PointsDrawNativelyPastSixteenBitIndices )
{
    // Every point off screen but the last, which a 16-bit index would wrap onto vertex 4463.
    constexpr int kCount = 70000;
    // 5.0 lies outside the visible range of -1 to 1, so these points are clipped.
    std::vector<float> xy( size_t( kCount ) * 2, 5.0f );
    // The last index is 69999, and 69999 - 65536 = 4463, a point off screen. A wrapped index would
    // leave this pixel unlit.
    xy[size_t( kCount - 1 ) * 2] = PixelX( 10 );
    xy[size_t( kCount - 1 ) * 2 + 1] = PixelY( 20 );
    // The first point is visible too, so both ends of the range are checked.
    xy[0] = PixelX( 30 );
    xy[1] = PixelY( 5 );
    GfxContext_c::Get()->BindVertexArray( MakePositions( xy ) );
    SetTint( 0.0f, 0.0f, 1.0f );
    m_context->Draw( kPoints, 0, kCount );
    EXPECT_EQ( ReadPixel( 10, 20 ), kBlue );
    EXPECT_EQ( ReadPixel( 30, 5 ), kBlue );
    EXPECT_EQ( m_context->GetSequentialIndexCapacity(), 0 ) << "no index buffer";
}

TEST_P( GlContextDrawTest, TexturesDrawInTheirOwnColours )
{
    const IntrusivePtr_c<ShaderProgram_c> program =
        MakeProgram( kPositionVertexSource, kTexturePixelSource, "texture" );
    ASSERT_NE( program, nullptr );
    GfxContext_c* context = GfxContext_c::Get();
    context->BindShaderProgram( program );
    context->BindVertexArray( MakePositions( { -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f } ) );
    struct Case_s
    {
        u8 pixel[4]; // red, green, blue, alpha in memory
        const std::vector<unsigned>& drawn;
    };
    // Red and blue trade places if the byte order is mistaken; a green or grey texel would hide
    // that.
    const Case_s cases[] = { { { 255, 0, 0, 255 }, kRed }, { { 0, 0, 255, 255 }, kBlue } };
    for ( const Case_s& c : cases )
    {
        const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
        ASSERT_TRUE( texture && texture->Create( 2, 2, 1, kFormatA8R8G8B8, kTexture2d, 0 ) );
        // 2 × 2 texels of 4 bytes, with i % 4 repeating the same texel four times.
        u8 pixels[16];
        for ( int i = 0; i < 16; ++i )
            pixels[i] = c.pixel[i % 4];
        texture->CopyData( 0, pixels );
        context->BindPixelSampler(
            0, m_device->CreateSamplerState( SamplerStateDesc_c( texture, kAddressClamp, kFilterPoint ) ) );
        // Needed in each round, because the sampler just bound is new and has to reach the driver
        // before the draw.
        context->PrepareDraw();
        m_context->Draw( kQuads, 0, 4 );
        EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), c.drawn );
    }
    // Unbinding the sampler must also take its texture off the unit; the query below sees the
    // active unit only.
    context->BindPixelSampler( 0, nullptr );
    EXPECT_EQ( GetInteger( GL_TEXTURE_BINDING_2D ), 0 );
}

// Where the driver has no vertex array objects, both values run the path without them.
INSTANTIATE_TEST_SUITE_P( VertexArrayObjects, GlContextDrawTest, ::testing::Bool() );

// Reads the window's frame through a pixel buffer, pinned or not.
class GlContextReadTest : public GlContextTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GlContextTest::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        ChangeCaps( [&]( GlCaps_s& caps ) { caps.pinnedMemory = caps.pinnedMemory && GetParam(); } );
        // The tests below expect these values: red, and a depth of 0.5.
        m_context->Clear( Colour_c( 1.0f, 0.0f, 0.0f, 1.0f ), 0.5f, 3,
                          kClearColour | kClearDepth | kClearStencil );
    }

    IntrusivePtr_c<GfxBuffer_c> MakeReadBuffer( int size )
    {
        return m_device->CreateBuffer( GfxBufferDesc_c( kBufferPixel, kUsageReadBack, size, nullptr ) );
    }
};

TEST_P( GlContextReadTest, ColourReadsIntoTheBoundBuffer )
{
    // 4 × 4 pixels of 4 bytes: 64, just what the read needs.
    const IntrusivePtr_c<GfxBuffer_c> buffer = MakeReadBuffer( 4 * 4 * 4 );
    ASSERT_NE( buffer, nullptr );
    m_context->BindPixelBuffer( buffer );
    m_context->ReadColour( 0, 0, 4, 4, kFormatA8R8G8B8, 0 );
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) ) << "the window's frame is read from its back buffer";
    m_context->BindPixelBuffer( nullptr );
    const u8* bytes = static_cast<const u8*>( buffer->DeviceMap( kMapRead, 0, 64 ) );
    ASSERT_NE( bytes, nullptr );
    const u8 red[4] = { 255, 0, 0, 255 };
    EXPECT_EQ( std::memcmp( bytes, red, 4 ), 0 );
    // Byte 60 begins the last of the sixteen pixels, so the whole rectangle has arrived.
    EXPECT_EQ( std::memcmp( bytes + 60, red, 4 ), 0 );
    buffer->DeviceUnmap();
}

TEST_P( GlContextReadTest, DepthReadsIntoABufferOfItsSize )
{
    // The window has no stencil: its depth is read as 16 bits.
    const IntrusivePtr_c<GfxBuffer_c> buffer = MakeReadBuffer( GetParam() ? 32 : 4 );
    ASSERT_NE( buffer, nullptr );
    m_context->BindPixelBuffer( buffer );
    m_context->ReadDepthStencil( 0, 0, 4, 4, kFormatD16 );
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
    m_context->BindPixelBuffer( nullptr );
    ASSERT_EQ( buffer->GetSize(), 32 ) << "grown unless pinned";
    const u16* values = static_cast<const u16*>( buffer->DeviceMap( kMapRead, 0, 32 ) );
    ASSERT_NE( values, nullptr );
    // 0.5 falls between two 16-bit steps, and either neighbour is off by less than 0.00001, well
    // inside the tolerance.
    EXPECT_NEAR( double( values[15] ) / 65535.0, 0.5, 1e-4 );
    buffer->DeviceUnmap();
}

TEST_P( GlContextReadTest, ReadsWithoutARoomyReadBackBufferAreRefused )
{
    // No buffer: the driver would write through a null pointer.
    m_context->BindPixelBuffer( nullptr );
    m_context->ReadColour( 0, 0, 4, 4, kFormatA8R8G8B8, 0 );
    m_context->ReadDepthStencil( 0, 0, 4, 4, kFormatD24S8 );

    // Too small for the rectangle, or not a read-back buffer.
    const IntrusivePtr_c<GfxBuffer_c> small = MakeReadBuffer( 16 );
    m_context->BindPixelBuffer( small );
    m_context->ReadColour( 0, 0, 4, 4, kFormatA8R8G8B8, 0 );
    // Its 64 bytes would be enough, so only its usage can be the reason for refusal.
    const IntrusivePtr_c<GfxBuffer_c> upload =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferPixel, kUsageStream, 64, nullptr ) );
    m_context->BindPixelBuffer( upload );
    m_context->ReadColour( 0, 0, 4, 4, kFormatA8R8G8B8, 0 );
    m_context->ReadDepthStencil( 0, 0, 4, 4, kFormatD24S8 );
    // A refused depth read must not resize the buffer either.
    EXPECT_EQ( upload->GetSize(), 64 );
    m_context->BindPixelBuffer( nullptr );
    // The stream buffer sits on the unpack target, so unbinding has to clear that one as well as
    // the pack target.
    EXPECT_EQ( GetInteger( GL_PIXEL_UNPACK_BUFFER_BINDING ), 0 );
    // GL keeps an error until it is asked for, so this one check covers the refused reads above.
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

INSTANTIATE_TEST_SUITE_P( PinnedMemory, GlContextReadTest, ::testing::Bool() );
