/*
 * Turns sampler descriptions into OpenGL values and applies them in one of two ways.
 * Gl2SamplerState_c keeps the values and writes them into the texture at bind time, using the
 * sampler id stored in the texture to skip repeats. Gl3SamplerState_c writes them into a sampler
 * object in its constructor, so its Bind has just two objects to attach.
 */
#include "graphics/gl/GlSamplerState.h"

#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlTexture.h"

#include <GL/glew.h>

namespace kel
{

namespace
{
u32 GetGlWrap( int addressMode )
{
    switch ( addressMode )
    {
    case kAddressWrap:
        return GL_REPEAT;
    case kAddressBorder:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

// A mipmap filter on a texture without its full set of levels makes the texture incomplete, so
// mipmapped picks the plain filter instead. Linear minification with point mips gives
// GL_LINEAR_MIPMAP_NEAREST for 5 levels and GL_LINEAR for 1.
u32 GetGlMinFilter( int minFilter, int mipFilter, bool mipmapped )
{
    if ( minFilter == kFilterLinear )
    {
        if ( mipFilter == kFilterLinear )
            return mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        if ( mipFilter == kFilterPoint )
            return mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        return GL_NEAREST;
    }
    if ( minFilter == kFilterNone )
    {
        if ( mipFilter == kFilterLinear )
            return mipmapped ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
        if ( mipFilter == kFilterPoint )
            return mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    }
    return GL_NEAREST;
}

int GetTextureLevels( const IntrusivePtr_c<Texture_c>& texture )
{
    // A null texture counts as 0 levels and so gets a filter without mipmaps.
    return texture ? texture->GetMipLevelCount() : 0;
}

// The texture object of a texture made by the OpenGL device; 0 for none.
u32 GetGlObject( const IntrusivePtr_c<Texture_c>& texture )
{
    return texture ? static_cast<const GlTexture_c*>( texture.Get() )->GetGlObject() : 0;
}
} // namespace

GlSamplerStateDesc_c::GlSamplerStateDesc_c( const SamplerStateDesc_c& desc, int textureLevels )
    : wrapS( GetGlWrap( desc.addressU ) ), wrapT( GetGlWrap( desc.addressV ) ),
      wrapR( GetGlWrap( desc.addressW ) ),
      magFilter( desc.magFilter == kFilterLinear ? GL_LINEAR : GL_NEAREST ),
      minFilter( GetGlMinFilter( desc.minFilter, desc.mipFilter, textureLevels > 1 ) ),
      borderColour{ desc.borderColour[0], desc.borderColour[1], desc.borderColour[2], desc.borderColour[3] }
{
}

void BindGlTexture2d( int unit, u32 object )
{
    if ( GetGlCaps().directStateAccess )
    {
        // This path leaves the active unit as it was; the one below leaves unit active.
        glBindMultiTextureEXT( GL_TEXTURE0 + unit, GL_TEXTURE_2D, object );
        return;
    }
    glActiveTexture( GL_TEXTURE0 + unit );
    glBindTexture( GL_TEXTURE_2D, object );
}

Gl2SamplerState_c::Gl2SamplerState_c( const SamplerStateDesc_c& desc )
    : GlSamplerState_c( desc.texture ), m_desc( desc, GetTextureLevels( desc.texture ) )
{
}

void Gl2SamplerState_c::Bind( int unit )
{
    // The unit must be active first, because the bind and the parameter calls below act on the
    // active unit's texture.
    glActiveTexture( GL_TEXTURE0 + unit );
    if ( !m_texture )
    {
        // Clears the unit, which would otherwise keep the texture bound before.
        glBindTexture( GL_TEXTURE_2D, 0 );
        return;
    }
    GlTexture_c* texture = static_cast<GlTexture_c*>( m_texture.Get() );
    glBindTexture( GL_TEXTURE_2D, texture->GetGlObject() );
    // Parameters belong to the texture object and outlast the binding. Binding the same sampler
    // twice sets them once; two samplers taking turns on one texture set them at every bind.
    if ( texture->GetLastSamplerId() == GetId() )
        return;
    texture->SetLastSamplerId( GetId() );
    glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint( m_desc.wrapS ) );
    glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint( m_desc.wrapT ) );
    glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint( m_desc.minFilter ) );
    glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint( m_desc.magFilter ) );
    glTexParameterfv( GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, m_desc.borderColour );
}

Gl3SamplerState_c::Gl3SamplerState_c( const SamplerStateDesc_c& desc ) : GlSamplerState_c( desc.texture )
{
    const GlSamplerStateDesc_c glDesc( desc, GetTextureLevels( desc.texture ) );
    glGenSamplers( 1, &m_sampler );
    glSamplerParameteri( m_sampler, GL_TEXTURE_WRAP_S, GLint( glDesc.wrapS ) );
    glSamplerParameteri( m_sampler, GL_TEXTURE_WRAP_T, GLint( glDesc.wrapT ) );
    glSamplerParameteri( m_sampler, GL_TEXTURE_MIN_FILTER, GLint( glDesc.minFilter ) );
    glSamplerParameteri( m_sampler, GL_TEXTURE_MAG_FILTER, GLint( glDesc.magFilter ) );
    glSamplerParameterfv( m_sampler, GL_TEXTURE_BORDER_COLOR, glDesc.borderColour );
}

Gl3SamplerState_c::~Gl3SamplerState_c()
{
    // If the sampler is still bound in the current context, OpenGL puts those units back to
    // sampler 0.
    glDeleteSamplers( 1, &m_sampler );
}

void Gl3SamplerState_c::Bind( int unit )
{
    BindGlTexture2d( unit, GetGlObject( m_texture ) );
    // While a sampler object is bound, its parameters override the texture's own. It takes the
    // unit number directly, whichever unit is active.
    glBindSampler( GLuint( unit ), m_sampler );
}

} // namespace kel
