#pragma once
// An OpenGL frame buffer object over the surfaces of a description: level 0 of each colour
// surface's texture at its colour attachment, and the depth-stencil surface's render buffer.
// The graphics context binds it with its draw buffers.

#include <GL/glew.h>

#include "graphics/FrameBuffer.h"

namespace kel
{

class GlFrameBuffer_c : public FrameBuffer_c
{
public:
    // Puts back the frame buffers bound before. The surfaces must be the OpenGL device's.
    explicit GlFrameBuffer_c( const FrameBufferDesc_c& desc );
    ~GlFrameBuffer_c() override;

    GLuint GetGlObject() const { return m_frameBuffer; }
    // One per colour target: its colour attachment, 0 where the description has no surface.
    const GLenum* GetDrawBuffers() const { return m_drawBuffers; }

private:
    GLenum m_drawBuffers[kMaxColourTargets] = {};
    GLuint m_frameBuffer = 0;
};

} // namespace kel
