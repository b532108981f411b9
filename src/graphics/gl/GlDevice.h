#pragma once
// The OpenGL graphics device. It attaches an OpenGL display to the window, checks that the
// driver is good enough (OpenGL 2.0 with frame buffer objects, shading language 1.20), decides
// which optional features are in use (GetGlCaps) and gives the main thread's graphics context
// its device context. Main thread only.

#include "graphics/GfxDevice.h"

namespace kel
{

struct GlCaps_s;
class GfxWindow_c;

class GlDevice_c : public GfxDevice_c
{
public:
    // Makes and initialises the device and registers it with the engine (not per frame); null,
    // with nothing left behind, when OpenGL cannot start.
    static GlDevice_c* Create();
    // Drops the thread's device context, then shuts the display down and deletes it.
    ~GlDevice_c() override;

    // Makes the window's OpenGL display, checks the driver, decides the features, and gives
    // the calling thread's graphics context the device's device context. False when the
    // display cannot be made, after an error box when OpenGL is too old, or after printing the
    // version when the shading language is too old. Runs once: a second call returns false
    // and changes nothing.
    virtual bool Initialise();

    // major x 100 + minor x 10, as the driver reports it.
    int GetShadingLanguageVersion() const { return m_shadingLanguageVersion; }

    // An OpenGL context over the current one; only the thread that owns it may use it.
    IntrusivePtr_c<GfxDeviceContext_c> CreateDeviceContext() override;
    using GfxDevice_c::CreateBlendState;
    using GfxDevice_c::CreateVertexArray;
    // Null, constructing nothing, when count is outside 1 to 4 or the class's pool is full.
    IntrusivePtr_c<BlendState_c> CreateBlendState( const BlendStateDesc_c* descs, int count ) override;
    // Null when the pool is full.
    IntrusivePtr_c<DepthStencilState_c>
    CreateDepthStencilState( const DepthStencilStateDesc_c& desc ) override;
    IntrusivePtr_c<RasterState_c> CreateRasterState( const RasterStateDesc_c& desc ) override;
    // On a sampler object when they are in use; null when the pool is full.
    IntrusivePtr_c<SamplerState_c> CreateSamplerState( const SamplerStateDesc_c& desc ) override;
    // A vertex array object when they are in use, else the description, set up at each bind.
    IntrusivePtr_c<VertexArray_c> CreateVertexArray( const VertexArrayDesc_c& desc ) override;
    IntrusivePtr_c<VertexDeclaration_c> CreateVertexDeclaration() override;
    // Null without timer queries.
    IntrusivePtr_c<GfxTimeQuery_c> CreateTimeQuery() override;
    IntrusivePtr_c<Texture_c> CreateTexture() override;
    IntrusivePtr_c<Texture_c> GetTexture( const char* name ) override;
    IntrusivePtr_c<ColourSurface_c> CreateColourSurface( const IntrusivePtr_c<Texture_c>& texture ) override;
    IntrusivePtr_c<ColourSurface_c> CreateColourSurface( const ColourSurfaceDesc_c& desc ) override;
    using GfxDevice_c::CreateDepthStencilSurface;
    IntrusivePtr_c<DepthStencilSurface_c>
    CreateDepthStencilSurface( const DepthStencilSurfaceDesc_c& desc ) override;
    using GfxDevice_c::CreateFrameBuffer;
    IntrusivePtr_c<FrameBuffer_c> CreateFrameBuffer( const FrameBufferDesc_c& desc ) override;
    bool IsFormatAvailable( SurfaceFormat_e format, bool renderTarget ) const override;
    // Buffer objects; null for a negative size.
    IntrusivePtr_c<GfxBuffer_c> CreateVertexBuffer( const GfxBufferDesc_c& desc ) override;
    IntrusivePtr_c<GfxBuffer_c> CreateIndexBuffer( const GfxBufferDesc_c& desc ) override;
    IntrusivePtr_c<GfxBuffer_c> CreatePixelBuffer( const GfxBufferDesc_c& desc ) override;
    // A CPU buffer when uniform buffers are off.
    IntrusivePtr_c<GfxBuffer_c> CreateConstantBuffer( const GfxBufferDesc_c& desc ) override;

    // The shader resource of that name, compiled on first use; null when it does not load.
    IntrusivePtr_c<Shader_c> GetVertexShader( const char* name ) override;
    IntrusivePtr_c<Shader_c> GetPixelShader( const char* name ) override;
    // The program builds its constants from the linked shaders itself.
    IntrusivePtr_c<ShaderProgram_c>
    CreateShaderProgram( const IntrusivePtr_c<Shader_c>& vertexShader,
                         const IntrusivePtr_c<Shader_c>& pixelShader ) override;

protected:
    GlDevice_c() = default;

private:
    // Starts GLEW on the current context; false, after the error box, when OpenGL 2.0 or frame
    // buffer objects are missing.
    static bool StartGlew( GfxWindow_c& window );
    // The driver's features narrowed by the device's decisions and the fallback settings.
    GlCaps_s DecideFeatures() const;
    // Sets the texture support word from the compressed formats the driver lists.
    static void EnumerateTextureSupport();

    int m_shadingLanguageVersion = 0; // major x 100 + minor x 10
};

} // namespace kel
