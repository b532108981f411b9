/*
 * Builds frame buffers from small colour and depth-stencil surfaces and asks OpenGL itself whether
 * they work. The helpers make the surfaces, the tests put them into a FrameBufferDesc_c, and the
 * resulting object is then bound for a completeness check or for real drawing. Raw OpenGL calls
 * are mixed in, so the binding left by one step matters to the next.
 */
#include "graphics/gl/GlFrameBuffer.h"
#include "GlTextureFixture.h"
#include "core/container/IntrusivePtr.h"
#include "graphics/gl/GlDepthStencilSurface.h"
#include "graphics/gl/GlTexture.h"

using namespace kel;

namespace
{
using GlFrameBufferTest = GlTextureFixture;

constexpr int kSide = 16;

// EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
// that returns one.
IntrusivePtr_c<ColourSurface_c> MakeColourSurface()
{
    IntrusivePtr_c<GlTexture_c> texture = new GlTexture_c();
    EXPECT_TRUE( texture->CreateRenderTarget( kSide, kSide, kFormatA8R8G8B8, kTexture2d, 0 ) );
    IntrusivePtr_c<ColourSurface_c> surface = new ColourSurface_c();
    EXPECT_TRUE( surface->Create( IntrusivePtr_c<Texture_c>( texture ) ) );
    return surface;
}

// Gives null when the surface refuses the description, so callers can test refusal and success
// alike.
IntrusivePtr_c<GlDepthStencilSurface_c> MakeDepthStencilSurface( SurfaceFormat_e format )
{
    IntrusivePtr_c<GlDepthStencilSurface_c> surface = new GlDepthStencilSurface_c();
    return surface->Create( DepthStencilSurfaceDesc_c{ format, kSide, kSide } ) ? surface : nullptr;
}

// OpenGL reports completeness for the bound object, so this binds it first. It leaves 0 bound, not
// the earlier binding, so a test that checks the binding must do so before calling it.
GLenum StatusWhenBound( const GlFrameBuffer_c& frameBuffer )
{
    glBindFramebuffer( GL_FRAMEBUFFER, frameBuffer.GetGlObject() );
    const GLenum status = glCheckFramebufferStatus( GL_FRAMEBUFFER );
    glBindFramebuffer( GL_FRAMEBUFFER, 0 );
    return status;
}
} // namespace

// Bool() supplies false and true, so each test below runs twice.
INSTANTIATE_TEST_SUITE_P( Gl, GlFrameBufferTest, ::testing::Bool(), DirectStateAccessName );

TEST_P( GlFrameBufferTest, ColourTargetsGiveTheirDrawBuffers )
{
    FrameBufferDesc_c desc( nullptr, MakeColourSurface() );
    // Slot 1 stays empty on purpose: the draw buffers must keep their slot positions, giving
    // attachment 0, none, attachment 2, none, instead of closing the gap.
    desc.colourSurfaces[2] = MakeColourSurface();
    GLuint previous = 0;
    glGenFramebuffers( 1, &previous );
    // A non-zero binding is needed here: had 0 been bound, a constructor that simply unbinds would
    // look as if it restored the binding.
    glBindFramebuffer( GL_FRAMEBUFFER, previous );

    IntrusivePtr_c<GlFrameBuffer_c> frameBuffer = new GlFrameBuffer_c( desc );
    GLint bound = 0;
    glGetIntegerv( GL_FRAMEBUFFER_BINDING, &bound );
    EXPECT_EQ( GLuint( bound ), previous );
    const GLenum* drawBuffers = frameBuffer->GetDrawBuffers();
    EXPECT_EQ( drawBuffers[0], GLenum( GL_COLOR_ATTACHMENT0 ) );
    EXPECT_EQ( drawBuffers[1], 0u );
    EXPECT_EQ( drawBuffers[2], GLenum( GL_COLOR_ATTACHMENT2 ) );
    EXPECT_EQ( drawBuffers[3], 0u );
    EXPECT_EQ( StatusWhenBound( *frameBuffer ), GLenum( GL_FRAMEBUFFER_COMPLETE ) );
    glDeleteFramebuffers( 1, &previous );
}

