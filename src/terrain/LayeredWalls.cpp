/*
 * Holds the default layer colours, which other code can change at run time, and builds a noise
 * texture by setting its sampling parameters, allocating its storage and then uploading random
 * bytes.
 */
#include "terrain/LayeredWalls.h"

#include "core/maths/Rand1.h"

#include <vector>

namespace fluidtest
{

float g_LayeredWallsColor[4][4] = {
    { 1.0f, 1.0f, 1.0f, 1.0f },
    { 1.0f, 0.8f, 1.0f, 1.0f },
    { 1.0f, 0.6f, 1.0f, 1.0f },
    { 1.0f, 0.4f, 1.0f, 1.0f },
};

namespace
{

constexpr int kInternalFormat = 1;
constexpr int kFormatRgba8 = 17;
constexpr int kTypeBytes = 3;
constexpr int kWrap = 0;
constexpr int kLinear = 2;

} // namespace

common::StrongHandle<zon::Texture2DObject>
GenerateWhiteNoiseTexture4( int width, int height, const common::StrongHandle<zon::VramManager>& manager )
{
    common::StrongHandle<zon::Texture2DObject> texture( new zon::Texture2DObject( manager ) );
    texture->texParameter( zon::TextureObject::PARAM_ADDRESS_U, kWrap );
    texture->texParameter( zon::TextureObject::PARAM_ADDRESS_V, kWrap );
    texture->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kLinear );
    texture->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kLinear );
    // Sizes are checked before the casts, since -1 would become a huge unsigned value. On a bad
    // size or failed allocation the caller still gets a non-null handle, to a texture with no
    // noise uploaded.
    if ( width < 1 || height < 1 ||
         !texture->allocBuffer2D( unsigned( width ), unsigned( height ), kInternalFormat, kFormatRgba8,
                                  kTypeBytes, 0, {} ) )
        return texture;
    // Four bytes per texel: 64 x 64 takes 16384 bytes.
    std::vector<unsigned char> bytes( std::size_t( width ) * std::size_t( height ) * 4 );
    // A draw of 0.5 gives 128; the mask keeps a product of 256 in byte range by turning it into 0.
    for ( unsigned char& byte : bytes )
        byte = static_cast<unsigned char>( int( math::Rand1() * 256.0f ) & 0xff );
    texture->texImage2D( 0, unsigned( width ), unsigned( height ), kFormatRgba8, kTypeBytes, bytes.data() );
    return texture;
}

} // namespace fluidtest
