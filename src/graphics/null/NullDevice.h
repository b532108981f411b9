#pragma once
// A graphics device without a GPU, for headless runs and tests: every frame opens, presenting
// does nothing, its display has no modes and switches full screen only in its flag, and its
// objects keep their contents in CPU memory. Every virtual call on the device and on its
// objects appends one line to the call log ("Name arg ..."), which tests read, while recording
// is on; it is off from creation, so a long headless run keeps no log. Objects that outlive the
// device stop logging.

#include "core/common/String.h"
#include "core/container/Vector.h"
#include "graphics/GfxDevice.h"

namespace kel
{

class NullDevice_c : public GfxDevice_c
{
public:
    // Makes the device with a null display, registers it with the engine (not per frame) and
    // gives the calling thread's graphics context a null device context.
    static NullDevice_c* Create();
    ~NullDevice_c() override;

    // Appends a printf-style line to the live null device's log when it records; nothing
    // without one. The test is inline so that a device that does not record costs no call.
    template <typename... Args> static void Record( const char* format, Args... args )
    {
        if ( !ms_live || !ms_live->m_recording )
            return;
        if constexpr ( sizeof...( Args ) == 0 )
            ms_live->RecordLine( "%s", format );
        else
            ms_live->RecordLine( format, args... );
    }

    void SetRecording( bool on ) { m_recording = on; }
    // Names shader files with a backend's word (static text), so that the names built from it
    // can be checked without that backend.
    void SetShaderPlatformWord( const char* word ) { m_shaderPlatformWord = word; }
    // Takes a backend's vertical sign of render targets and pixel offset.
    void SetScreenConventions( float renderTargetFlip, float subPixelOffset )
    {
        m_renderTargetFlip = renderTargetFlip;
        m_subPixelOffset = subPixelOffset;
    }
    const Vector_c<String_c>& GetLog() const { return m_log; }
    void ClearLog() { m_log.Clear(); }

    using GfxDevice_c::CreateFrameBuffer;
    using GfxDevice_c::CreateVertexArray;
    IntrusivePtr_c<GfxDeviceContext_c> CreateDeviceContext() override;
    IntrusivePtr_c<FrameBuffer_c> CreateFrameBuffer( const FrameBufferDesc_c& desc ) override;
    IntrusivePtr_c<ColourSurface_c> CreateColourSurface( const IntrusivePtr_c<Texture_c>& texture ) override;
    IntrusivePtr_c<ColourSurface_c> CreateColourSurface( const ColourSurfaceDesc_c& desc ) override;
    IntrusivePtr_c<DepthStencilSurface_c>
    CreateDepthStencilSurface( const IntrusivePtr_c<Texture_c>& texture ) override;
    IntrusivePtr_c<DepthStencilSurface_c>
    CreateDepthStencilSurface( const DepthStencilSurfaceDesc_c& desc ) override;
    IntrusivePtr_c<BlendState_c> CreateBlendState( const BlendStateDesc_c& desc ) override;
    IntrusivePtr_c<BlendState_c> CreateBlendState( const BlendStateDesc_c* descs, int count ) override;
    IntrusivePtr_c<VertexArray_c> CreateVertexArray( const VertexArrayDesc_c& desc ) override;
    IntrusivePtr_c<DepthStencilState_c>
    CreateDepthStencilState( const DepthStencilStateDesc_c& desc ) override;
    IntrusivePtr_c<RasterState_c> CreateRasterState( const RasterStateDesc_c& desc ) override;
    IntrusivePtr_c<SamplerState_c> CreateSamplerState( const SamplerStateDesc_c& desc ) override;
    IntrusivePtr_c<GfxBuffer_c> CreateBuffer( const GfxBufferDesc_c& desc ) override;
    IntrusivePtr_c<Texture_c> CreateTexture() override;
    // Every format with a size.
    bool IsFormatAvailable( SurfaceFormat_e format, bool renderTarget ) const override;
    using GfxDevice_c::GetShaderProgram;
    IntrusivePtr_c<ShaderProgram_c> GetShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                                                      const IntrusivePtr_c<Shader_c>& pixelShader ) override;
    // A NullShader_c loaded from name (its includes expanded), null when it does not load;
    // each call makes a new one.
    IntrusivePtr_c<Shader_c> GetVertexShader( const char* name ) override;
    IntrusivePtr_c<Shader_c> GetPixelShader( const char* name ) override;
    IntrusivePtr_c<ShaderProgram_c>
    CreateShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                         const IntrusivePtr_c<Shader_c>& pixelShader ) override;
    IntrusivePtr_c<VertexDeclaration_c> CreateVertexDeclaration() override;
    IntrusivePtr_c<VertexState_c> CreateVertexState( const VertexStateDesc_c& desc ) override;
    IntrusivePtr_c<PixelState_c> CreatePixelState( const PixelStateDesc_c& desc ) override;
    IntrusivePtr_c<DrawCall_c> CreateDrawCall( const DrawCallDesc_c& desc ) override;
    // A query whose times are ready at once and 0 apart.
    IntrusivePtr_c<GfxTimeQuery_c> CreateTimeQuery() override;
    IntrusivePtr_c<GfxBuffer_c> CreateVertexBuffer( const GfxBufferDesc_c& desc ) override;
    IntrusivePtr_c<GfxBuffer_c> CreateIndexBuffer( const GfxBufferDesc_c& desc ) override;
    IntrusivePtr_c<GfxBuffer_c> CreateConstantBuffer( const GfxBufferDesc_c& desc ) override;
    IntrusivePtr_c<GfxBuffer_c> CreatePixelBuffer( const GfxBufferDesc_c& desc ) override;

private:
    NullDevice_c();
    void RecordLine( const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );

    static NullDevice_c* ms_live; // the device Record writes to, null when none

    mutable Vector_c<String_c> m_log; // one line per call, oldest first; const calls log too
    bool m_recording = false;         // calls are logged
};

} // namespace kel
