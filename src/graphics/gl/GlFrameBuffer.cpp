/*
 * Builds a frame buffer object in the constructor and deletes it in the destructor. One loop fills
 * both the colour attachments and the draw buffer list, so the two agree by index.
 */
#include "graphics/gl/GlFrameBuffer.h"

#include "graphics/gl/GlDepthStencilSurface.h"
#include "graphics/gl/GlTexture.h"

namespace kel
{

GlFrameBuffer_c::GlFrameBuffer_c( const FrameBufferDesc_c& desc ) : FrameBuffer_c( desc )
{
    GLint previousDraw = 0;
    GLint previousRead = 0;
    // Draw and read bindings can differ, and binding to GL_FRAMEBUFFER below replaces both, so
    // both are saved and put back.
    glGetIntegerv( GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw );
    glGetIntegerv( GL_READ_FRAMEBUFFER_BINDING, &previousRead );
    glGenFramebuffers( 1, &m_frameBuffer );
    glBindFramebuffer( GL_FRAMEBUFFER, m_frameBuffer );
    for ( int i = 0; i < kMaxColourTargets; ++i )
    {
        const ColourSurface_c* surface = desc.colourSurfaces[i].Get();
        // A skipped target keeps its 0, which is GL_NONE. With surfaces at 0 and 2 the list starts
        // attachment 0, none, attachment 2.
        if ( !surface || !surface->GetTexture() )
            continue;
        const auto* texture = static_cast<const GlTexture_c*>( surface->GetTexture().Get() );
        m_drawBuffers[i] = GLenum( GL_COLOR_ATTACHMENT0 + i );
        glFramebufferTexture2D( GL_FRAMEBUFFER, m_drawBuffers[i], GL_TEXTURE_2D, texture->GetGlObject(), 0 );
    }
    if ( const auto* depthStencil =
             static_cast<const GlDepthStencilSurface_c*>( desc.depthStencilSurface.Get() );
         depthStencil && depthStencil->GetAttachment() != 0 )
        glFramebufferRenderbuffer( GL_FRAMEBUFFER, depthStencil->GetAttachment(), GL_RENDERBUFFER,
                                   depthStencil->GetGlObject() );
    glBindFramebuffer( GL_DRAW_FRAMEBUFFER, GLuint( previousDraw ) );
    glBindFramebuffer( GL_READ_FRAMEBUFFER, GLuint( previousRead ) );
}

GlFrameBuffer_c::~GlFrameBuffer_c()
{
    if ( m_frameBuffer != 0 )
        glDeleteFramebuffers( 1, &m_frameBuffer );
}

} // namespace kel
