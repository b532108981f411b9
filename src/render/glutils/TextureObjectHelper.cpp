/*
 * Builds 2D textures by choosing format codes from the pixel type, allocating on the device and
 * uploading level 0. CreateTexture passes the caller's pixels straight through, while the
 * one-colour and noise makers share FillTexture, which generates the values into a temporary
 * staging array. A failed step skips the steps that depend on it and reports nothing, so callers
 * get a texture object either way.
 */
#include "render/glutils/TextureObjectHelper.h"
#include "core/maths/Rand1.h"
#include "core/support/ValArray.h"
#include "render/zon/HalfFloat.h"

#include <climits>

namespace glutils
{

namespace
{
// Codes handed to allocation and upload for a pixel type.
struct PixelCodes
{
    int internalFormat;
    int formatCode;
    int typeCode;
};

// A type without a specialisation gets all-zero codes. A new pixel type needs an entry here and an
// explicit instantiation of CreateTexture below.
template <typename T> constexpr PixelCodes kPixelCodes = {};
template <> constexpr PixelCodes kPixelCodes<zon::halfv4> = { -1, 1, zon::TextureObject::TYPE_HALF };
template <> constexpr PixelCodes kPixelCodes<unsigned int> = { 17, 1, 3 };
template <> constexpr PixelCodes kPixelCodes<math::v4> = { -1, 1, zon::TextureObject::TYPE_FLOAT };
template <> constexpr PixelCodes kPixelCodes<unsigned char> = { 6, 3, 3 };

constexpr PixelCodes kNoiseAlphaCodes = { 6, 3, -7 };
constexpr PixelCodes kNoiseRgbaCodes = { 1, 1, 3 };

// Sides the device takes.
bool IsSide( unsigned long side )
{
    // The upper bound also keeps the later casts to unsigned lossless where unsigned long has 64
    // bits.
    return side > 0 && side <= INT_MAX;
}

// Staging words or bytes from the common heap; empty when the heap has no room.
template <typename T> common::ValArray<T, 16> MakeStaging( unsigned long width, unsigned long height )
{
    common::ValArray<T, 16> staging;
    // Both sides are widened before multiplying, so on a 64-bit build 65536 x 65536 does not wrap
    // to 0.
    staging.allocate( std::size_t( width ) * std::size_t( height ) );
    return staging;
}

// Allocates texture (no mip levels) and uploads width x height values of T from next; the
// texture wraps in U and V.
template <typename T, typename Next>
void FillTexture( zon::Texture2DObject& texture, unsigned long width, unsigned long height,
                  const PixelCodes& codes, zon::TextureObject::AllocFlags flags, Next next )
{
    // The sides are tested first, so a zero or oversized side never reaches the device.
    if ( IsSide( width ) && IsSide( height ) &&
         texture.allocBuffer2D( unsigned( width ), unsigned( height ), codes.internalFormat, codes.formatCode,
                                codes.typeCode, 0, flags ) )
    {
        // Staging is taken only once the texture has its memory. If the heap has no room, count is
        // 0: the loop does not run, the upload is skipped and the texture stays allocated without
        // pixels from here.
        common::ValArray<T, 16> staging = MakeStaging<T>( width, height );
        // next runs once per pixel in storage order, so a random source advances by a fixed number
        // of draws per pixel.
        for ( std::size_t i = 0; i < staging.count(); ++i )
            staging[i] = next();
        if ( staging.count() != 0 )
            texture.texImage2D( 0, unsigned( width ), unsigned( height ), codes.formatCode, codes.typeCode,
                                staging.data() );
    }
    // Set even when the allocation or the staging failed.
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_U, 0 );
    texture.texParameter( zon::TextureObject::PARAM_ADDRESS_V, 0 );
}
} // namespace

