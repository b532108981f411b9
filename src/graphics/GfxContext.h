#pragma once
// A thread's graphics context: the state cache all drawing code talks to. It forwards a bind
// to its device context only when the object's resource id differs from the one bound (null
// has id 0, which no object has), holds the CPU side of the bound program's constant blocks,
// and keeps the names of the debug markers drawing code has open, innermost last. Each thread
// has its own, made on its first Get over an inert device context until a device gives it its
// own; only that thread touches it.

#include "core/common/String.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "graphics/ConstantBuffer.h"
#include "graphics/GfxDeviceContext.h"

namespace kel
{

// Slots of constant blocks per stage: block index i lives in slot i + 1, the default block in 0.
constexpr int kConstantSlotCount = 16;
constexpr int kSamplerUnitCount = 16;

class GfxContext_c
{
public:
    // The calling thread's context.
    static GfxContext_c* Get();

    GfxContext_c();
    GfxContext_c( const GfxContext_c& ) = delete;
    GfxContext_c& operator=( const GfxContext_c& ) = delete;

    // Forwards to deviceContext from now on (the inert one for null) and resets the state.
    void SetDeviceContext( const IntrusivePtr_c<GfxDeviceContext_c>& deviceContext );
    GfxDeviceContext_c& GetDeviceContext() { return *m_deviceContext; }
    Vector_c<String_c>& GetMarkerNames() { return m_markerNames; }

    // The viewport becomes the window's size, depth 0 to 1; every binding is dropped and the
    // constant slots emptied; then the whole state goes to the device context.
    void ResetState();
    // Sends the whole cached state to the device context.
    void RebindState();

    // Stored and always forwarded.
    void SetViewport( const Viewport_s& viewport );
    void SetScissor( const Scissor_s& scissor );
    const Viewport_s& GetViewport() const { return m_viewport; }
    const Scissor_s& GetScissor() const { return m_scissor; }

    // Cached binds: forwarded only when the id differs from the bound one.
    void BindShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program );
    const IntrusivePtr_c<ShaderProgram_c>& GetShaderProgram() const { return m_program.object; }
    void BindVertexArray( const IntrusivePtr_c<VertexArray_c>& vertexArray );
    void BindIndexBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer );
    void BindPixelBuffer( const IntrusivePtr_c<GfxBuffer_c>& buffer );
    void BindVertexState( const IntrusivePtr_c<VertexState_c>& state );
    void BindPixelState( const IntrusivePtr_c<PixelState_c>& state );
    void BindBlendState( const IntrusivePtr_c<BlendState_c>& state );
    void BindDepthStencilState( const IntrusivePtr_c<DepthStencilState_c>& state );
    void BindRasterState( const IntrusivePtr_c<RasterState_c>& state );
    // Units outside 0 to 15 are ignored.
    void BindVertexSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler );
    void BindPixelSampler( int unit, const IntrusivePtr_c<SamplerState_c>& sampler );
    // Binds samplers[u] to unit u for u from first to first + count - 1, within units 0 to 15.
    void BindVertexSamplers( int first, int count, const IntrusivePtr_c<SamplerState_c>* samplers );
    void BindPixelSamplers( int first, int count, const IntrusivePtr_c<SamplerState_c>* samplers );
    // Null binds the display's back buffer; true when the target is complete or already bound.
    bool BindFrameBuffer( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer );
    // Forgets the bound index buffer, after the device context bound one of its own.
    void ForgetIndexBuffer()
    {
        if ( m_indexBuffer.id != 0 )
            m_indexBuffer = {};
    }

    // Copies the bound program's template of block index into its slot and maps it for filling
    // (size bytes, the layout's size when negative); an empty slot when the program has no such
    // block or no program is bound.
    ConstantBuffer_c& ReserveVertexConstants( int index, int size );
    ConstantBuffer_c& ReservePixelConstants( int index, int size );
    // The block in the slot of index as last reserved or bound; null for an index outside the
    // slots.
    ConstantBuffer_c* GetVertexConstants( int index );
    ConstantBuffer_c* GetPixelConstants( int index );
    // ReserveVertexConstants or ReservePixelConstants, by the layout's stage, of its block.
    ConstantBuffer_c& ReserveConstants( const ConstantLayout_c& layout, int size );
    // Reserves the layout's block, copies size bytes of data in (the layout's size when 0 or
    // less) and commits it.
    void BindConstants( const ConstantLayout_c& layout, const void* data, int size );
    // Puts block in its slot unless it is that slot, and binds it on the device context.
    void BindConstants( const ConstantBuffer_c& block );

    // Commits the default pixel, then vertex blocks; call before each device-context draw.
    void PrepareDraw();
    void Draw( const IntrusivePtr_c<DrawCall_c>& drawCall );

    // Opens the frame on the back buffer; false, changing nothing, when the device context
    // cannot draw now.
    bool BeginFrame();
    // Unbinds the frame buffer past the cache and closes the frame.
    void EndFrame();
    bool IsFrameOpen() const { return m_frameOpen; }
    bool IsSceneOpen() const { return m_sceneOpen; }
    void SetSceneOpen( bool open ) { m_sceneOpen = open; }

private:
    template <typename T> struct Binding_s
    {
        IntrusivePtr_c<T> object;
        u32 id = 0; // 0: nothing bound
    };

    // Stores object in binding; false when its id is the bound one.
    template <typename T> static bool Update( Binding_s<T>& binding, const IntrusivePtr_c<T>& object );
    ConstantBuffer_c& Reserve( ConstantBuffer_c* slots, const Vector_c<ConstantBuffer_c>* templates,
                               int index, int size );

    IntrusivePtr_c<GfxDeviceContext_c> m_deviceContext; // never null
    Viewport_s m_viewport = { 0, 0, 0, 0, 0.0f, 1.0f };
    Scissor_s m_scissor = { 0, 0, 0, 0 };
    Binding_s<FrameBuffer_c> m_frameBuffer;
    Binding_s<BlendState_c> m_blendState;
    Binding_s<ShaderProgram_c> m_program;
    Binding_s<VertexArray_c> m_vertexArray;
    Binding_s<GfxBuffer_c> m_indexBuffer;
    Binding_s<GfxBuffer_c> m_pixelBuffer;
    Binding_s<VertexState_c> m_vertexState;
    Binding_s<PixelState_c> m_pixelState;
    Binding_s<RasterState_c> m_rasterState;
    Binding_s<DepthStencilState_c> m_depthStencilState;
    bool m_frameOpen = false; // between a successful BeginFrame and EndFrame
    bool m_sceneOpen = false; // set and read by drawing code only
    Binding_s<SamplerState_c> m_vertexSamplers[kSamplerUnitCount];
    Binding_s<SamplerState_c> m_pixelSamplers[kSamplerUnitCount];
    ConstantBuffer_c m_vertexConstants[kConstantSlotCount];
    ConstantBuffer_c m_pixelConstants[kConstantSlotCount];
    Vector_c<String_c> m_markerNames; // open markers, innermost last
};

} // namespace kel
