#pragma once
// Sampler states on OpenGL. The description's modes become OpenGL wrap and filter values once;
// minification uses mipmaps only when the texture had more than one level when the sampler was
// made. Without sampler objects the values go into the texture's own parameters; with them
// into a sampler object bound beside the texture.

#include "core/common/Types.h"
#include "graphics/SamplerState.h"
#include "graphics/gl/GlStatePool.h"

namespace kel
{

// Binds texture object (0 for none) as unit's 2D texture, directly when the driver has direct
// state access, else through the active unit.
void BindGlTexture2d( int unit, u32 object );

class GlSamplerStateDesc_c
{
public:
    // textureLevels: the mip levels of the sampled texture.
    GlSamplerStateDesc_c( const SamplerStateDesc_c& desc, int textureLevels );

    u32 wrapS; // OpenGL wrap modes
    u32 wrapT;
    u32 wrapR; // computed, never applied
    u32 magFilter;
    u32 minFilter;
    float borderColour[4]; // read by clamping to the border
};

class GlSamplerState_c : public SamplerState_c
{
protected:
    explicit GlSamplerState_c( const IntrusivePtr_c<Texture_c>& texture ) : m_texture( texture ) {}

    IntrusivePtr_c<Texture_c> m_texture; // may be null
};

// Without sampler objects: the texture's parameters are set when another sampler was applied
// to it last.
class Gl2SamplerState_c : public GlSamplerState_c
{
public:
    // Objects live in the class's pool of 256; new yields null when it is full.
    static void* operator new( size_t size ) noexcept
    {
        return GlStatePool_c<Gl2SamplerState_c>::Allocate( size );
    }
    static void operator delete( void* slot ) { GlStatePool_c<Gl2SamplerState_c>::Free( slot ); }

    explicit Gl2SamplerState_c( const SamplerStateDesc_c& desc );

    void Bind( int unit ) override;

    const GlSamplerStateDesc_c& GetGlDesc() const { return m_desc; }

private:
    GlSamplerStateDesc_c m_desc;
};

// With sampler objects.
class Gl3SamplerState_c : public GlSamplerState_c
{
public:
    // Objects live in the class's pool of 256; new yields null when it is full.
    static void* operator new( size_t size ) noexcept
    {
        return GlStatePool_c<Gl3SamplerState_c>::Allocate( size );
    }
    static void operator delete( void* slot ) { GlStatePool_c<Gl3SamplerState_c>::Free( slot ); }

    explicit Gl3SamplerState_c( const SamplerStateDesc_c& desc );
    ~Gl3SamplerState_c() override;

    void Bind( int unit ) override;

private:
    u32 m_sampler = 0; // the sampler object
};

} // namespace kel
