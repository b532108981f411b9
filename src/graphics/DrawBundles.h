#pragma once
// Bundles of state bound or drawn as one: a vertex state (program, vertex array, vertex
// samplers and constants), a pixel state (program, blend state, pixel samplers and constants)
// and a draw call (a vertex state and the range to draw). Each holds a reference to every
// object of its description and never changes. The generic implementations are in
// NullDrawBundles.h.

#include "core/container/IntrusivePtr.h"
#include "graphics/BlendState.h"
#include "graphics/GfxBuffer.h"
#include "graphics/SamplerState.h"
#include "graphics/ShaderProgram.h"
#include "graphics/VertexArray.h"

namespace kel
{

constexpr int kBundleSamplerCount = 16;
constexpr int kBundleConstantBufferCount = 16;

enum PrimitiveType_e
{
    kPoints = 0,
    kLines = 1,
    kLineStrip = 2,
    kTriangles = 3,
    kTriangleStrip = 4,
    kTriangleFan = 5,
    kQuads = 6, // four vertices a quad, corners in order around it
};

struct VertexStateDesc_c
{
    IntrusivePtr_c<ShaderProgram_c> program;
    IntrusivePtr_c<VertexArray_c> vertexArray;
    IntrusivePtr_c<SamplerState_c> samplers[kBundleSamplerCount];            // by vertex unit
    IntrusivePtr_c<GfxBuffer_c> constantBuffers[kBundleConstantBufferCount]; // by block
};

struct PixelStateDesc_c
{
    IntrusivePtr_c<ShaderProgram_c> program;
    IntrusivePtr_c<BlendState_c> blendState;
    IntrusivePtr_c<SamplerState_c> samplers[kBundleSamplerCount];            // by pixel unit
    IntrusivePtr_c<GfxBuffer_c> constantBuffers[kBundleConstantBufferCount]; // by block
};

class VertexState_c;

struct DrawCallDesc_c
{
    IntrusivePtr_c<VertexState_c> vertexState;
    int primitive = kTriangles; // PrimitiveType_e
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0; // 0 draws without indices
};

// Bundles are made by the device (null when it cannot) and expose the objects they bind.
class VertexState_c : public GfxResource_c
{
public:
    static IntrusivePtr_c<VertexState_c> Create( const VertexStateDesc_c& desc );
    virtual const VertexStateDesc_c& GetDesc() const = 0;
};

class PixelState_c : public GfxResource_c
{
public:
    static IntrusivePtr_c<PixelState_c> Create( const PixelStateDesc_c& desc );
    virtual const PixelStateDesc_c& GetDesc() const = 0;
};

class DrawCall_c : public GfxResource_c
{
public:
    static IntrusivePtr_c<DrawCall_c> Create( const DrawCallDesc_c& desc );
    virtual const DrawCallDesc_c& GetDesc() const = 0;
};

} // namespace kel
