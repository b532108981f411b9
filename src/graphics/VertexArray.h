#pragma once
// A vertex declaration with one vertex buffer per stream, bound together for drawing.

#include "core/container/IntrusivePtr.h"
#include "graphics/GfxBuffer.h"
#include "graphics/VertexDeclaration.h"

namespace kel
{

struct VertexArrayDesc_c
{
    IntrusivePtr_c<VertexDeclaration_c> declaration;
    IntrusivePtr_c<GfxBuffer_c> buffers[VertexDeclaration_c::kMaxStreams]; // by stream
};

class VertexArray_c : public GfxResource_c
{
public:
    // Null when the device cannot make it.
    static IntrusivePtr_c<VertexArray_c> Create( const VertexArrayDesc_c& desc );
};

} // namespace kel
