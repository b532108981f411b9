/*
 * Ties a render buffer name to the surface: generated in the constructor, given storage by Create
 * and deleted in the destructor, so the OpenGL context must be current for all of these.
 */
#include "graphics/gl/GlDepthStencilSurface.h"

namespace kel
{

GlDepthStencilSurface_c::GlDepthStencilSurface_c()
{
    glGenRenderbuffers( 1, &m_renderBuffer );
}

GlDepthStencilSurface_c::~GlDepthStencilSurface_c()
{
    glDeleteRenderbuffers( 1, &m_renderBuffer );
}

bool GlDepthStencilSurface_c::Create( [[maybe_unused]] const IntrusivePtr_c<Texture_c>& texture )
{
    return false;
}

bool GlDepthStencilSurface_c::Create( const DepthStencilSurfaceDesc_c& desc )
{
    GLenum internalFormat = 0;
    GLenum attachment = GL_DEPTH_ATTACHMENT;
    switch ( desc.format )
    {
    case kFormatD24S8:
        internalFormat = GL_DEPTH24_STENCIL8;
        attachment = GL_DEPTH_STENCIL_ATTACHMENT;
        break;
    case kFormatD16:
        internalFormat = GL_DEPTH_COMPONENT16;
        break;
    case kFormatD32:
        internalFormat = GL_DEPTH_COMPONENT32;
        break;
    default:
        return false;
    }
    if ( desc.width < 1 || desc.height < 1 )
        return false;
    // Storage goes to whichever render buffer is bound, so ours is bound for the call and the
    // caller's binding is put back.
    GLint previous = 0;
    glGetIntegerv( GL_RENDERBUFFER_BINDING, &previous );
    glBindRenderbuffer( GL_RENDERBUFFER, m_renderBuffer );
    glRenderbufferStorage( GL_RENDERBUFFER, internalFormat, desc.width, desc.height );
    glBindRenderbuffer( GL_RENDERBUFFER, GLuint( previous ) );
    // Set last, so a refused format or size leaves an earlier attachment as it was.
    m_attachment = attachment;
    return true;
}

} // namespace kel
