#pragma once
// The graphics device: the factory of every GPU object, and the holder of the display that
// frames are presented on. Factories return null when they cannot make their object, never
// throw, and leave nothing behind. Get returns the device from its construction until the
// engine deletes it. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/engine/EngineSystem.h"
#include "graphics/BlendState.h"
#include "graphics/ColourSurface.h"
#include "graphics/DepthStencilState.h"
#include "graphics/DepthStencilSurface.h"
#include "graphics/DrawBundles.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GfxBuffer.h"
#include "graphics/GfxDeviceContext.h"
#include "graphics/GfxDisplay.h"
#include "graphics/GfxTimeQuery.h"
#include "graphics/RasterState.h"
#include "graphics/SamplerState.h"
#include "graphics/Shader.h"
#include "graphics/ShaderProgram.h"
#include "graphics/Texture.h"
#include "graphics/VertexArray.h"
#include "graphics/VertexDeclaration.h"

namespace kel
{

class GfxDevice_c : public TEngineSystem_c<GfxDevice_c>
{
public:
    // [SECTION] Factories. The backend overrides those it supports; the base makes nothing
    // but pixel buffers, programs and the bundles.
    virtual IntrusivePtr_c<GfxDeviceContext_c> CreateDeviceContext();
    virtual IntrusivePtr_c<FrameBuffer_c> CreateFrameBuffer( const FrameBufferDesc_c& desc );
    virtual IntrusivePtr_c<ColourSurface_c> CreateColourSurface( const IntrusivePtr_c<Texture_c>& texture );
    virtual IntrusivePtr_c<ColourSurface_c> CreateColourSurface( const ColourSurfaceDesc_c& desc );
    virtual IntrusivePtr_c<DepthStencilSurface_c>
    CreateDepthStencilSurface( const IntrusivePtr_c<Texture_c>& texture );
    virtual IntrusivePtr_c<DepthStencilSurface_c>
    CreateDepthStencilSurface( const DepthStencilSurfaceDesc_c& desc );
    // The one-target form asks the many-target form with a count of 1.
    virtual IntrusivePtr_c<BlendState_c> CreateBlendState( const BlendStateDesc_c& desc );
    // descs: one per colour target, at most four.
    virtual IntrusivePtr_c<BlendState_c> CreateBlendState( const BlendStateDesc_c* descs, int count );
    virtual IntrusivePtr_c<DepthStencilState_c>
    CreateDepthStencilState( const DepthStencilStateDesc_c& desc );
    virtual IntrusivePtr_c<RasterState_c> CreateRasterState( const RasterStateDesc_c& desc );
    virtual IntrusivePtr_c<SamplerState_c> CreateSamplerState( const SamplerStateDesc_c& desc );
    virtual IntrusivePtr_c<VertexArray_c> CreateVertexArray( const VertexArrayDesc_c& desc );
    // Dispatches on the buffer type; null for a type outside BufferType_e.
    virtual IntrusivePtr_c<GfxBuffer_c> CreateBuffer( const GfxBufferDesc_c& desc );
    // An empty texture, made later by its Create, CreateRenderTarget or Load.
    virtual IntrusivePtr_c<Texture_c> CreateTexture();
    // The texture resource of that name, loaded on first use; null when it does not load.
    // Null here: only a backend loads texture files.
    virtual IntrusivePtr_c<Texture_c> GetTexture( const char* name );
    virtual bool IsFormatAvailable( SurfaceFormat_e format, bool renderTarget ) const;
    // The live program of the pair (found in the pixel shader's list), else a new one; null
    // when either shader is null.
    virtual IntrusivePtr_c<ShaderProgram_c> GetShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                                                              const IntrusivePtr_c<Shader_c>& pixelShader );
    // The shader resource of that name, loading it when needed; null when it does not load.
    virtual IntrusivePtr_c<Shader_c> GetVertexShader( const char* name );
    virtual IntrusivePtr_c<Shader_c> GetPixelShader( const char* name );
    // An empty declaration.
    virtual IntrusivePtr_c<VertexDeclaration_c> CreateVertexDeclaration();
    // NullVertexState_c, NullPixelState_c and NullDrawCall_c, holding their descriptions.
    virtual IntrusivePtr_c<VertexState_c> CreateVertexState( const VertexStateDesc_c& desc );
    virtual IntrusivePtr_c<PixelState_c> CreatePixelState( const PixelStateDesc_c& desc );
    virtual IntrusivePtr_c<DrawCall_c> CreateDrawCall( const DrawCallDesc_c& desc );
    // Null when the GPU keeps no times.
    virtual IntrusivePtr_c<GfxTimeQuery_c> CreateTimeQuery();
    // A generic program with its constant templates made.
    virtual IntrusivePtr_c<ShaderProgram_c>
    CreateShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                         const IntrusivePtr_c<Shader_c>& pixelShader );
    virtual IntrusivePtr_c<GfxBuffer_c> CreateVertexBuffer( const GfxBufferDesc_c& desc );
    virtual IntrusivePtr_c<GfxBuffer_c> CreateIndexBuffer( const GfxBufferDesc_c& desc );
    virtual IntrusivePtr_c<GfxBuffer_c> CreateConstantBuffer( const GfxBufferDesc_c& desc );
    // A NullPixelBuffer_c.
    virtual IntrusivePtr_c<GfxBuffer_c> CreatePixelBuffer( const GfxBufferDesc_c& desc );

    // The program of the two shaders of these names.
    IntrusivePtr_c<ShaderProgram_c> GetShaderProgram( const char* vertexShaderName,
                                                      const char* pixelShaderName );
    // A vertex array of declaration and the first count (at most 8) buffers, one per stream.
    IntrusivePtr_c<VertexArray_c> CreateVertexArray( const IntrusivePtr_c<VertexDeclaration_c>& declaration,
                                                     const IntrusivePtr_c<GfxBuffer_c>* buffers, int count );
    // A frame buffer of one colour target and no depth-stencil surface.
    IntrusivePtr_c<FrameBuffer_c> CreateFrameBuffer( const IntrusivePtr_c<ColourSurface_c>& colour );

    // Word in compiled shader file names: empty, "gl" on OpenGL.
    const char* GetShaderPlatformWord() const { return m_shaderPlatformWord; }
    // Tried after a shader name without an extension: ".hlsl", ".glsl" on OpenGL.
    const char* GetShaderSourceExtension() const { return m_shaderSourceExtension; }
    int GetVertexConstantBlockCount() const { return m_vertexConstantBlockCount; }
    int GetPixelConstantBlockCount() const { return m_pixelConstantBlockCount; }
    int GetVertexSamplerCount() const { return m_vertexSamplerCount; }
    int GetPixelSamplerCount() const { return m_pixelSamplerCount; }
    bool HasBaseVertexDraws() const { return m_hasBaseVertexDraws; }
    bool HasPerTargetBlending() const { return m_hasPerTargetBlending; }

    // The display the backend attached; null without one.
    GfxDisplay_c* GetDisplay() const { return m_display; }

    float GetSubPixelOffset() const { return m_subPixelOffset; }
    // Negative when render targets are drawn upside down.
    float GetRenderTargetFlip() const { return m_renderTargetFlip; }

protected:
    GfxDevice_c() = default;

    GfxDisplay_c* m_display = nullptr;             // owned by the backend
    float m_subPixelOffset = 0.0f;                 // pixels added to positions for exact texel mapping
    float m_renderTargetFlip = 1.0f;               // vertical sign of render targets
    const char* m_shaderPlatformWord = "";         // static text
    const char* m_shaderSourceExtension = ".hlsl"; // static text, with its dot
    int m_vertexConstantBlockCount = 16;
    int m_pixelConstantBlockCount = 16;
    int m_vertexSamplerCount = 16;       // units
    int m_pixelSamplerCount = 16;        // units
    bool m_hasBaseVertexDraws = false;   // indexed draws may add a base vertex
    bool m_hasPerTargetBlending = false; // each colour target may blend its own way
};

} // namespace kel
