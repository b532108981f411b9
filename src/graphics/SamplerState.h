#pragma once
// How a texture is sampled, and the texture itself: binding a sampler state to a unit binds its
// texture there. A description and the immutable state object made from it.

#include "core/container/IntrusivePtr.h"
#include "graphics/GfxResource.h"
#include "graphics/Texture.h"

namespace kel
{

// kAddressUnknown names no mode and clamps to the edge.
enum TextureAddressMode_e
{
    kAddressWrap = 0,
    kAddressClamp = 1,  // to the edge
    kAddressBorder = 2, // to the border colour
    kAddressUnknown = 3,
};

enum TextureFilterMode_e
{
    kFilterNone = 0,
    kFilterPoint = 1,
    kFilterLinear = 2,
    kFilterUnknown = 3,
};

class SamplerStateDesc_c
{
public:
    // Every axis takes addressMode and every filter filterMode; the border is transparent black.
    SamplerStateDesc_c( const IntrusivePtr_c<Texture_c>& texture, int addressMode, int filterMode );

    void SetTexture( const IntrusivePtr_c<Texture_c>& newTexture ) { texture = newTexture; }

    IntrusivePtr_c<Texture_c> texture;
    int addressU;
    int addressV;
    int addressW;
    int magFilter;
    int minFilter;
    int mipFilter;
    float borderColour[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    int reserved[2] = { 0, 0 };
};

class SamplerState_c : public GfxResource_c
{
public:
    // Null when the device cannot make it.
    static IntrusivePtr_c<SamplerState_c> Create( const SamplerStateDesc_c& desc );

    // Binds the sampler and its texture to unit.
    virtual void Bind( int unit ) = 0;
};

} // namespace kel
