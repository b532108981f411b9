#pragma once
// Vertex arrays on OpenGL: a vertex array object that keeps the attribute setup, or, without
// them, the description whose attributes the context sets up at every bind. Both use
// SetupVertexAttributes.

#include "core/common/Types.h"
#include "core/container/Vector.h"
#include "graphics/VertexArray.h"

namespace kel
{

// Points each attribute location of the declaration at its stream's buffer and enables it
// unless its bit is in enabledMask. Attributes whose stream has no buffer or whose component
// type OpenGL lacks are left alone. Returns the locations set up.
u32 SetupVertexAttributes( const VertexArrayDesc_c& desc, u32 enabledMask );

class GlVertexArray_c : public VertexArray_c
{
public:
    // Leaves the bound vertex array object as it found it.
    explicit GlVertexArray_c( const VertexArrayDesc_c& desc );
    ~GlVertexArray_c() override;

    u32 GetGlObject() const { return m_vertexArray; }

private:
    u32 m_vertexArray = 0;                           // the vertex array object
    Vector_c<IntrusivePtr_c<GfxBuffer_c>> m_buffers; // the buffers it reads
};

class NullVertexArray_c : public VertexArray_c
{
public:
    explicit NullVertexArray_c( const VertexArrayDesc_c& desc ) : m_desc( desc ) {}

    const VertexArrayDesc_c& GetDesc() const { return m_desc; }

private:
    VertexArrayDesc_c m_desc;
};

} // namespace kel