template <typename T>
common::StrongHandle<zon::Texture2DObject>
CreateTexture( const common::StrongHandle<zon::VramManager>& manager, unsigned long width,
               unsigned long height, const void* data, zon::TextureObject::AllocFlags flags, int mipLevels )
{
    common::StrongHandle<zon::Texture2DObject> texture( new zon::Texture2DObject( manager ) );
    constexpr PixelCodes codes = kPixelCodes<T>;
    // data is tested last on purpose of order: a null pointer still allocates the texture and only
    // skips the upload. Whatever mipLevels asks for, pixels go to level 0 alone.
    if ( IsSide( width ) && IsSide( height ) &&
         texture->allocBuffer2D( unsigned( width ), unsigned( height ), codes.internalFormat,
                                 codes.formatCode, codes.typeCode, mipLevels, flags ) &&
         data != nullptr )
        texture->texImage2D( 0, unsigned( width ), unsigned( height ), codes.formatCode, codes.typeCode,
                             data );
    return texture;
}

// The template's body is visible in this file only, so other files can link just the pixel types
// instantiated here.
template common::StrongHandle<zon::Texture2DObject>
CreateTexture<zon::halfv4>( const common::StrongHandle<zon::VramManager>&, unsigned long, unsigned long,
                            const void*, zon::TextureObject::AllocFlags, int );
template common::StrongHandle<zon::Texture2DObject>
CreateTexture<unsigned int>( const common::StrongHandle<zon::VramManager>&, unsigned long, unsigned long,
                             const void*, zon::TextureObject::AllocFlags, int );
template common::StrongHandle<zon::Texture2DObject>
CreateTexture<math::v4>( const common::StrongHandle<zon::VramManager>&, unsigned long, unsigned long,
                         const void*, zon::TextureObject::AllocFlags, int );
template common::StrongHandle<zon::Texture2DObject>
CreateTexture<unsigned char>( const common::StrongHandle<zon::VramManager>&, unsigned long, unsigned long,
                              const void*, zon::TextureObject::AllocFlags, int );

common::StrongHandle<zon::Texture2DObject>
CreateUnicolorTexture( const common::StrongHandle<zon::VramManager>& manager, unsigned int colour,
                       unsigned long width, unsigned long height, zon::TextureObject::AllocFlags flags )
{
    common::StrongHandle<zon::Texture2DObject> texture( new zon::Texture2DObject( manager ) );
    // Capturing colour by reference is fine because FillTexture has finished with the lambda when
    // it returns.
    FillTexture<uint32_t>( *texture, width, height, kPixelCodes<unsigned int>, flags,
                           [&] { return colour; } );
    return texture;
}

// Maps -1 to 0, 0 to 127 (127.5 truncated) and 1 to 255. The clamp catches values slightly outside
// the range, which would otherwise wrap in the cast to a byte.
std::uint8_t NoiseByte( float r )
{
    const int value = int( ( r + 1.0f ) * 127.5f );
    return std::uint8_t( value < 0 ? 0 : value > 255 ? 255 : value );
}

std::uint8_t UnitToByte( float value )
{
    if ( !( value > 0.0f ) ) // NaN too
        return 0;
    if ( value > 1.0f )
        return 255;
    // Here value is above 0 and at most 1, so the product fits a byte: 0.5 gives 127 and only 1
    // gives 255. The tests above must stay ahead of the cast, since converting an out-of-range
    // float to an integer is undefined.
    return std::uint8_t( value * 255.0f );
}

void CreateNoiseTexture1( const common::StrongHandle<zon::Texture2DObject>& texture, unsigned long width,
                          unsigned long height )
{
    if ( texture )
        FillTexture<uint8_t>( *texture, width, height, kNoiseAlphaCodes, {},
                              [] { return NoiseByte( math::Rand1() ); } );
}

void CreateNoiseTexture3( const common::StrongHandle<zon::Texture2DObject>& texture, unsigned long width,
                          unsigned long height )
{
    if ( !texture )
        return;
    FillTexture<uint32_t>( *texture, width, height, kNoiseRgbaCodes, {},
                           []
                           {
                               uint32_t word = 0;
                               // Each channel takes its own random value, channel 0 landing in the
                               // low byte. Draws of -1, 0, 1, 1 become the bytes 0, 127, 255, 255
                               // and the word 0xffff7f00. The cast to uint32_t before the shift
                               // keeps 255 << 24 out of signed int.
                               for ( int channel = 0; channel < 4; ++channel )
                                   word |= uint32_t( UnitToByte( ( math::Rand1() + 1.0f ) * 0.5f ) )
                                           << ( 8 * channel );
                               return word;
                           } );
}

} // namespace glutils
