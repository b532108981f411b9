#pragma once
// Level 0 of a render-layer texture read back from the GL device: rows bottom first, four
// bytes a pixel.

#include <GL/glew.h>

#include "graphics/gl/GlTexture.h"
#include "render/zon/TextureObject.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> ReadTextureRgba( const zon::Texture2DObject& texture )
{
    std::vector<uint8_t> bytes( std::size_t( texture.getWidth() ) * texture.getHeight() * 4 );
    const auto* device = static_cast<const kel::GlTexture_c*>( texture.getTexture().Get() );
    glBindTexture( GL_TEXTURE_2D, device->GetGlObject() );
    glGetTexImage( GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data() );
    glBindTexture( GL_TEXTURE_2D, 0 );
    return bytes;
}
