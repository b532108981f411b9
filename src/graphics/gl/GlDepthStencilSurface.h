#pragma once
// A depth or depth-stencil render target held in an OpenGL render buffer, which lives as long
// as the surface. It wraps no texture; its own size and format fields stay 0.

#include <GL/glew.h>

#include "graphics/DepthStencilSurface.h"

namespace kel
{

class GlDepthStencilSurface_c : public DepthStencilSurface_c
{
public:
    GlDepthStencilSurface_c();
    ~GlDepthStencilSurface_c() override;

    // Always false: render buffers cannot wrap textures.
    bool Create( const IntrusivePtr_c<Texture_c>& texture ) override;
    // Gives the render buffer storage of a depth format (24 bits with stencil, 16 or 32 bits)
    // and the description's size; false for any other format or a side below 1.
    bool Create( const DepthStencilSurfaceDesc_c& desc ) override;

    GLuint GetGlObject() const { return m_renderBuffer; }
    // The frame buffer attachment point of the storage: depth and stencil together for the
    // format with stencil, else depth; 0 before Create succeeds.
    GLenum GetAttachment() const { return m_attachment; }

private:
    GLuint m_renderBuffer = 0;
    GLenum m_attachment = 0;
};

} // namespace kel
