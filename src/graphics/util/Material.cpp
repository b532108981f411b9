/*
 * Keeps render settings as plain descriptions and builds the device state objects from them
 * lazily. A setter edits a description and drops the state object made from it; the next Bind
 * finds the null pointer and makes a new one. A new setter has to do the same, or Bind goes on
 * using the old state. The transparent flag is derived from the blend settings and is recomputed
 * by the setters that change them, not by Bind.
 */
#include "graphics/util/Material.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"

namespace kel
{

namespace
{
// Used by operator==, so a sampling setting missing from this list would not tell two materials
// apart.
bool SameSampling( const SamplerStateDesc_c& a, const SamplerStateDesc_c& b )
{
    return a.texture == b.texture && a.addressU == b.addressU && a.addressV == b.addressV &&
           a.addressW == b.addressW && a.minFilter == b.minFilter && a.magFilter == b.magFilter &&
           a.mipFilter == b.mipFilter;
}
} // namespace

Material_c::Material_c()
    : m_samplerDescs( kTextureMapCount, SamplerStateDesc_c( nullptr, kAddressClamp, kFilterLinear ) )
{
    // Source times one plus target times zero replaces the target, so enabling blending alone
    // changes nothing until other factors are set.
    m_blendDesc.SetBlendModes( kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendAdd, kBlendAdd );
    m_depthStencilDesc.depthCompare = kCompareLessEqual;
}

void Material_c::ReleaseResources()
{
    for ( IntrusivePtr_c<ShaderProgram_c>& program : m_programs )
        program = nullptr;
    for ( int map = 0; map < kTextureMapCount; ++map )
    {
        m_samplerStates[map] = nullptr;
        m_samplerDescs[map].SetTexture( nullptr );
    }
    // Cleared together with the textures, to keep the mask in step with them. Addressing,
    // filtering, blend, raster and depth settings survive the release.
    m_textureMask = 0;
}

void Material_c::SetShaderProgram( const IntrusivePtr_c<ShaderProgram_c>& program, int pass )
{
    if ( IsPass( pass ) )
        m_programs[pass] = program;
}

void Material_c::SetShaderProgramFromFilenames( int pass, const char* vertexShaderName,
                                                const char* pixelShaderName )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    if ( !device || !vertexShaderName || !*vertexShaderName || !pixelShaderName || !*pixelShaderName )
        return;
    SetShaderProgram( device->GetShaderProgram( vertexShaderName, pixelShaderName ), pass );
}

void Material_c::SetTexture( int map, const IntrusivePtr_c<Texture_c>& texture )
{
    // Setting the texture a map already has keeps its sampler state, so repeated calls don't force
    // a rebuild.
    if ( !IsMap( map ) || m_samplerDescs[map].texture == texture )
        return;
    // The sampler state is made from a description that includes the texture, so a new texture
    // needs a new state.
    m_samplerStates[map] = nullptr;
    m_samplerDescs[map].SetTexture( texture );
    // Map 3, for example, sets or clears the bit of value 8.
    if ( texture )
        m_textureMask |= 1u << map;
    else
        m_textureMask &= ~( 1u << map );
}

void Material_c::SetAddressingModes( int map, int u, int v, int w )
{
    if ( SamplerStateDesc_c* desc = ChangeSampling( map ) )
    {
        desc->addressU = u;
        desc->addressV = v;
        desc->addressW = w;
    }
}

void Material_c::SetFilteringModes( int map, int minification, int magnification, int mip )
{
    if ( SamplerStateDesc_c* desc = ChangeSampling( map ) )
    {
        desc->minFilter = minification;
        desc->magFilter = magnification;
        desc->mipFilter = mip;
    }
}

// Drops the state before the caller writes to the description. Callers should use the pointer at
// once: a Bind in between would make a state from the old values, and later writes would not reach
// it.
SamplerStateDesc_c* Material_c::ChangeSampling( int map )
{
    if ( !IsMap( map ) )
        return nullptr;
    m_samplerStates[map] = nullptr;
    return &m_samplerDescs[map];
}

