/*
 * Lets drawing code written against GfxDeviceContext_c run unchanged, since it reaches these
 * overrides by virtual call. The log is not kept per context: all contexts write to the one live
 * null device, so lines from two of them mix in call order. Operations that return something
 * answer with the base class's pointer or with a fixed success.
 */
#pragma once
// The null device's device context: every operation adds a line to the null device's log
// (objects by resource id, 0 for null) and then does what the base class does, so binds,
// draws and maps reach no GPU but can be read back by tests. Frames open and close on the null
// device, which logs them.

#include "graphics/GfxDeviceContext.h"

namespace kel
{

// Adds no fields, so any state to read back lives in the base class or in the objects. The wording
// and argument order of each log line are part of what tests depend on; a new override needs its
// own line.
class NullDeviceContext_c : public GfxDeviceContext_c
{
public:
    void BeginScene( const char* name ) override;
    // The flag is logged as 0 or 1 and changes nothing else.
    void EndScene( bool flag ) override;
    void Clear( const Colour_c& colour, float depth, int stencil, int modes ) override;
    void SetViewport( const Viewport_s& viewport ) override;
    void SetScissor( const Scissor_s& scissor ) override;
    void BindShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program ) override;
    void BindVertexState( const IntrusivePtr_c<VertexState_c>& state ) override;
    void BindVertexArray( const IntrusivePtr_c<VertexArray_c>& vertexArray ) override;
    void BindIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer ) override;
    void BindVertexSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler ) override;
    // blockIndex is logged as given, and a null buffer is logged as 0.
    void BindVertexConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                              const ConstantLayout_c* layout ) override;
    void BindPixelState( const IntrusivePtr_c<PixelState_c>& state ) override;
    void BindPixelSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler ) override;
    void BindPixelConstants( int blockIndex, const IntrusivePtr_c<GfxBuffer_c>& buffer,
                             const ConstantLayout_c* layout ) override;
    void BindBlendState( const IntrusivePtr_c<BlendState_c>& state ) override;
    // Every frame buffer is complete.
    bool BindFrameBuffer( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer ) override;
    void BindRasterState( const IntrusivePtr_c<RasterState_c>& state ) override;
    void BindDepthStencilState( const IntrusivePtr_c<DepthStencilState_c>& state ) override;
    // Logged by the draw call's id alone; the ranges inside it do not show in this line.
    void Draw( const IntrusivePtr_c<DrawCall_c>& drawCall ) override;
    void Draw( int primitive, int firstVertex, int vertexCount ) override;
    // Ends at the log line, unlike the two draws above, which also go to the base class.
    void DrawIndexed( int primitive, int firstVertex, int vertexCount, int firstIndex, int indexCount,
                      int baseVertex ) override;
    void DrawInstanced( int primitive, int firstVertex, int vertexCount, int firstInstance,
                        int instanceCount ) override;
    void DrawIndexedInstanced( int primitive, int firstVertex, int vertexCount, int firstIndex,
                               int indexCount, int firstInstance, int instanceCount ) override;
    // A non-null pointer is for the caller to use until it calls Unmap with the same buffer.
    void* Map( const IntrusivePtr_c<GfxBuffer_c>& buffer, MapAccess_e access, int offset, int size ) override;
    void Unmap( const IntrusivePtr_c<GfxBuffer_c>& buffer ) override;
    void BufferData( const IntrusivePtr_c<GfxBuffer_c>& buffer, const void* data, int offset,
                     int size ) override;
    void Copy( const IntrusivePtr_c<GfxBuffer_c>& destination,
               const IntrusivePtr_c<GfxBuffer_c>& source ) override;
    // Moves no texels: the destination keeps its contents.
    void Copy( const IntrusivePtr_c<Texture_c>& destination,
               const IntrusivePtr_c<Texture_c>& source ) override;
    void BindPixelBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer ) override;
    // Delivers no pixels, and neither does ReadColour; a caller can check just that the read was
    // asked for.
    void ReadDepthStencil( int x, int y, int width, int height, SurfaceFormat_e format ) override;
    void ReadColour( int x, int y, int width, int height, SurfaceFormat_e format, int target ) override;
    void Call( void ( *function )( void* ), void* data, int size ) override;
    // No depth is kept, so a PopMarker without a matching push is merely one more line.
    void PushMarker( const char* name, u32 colour ) override;
    void PopMarker() override;
    void FlushTimers() override;
};

} // namespace kel
