/*
 * Checks that texture and frame buffer objects made through the wrapper really reach the GL
 * device. The fixture binds one program and one quad that fills the viewport, so a drawn pixel
 * depends only on the texture bound through m_wrap. The tests fill textures, draw with them and
 * compare pixels read back with plain GL calls, first on the window and then in an offscreen
 * target that is itself sampled afterwards.
 */
#include "GlDeviceTestContext.h"

#include "graphics/gl/GlTexture.h"
#include "render/zon/GlWrap.h"

#include <vector>

using namespace kel;

namespace
{
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };

constexpr int kTargetSide = 16;

// Texture objects and frame buffer objects on the real device, drawn with a program that
// samples the middle of the texture on unit 0 over the whole viewport.
class RenderTargetObjectsTest : public GlDeviceTestContext
{
protected:
    void SetUp() override
    {
        // The base class comes first, since it makes the device used below. When it skips or
        // fails, nothing here may touch that device.
        GlDeviceTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        const IntrusivePtr_c<ShaderProgram_c> program =
            MakeProgram( kPositionVertexSource, kTexturePixelSource );
        ASSERT_NE( program, nullptr );
        GfxContext_c::Get()->BindShaderProgram( program );
        // Four x, y pairs, counter-clockwise from the bottom left. They span -1 .. 1 in clip
        // space, so the quad fills whatever viewport is set, the window or the small target.
        GfxContext_c::Get()->BindVertexArray(
            MakePositions( { -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f } ) );
        StartDrawing();
    }

    void TearDown() override
    {
        // m_wrap is a member and is destroyed only after TearDown, so it is shut down by hand
        // here, ahead of the base class's own TearDown.
        m_wrap.shutdown();
        m_wrap.setDefaultTexture( nullptr );
        GlDeviceTestContext::TearDown();
    }

    // The object has no storage yet: callers must call allocBuffer2D before filling or attaching
    // it.
    static common::StrongHandle<zon::Texture2DObject> MakeTexture()
    {
        return common::StrongHandle<zon::Texture2DObject>(
            new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
    }

    // A 2 x 2 texture of one colour, uploaded as bytes red, green, blue, alpha.
    static common::StrongHandle<zon::Texture2DObject> MakeFilled( const std::vector<unsigned>& rgba )
    {
        common::StrongHandle<zon::Texture2DObject> texture = MakeTexture();
        // EXPECT and not ASSERT, as the fatal macros return without a value and this function
        // returns a handle.
        EXPECT_TRUE( texture->allocBuffer2D( 2, 2, 17, 1, 3, 1, {} ) );
        std::vector<u8> pixels;
        // 2 x 2 texels of 4 bytes make 16; i % 4 repeats the channels, so byte 5 takes rgba[1],
        // the green of the second texel. rgba must hold four entries.
        for ( int i = 0; i < 16; ++i )
            pixels.push_back( u8( rgba[i % 4] ) );
        EXPECT_TRUE( texture->texImage2D( 0, 2, 2, 1, 3, pixels.data() ) );
        return texture;
    }

    void DrawQuad()
    {
        GfxContext_c::Get()->PrepareDraw();
        m_context->Draw( kQuads, 0, 4 );
    }

    zon::GlWrap m_wrap;
};
} // namespace

TEST_F( RenderTargetObjectsTest, TexturesBoundThroughTheWrapperDrawInTheirOwnColours )
{
    // Red and blue would turn into each other if the channel order were swapped, and the second
    // pass would fail if the first texture stayed bound.
    for ( const std::vector<unsigned>& colour : { kRed, kBlue } )
    {
        const common::StrongHandle<zon::Texture2DObject> texture = MakeFilled( colour );
        std::vector<u8> stored( 16 );
        // Reading the storage straight from GL tells a wrong upload apart from a wrong bind or
        // draw.
        glBindTexture( GL_TEXTURE_2D,
                       dynamic_cast<const GlTexture_c&>( *texture->getTexture() ).GetGlObject() );
        glGetTexImage( GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data() );
        // Without this the texture would stay bound by the plain GL call, and the draw below could
        // pass even if bind() did nothing.
        glBindTexture( GL_TEXTURE_2D, 0 );
        EXPECT_EQ( std::vector<unsigned>( stored.begin(), stored.begin() + 4 ), colour );

        texture->bind( m_wrap );
        DrawQuad();
        EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), colour );
        texture->unbind( m_wrap );
    }
}

TEST_F( RenderTargetObjectsTest, DrawsIntoAFrameBufferObjectAndSamplesItAfterwards )
{
    const common::StrongHandle<zon::Texture2DObject> target = MakeTexture();
    ASSERT_TRUE( target->allocBuffer2D( kTargetSide, kTargetSide, 17, 1, 3, 1,
                                        zon::TextureObject::ALLOC_COLOUR_TARGET ) );
    const common::StrongHandle<zon::Texture2DObject> depth = MakeTexture();
    ASSERT_TRUE( depth->allocBuffer2D( kTargetSide, kTargetSide, 28, 4, 3, 0,
                                       zon::TextureObject::ALLOC_DEPTH_STENCIL ) );
    const common::StrongHandle<zon::FrameBufferObject> fbo( new zon::FrameBufferObject );
    // The attachments are passed as weak handles. target and depth are declared before fbo, so
    // they outlive it.
    fbo->attachTexture( 0, common::WeakHandle<zon::Texture2DObject>( target.get() ) );
    fbo->attachTexture( zon::FrameBufferObject::DEPTH_STENCIL_ATTACHMENT,
                        common::WeakHandle<zon::Texture2DObject>( depth.get() ) );

    m_wrap.pushFBO();
    m_wrap.bindFBO( fbo );
    GfxContext_c* context = GfxContext_c::Get();
    ASSERT_TRUE( context->BindFrameBuffer( m_wrap.getCurrentFBO()->GetKELFrameBuffer() ) );
    context->SetViewport( Viewport_s{ 0, kTargetSide, 0, kTargetSide, 0.0f, 1.0f } );
    const common::StrongHandle<zon::Texture2DObject> blue = MakeFilled( kBlue );
    blue->bind( m_wrap );
    DrawQuad();
    unsigned char pixel[4] = {};
    glReadBuffer( GL_COLOR_ATTACHMENT0 );
    glReadPixels( kTargetSide / 2, kTargetSide / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
    EXPECT_EQ( ( std::vector<unsigned>{ pixel[0], pixel[1], pixel[2], pixel[3] } ), kBlue );

    m_wrap.popFBO();
    EXPECT_EQ( m_wrap.getCurrentFBO(), nullptr );
    // The target has to be left before it is sampled: GL gives undefined results when a texture is
    // read while attached to the frame buffer being drawn into.
    ASSERT_TRUE( context->BindFrameBuffer( nullptr ) );
    StartDrawing();
    target->bind( m_wrap );
    DrawQuad();
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kBlue );
}