void Material_c::SetAlphaBlendModes( int srcColour, int destColour, int srcAlpha, int destAlpha )
{
    // SetBlendModes takes all six values, so the current blend functions are passed back to keep
    // them.
    m_blendDesc.SetBlendModes( srcColour, destColour, srcAlpha, destAlpha, m_blendDesc.colourFunction,
                               m_blendDesc.alphaFunction );
    m_blendState = nullptr;
    UpdateTransparentFlag();
}

void Material_c::SetBlendingEnabled( bool enabled )
{
    // The blend state is kept, since this flag isn't part of its description; Bind tests the flag
    // separately.
    m_blendingEnabled = enabled;
    UpdateTransparentFlag();
}

void Material_c::SetDepthModes( bool write, bool test )
{
    m_depthStencilDesc.depthWriteEnabled = write;
    m_depthStencilDesc.depthTestEnabled = test;
    m_depthStencilState = nullptr;
}

void Material_c::SetDepthCompare( int compare )
{
    m_depthStencilDesc.depthCompare = compare;
    m_depthStencilState = nullptr;
}

void Material_c::SetCullMode( int cullMode )
{
    m_rasterDesc.cullMode = cullMode;
    m_rasterState = nullptr;
}

void Material_c::UpdateTransparentFlag()
{
    // A target factor other than zero lets the old pixel show through, but that counts only while
    // blending is on. A write mask other than 15 leaves some channel untouched and makes the
    // material transparent even with blending off.
    const bool keepsTarget = m_blendDesc.destColour != kBlendZero || m_blendDesc.destAlpha != kBlendZero;
    m_transparent = m_blendDesc.writeMask != 15 || ( m_blendingEnabled && keepsTarget );
}

void Material_c::Bind( int pass )
{
    if ( !IsPass( pass ) )
        return;
    GfxContext_c& context = *GfxContext_c::Get();
    context.BindShaderProgram( m_programs[pass] );
    for ( int map = 0; map < kTextureMapCount; ++map )
    {
        // A map without a texture is skipped, so the context keeps whatever sampler it had there.
        if ( !( m_textureMask & ( 1u << map ) ) )
            continue;
        if ( !m_samplerStates[map] )
            m_samplerStates[map] = SamplerState_c::Create( m_samplerDescs[map] );
        context.BindPixelSampler( map, m_samplerStates[map] );
    }
    if ( !m_depthStencilState )
        m_depthStencilState = DepthStencilState_c::Create( m_depthStencilDesc );
    if ( !m_rasterState )
        m_rasterState = RasterState_c::Create( m_rasterDesc );
    context.BindDepthStencilState( m_depthStencilState );
    context.BindRasterState( m_rasterState );
    if ( pass == kUnblendedPass || !m_blendingEnabled )
    {
        // Binding null explicitly stops the blending of a previously bound material from carrying
        // over into this draw.
        context.BindBlendState( nullptr );
        return;
    }
    // Reached only with blending on, so a material that never blends never makes a blend state.
    if ( !m_blendState )
        m_blendState = BlendState_c::Create( m_blendDesc );
    context.BindBlendState( m_blendState );
}

// Compares descriptions and not the state objects, which may not exist yet: a material that has
// been bound can equal one that hasn't.
bool Material_c::operator==( const Material_c& other ) const
{
    if ( m_textureMask != other.m_textureMask )
        return false;
    for ( int map = 0; map < kTextureMapCount; ++map )
    {
        if ( !SameSampling( m_samplerDescs[map], other.m_samplerDescs[map] ) )
            return false;
    }
    for ( int pass = 0; pass < kPassCount; ++pass )
    {
        if ( !( m_programs[pass] == other.m_programs[pass] ) )
            return false;
    }
    return m_rasterDesc == other.m_rasterDesc && m_depthStencilDesc == other.m_depthStencilDesc &&
           m_blendDesc == other.m_blendDesc && m_blendingEnabled == other.m_blendingEnabled &&
           m_transparent == other.m_transparent;
}

} // namespace kel