TEST_P( GlFrameBufferTest, DepthStencilSurfacesTakeOnlyDepthFormats )
{
    EXPECT_EQ( MakeDepthStencilSurface( kFormatA8R8G8B8 ), nullptr );
    EXPECT_EQ( MakeDepthStencilSurface( kFormatNone ), nullptr );
    GlDepthStencilSurface_c surface;
    // A zero width is refused even with a valid depth format, and so is a texture that was never
    // given any storage.
    EXPECT_FALSE( surface.Create( DepthStencilSurfaceDesc_c{ kFormatD16, 0, kSide } ) );
    IntrusivePtr_c<GlTexture_c> texture = new GlTexture_c();
    EXPECT_FALSE( surface.Create( IntrusivePtr_c<Texture_c>( texture ) ) );

    for ( SurfaceFormat_e format : { kFormatD24S8, kFormatD16, kFormatD32 } )
    {
        IntrusivePtr_c<GlDepthStencilSurface_c> depth = MakeDepthStencilSurface( format );
        ASSERT_NE( depth, nullptr ) << "format " << format;
        EXPECT_EQ( depth->GetSurface().format, kFormatNone );
        IntrusivePtr_c<GlFrameBuffer_c> frameBuffer =
            new GlFrameBuffer_c( FrameBufferDesc_c( depth, MakeColourSurface() ) );
        EXPECT_EQ( StatusWhenBound( *frameBuffer ), GLenum( GL_FRAMEBUFFER_COMPLETE ) )
            << "format " << format;
    }
    // OpenGL keeps an error until it is read, so one check covers the refused calls and all three
    // formats.
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}

TEST_P( GlFrameBufferTest, StencilWorksThroughTheFrameBuffer )
{
    IntrusivePtr_c<ColourSurface_c> colour = MakeColourSurface();
    IntrusivePtr_c<GlFrameBuffer_c> frameBuffer =
        new GlFrameBuffer_c( FrameBufferDesc_c( MakeDepthStencilSurface( kFormatD24S8 ), colour ) );
    glBindFramebuffer( GL_FRAMEBUFFER, frameBuffer->GetGlObject() );
    // The viewport must match the 16 by 16 target, or the quad's corners at -1 and 1 would not
    // land on its edges.
    glViewport( 0, 0, kSide, kSide );
    glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
    glClearStencil( 0 );
    glClear( GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT );
    // Stencil 1 on the left half only.
    glEnable( GL_SCISSOR_TEST );
    // The scissor limits glClear too, so stencil 1 reaches only x 0 to 7; the rest keeps the 0
    // from the full clear.
    glScissor( 0, 0, kSide / 2, kSide );
    glClearStencil( 1 );
    glClear( GL_STENCIL_BUFFER_BIT );
    glDisable( GL_SCISSOR_TEST );
    // A green quad over everything, drawn where the stencil is 1.
    glEnable( GL_STENCIL_TEST );
    glStencilFunc( GL_EQUAL, 1, 0xFF );
    glColor4f( 0.0f, 1.0f, 0.0f, 1.0f );
    glBegin( GL_QUADS );
    glVertex2f( -1.0f, -1.0f );
    glVertex2f( 1.0f, -1.0f );
    glVertex2f( 1.0f, 1.0f );
    glVertex2f( -1.0f, 1.0f );
    glEnd();
    glDisable( GL_STENCIL_TEST );
    u8 left[4] = {};
    u8 right[4] = {};
    // Reads x 2 and x 14, either side of the edge at 8, while the frame buffer is still bound, as
    // glReadPixels takes from the bound one. Index 1 is green: 255 where the stencil let the quad
    // through, 0 where it did not.
    glReadPixels( 2, kSide / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left );
    glReadPixels( kSide - 2, kSide / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right );
    glBindFramebuffer( GL_FRAMEBUFFER, 0 );
    EXPECT_EQ( left[1], 255 );
    EXPECT_EQ( right[1], 0 );
    EXPECT_EQ( glGetError(), GLenum( GL_NO_ERROR ) );
}
