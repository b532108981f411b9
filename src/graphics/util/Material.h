#pragma once
// Everything a draw needs besides its geometry: a shader program per pass, up to nine textures
// with their sampling, and the blend, raster and depth-stencil descriptions. The device state
// objects are made from the descriptions on the first Bind and kept until a setter changes what
// they were made from. Bit i of the texture mask is set exactly while map i has a texture.
// Main thread only.

#include "core/common/Types.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "core/resource/Resource.h"
#include "graphics/BlendState.h"
#include "graphics/DepthStencilState.h"
#include "graphics/RasterState.h"
#include "graphics/SamplerState.h"
#include "graphics/ShaderProgram.h"

namespace kel
{

class Material_c : public Resource_c
{
public:
    static constexpr const char* kClassName = "Material_c";
    static constexpr int kPassCount = 4;
    static constexpr int kTextureMapCount = 9;
    // The pass that draws with no blend state at all, whatever the material says.
    static constexpr int kUnblendedPass = 3;

    // No textures, clamped linear sampling, no blending, back faces culled, depth written and
    // tested (less or equal).
    Material_c();

    s32 GetId() const override { return ms_classId; }
    // Drops the programs, the sampler states and the textures.
    void ReleaseResources() override;

    // Passes outside 0 to 3 and maps outside 0 to 8 are ignored by every call below.
    void SetShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program, int pass );
    // The device's program of the two shaders; nothing when either name is null or empty.
    void SetShaderProgramFromFilenames( int pass, const char* vertexShaderName, const char* pixelShaderName );
    void SetTexture( int map, const IntrusivePtr_c<Texture_c>& texture );
    // TextureAddressMode_e for u, v and w.
    void SetAddressingModes( int map, int u, int v, int w );
    // TextureFilterMode_e for minification, magnification and mip levels.
    void SetFilteringModes( int map, int minification, int magnification, int mip );
    // BlendMode_e factors.
    void SetAlphaBlendModes( int srcColour, int destColour, int srcAlpha, int destAlpha );
    void SetBlendingEnabled( bool enabled );
    void SetDepthModes( bool write, bool test );
    // CompareMode_e of the depth test.
    void SetDepthCompare( int compare );
    // CullMode_e.
    void SetCullMode( int cullMode );
    // Transparent: some channels are not written, or blending is on and keeps some of the
    // target.
    void UpdateTransparentFlag();

    // Binds the pass's program, a pixel sampler for each map with a texture, the depth-stencil
    // and raster states, and the blend state (none when blending is off or for kUnblendedPass)
    // on the calling thread's graphics context.
    void Bind( int pass );

    // Same textures and sampling, programs, descriptions and flags.
    bool operator==( const Material_c& other ) const;

    u32 GetTextureMask() const { return m_textureMask; }
    const IntrusivePtr_c<Texture_c>& GetTexture( int map ) const { return m_samplerDescs[map].texture; }
    const SamplerStateDesc_c& GetSamplerDesc( int map ) const { return m_samplerDescs[map]; }
    const IntrusivePtr_c<ShaderProgram_c>& GetShaderProgram( int pass ) const { return m_programs[pass]; }
    const BlendStateDesc_c& GetBlendDesc() const { return m_blendDesc; }
    const DepthStencilStateDesc_c& GetDepthStencilDesc() const { return m_depthStencilDesc; }
    bool IsBlendingEnabled() const { return m_blendingEnabled; }
    bool IsTransparent() const { return m_transparent; }

    static s32 GetClassId() { return ms_classId; }
    static void SetClassId( s32 classId ) { ms_classId = classId; }

private:
    static bool IsMap( int map ) { return map >= 0 && map < kTextureMapCount; }
    static bool IsPass( int pass ) { return pass >= 0 && pass < kPassCount; }
    // The map's sampler description, its sampler state dropped; null for no such map.
    SamplerStateDesc_c* ChangeSampling( int map );

    static inline s32 ms_classId = -1; // from the resource system; -1 until registered

    u32 m_textureMask = 0;                                            // bit i: map i has a texture
    IntrusivePtr_c<SamplerState_c> m_samplerStates[kTextureMapCount]; // made on bind, or null
    Vector_c<SamplerStateDesc_c> m_samplerDescs;                      // one per map, with its texture
    IntrusivePtr_c<ShaderProgram_c> m_programs[kPassCount];           // by pass, or null
    BlendStateDesc_c m_blendDesc;                                     // one, zero for colour and alpha
    IntrusivePtr_c<BlendState_c> m_blendState;                        // made on bind, or null
    RasterStateDesc_c m_rasterDesc;                                   // counter-clockwise culled
    IntrusivePtr_c<RasterState_c> m_rasterState;                      // made on bind, or null
    DepthStencilStateDesc_c m_depthStencilDesc;                       // write, test, less or equal
    IntrusivePtr_c<DepthStencilState_c> m_depthStencilState;          // made on bind, or null
    bool m_blendingEnabled = false;
    bool m_transparent = false;
};

} // namespace kel
