#include "graphics/GfxContext.h"
#include "render/glutils/OffscreenBits.h"
#include "render/textures/Image.h"
#include "render/textures/Tga.h"
#include "render/zon/HalfFloat.h"

#include <cstring>

namespace glutils
{

namespace
{
// Float pixels of four floats or four halves, as they lie in memory.
bool WriteFloats( const std::string& path, int width, int height, const unsigned char* pixels, bool halves )
{
    processing::Image<math::v4> image( width, height );
    if ( image.empty() )
        return false;
    const std::size_t count = std::size_t( width ) * std::size_t( height );
    if ( !halves )
        std::memcpy( image.data(), pixels, count * sizeof( math::v4 ) );
    else
        for ( std::size_t i = 0; i < count; ++i )
        {
            zon::halfv4 half;
            std::memcpy( &half, pixels + i * sizeof( half ), sizeof( half ) );
            using zon::halffloat::half_to_float;
            image.data()[i] = { half_to_float( half.x ), half_to_float( half.y ), half_to_float( half.z ),
                                half_to_float( half.w ) };
        }
    return image.save8( path );
}

// Writes the first width x height pixels of buffer: 8-bit pixels as a 32-bit TGA, float and
// half pixels through a float image. False when the buffer does not map or nothing is written.
bool WritePixels( const std::string& path, int width, int height, int pixelKind, int pixelBytes,
                  const OffscreenBits::PixelBuffer& buffer )
{
    kel::GfxDeviceContext_c& context = kel::GfxContext_c::Get()->GetDeviceContext();
    const auto* pixels = static_cast<const unsigned char*>(
        context.Map( buffer.getBuffer(), kel::kMapRead, 0, width * height * pixelBytes ) );
    if ( pixels == nullptr )
        return false;
    const bool written =
        pixelKind == OffscreenBits::PIXEL_BYTE
            ? textures::SaveTga( path, width, height, pixels, 32, false )
            : WriteFloats( path, width, height, pixels, pixelKind == OffscreenBits::PIXEL_HALF );
    context.Unmap( buffer.getBuffer() );
    return written;
}
} // namespace

bool OffscreenBits::save( const std::string& path, const common::StrongHandle<PixelBuffer>& buffer )
{
    const common::StrongHandle<PixelBuffer> target = bufferOrOwn( buffer );
    if ( !m_colourTexture || !target )
        return false;
    const bool began = !m_active;
    if ( began )
        begin( nullptr, nullptr );
    // read checks that the buffer holds the whole target.
    const bool written =
        read( target ) && WritePixels( path, m_width, m_height, m_pixelKind, getPixelBytesize(), *target );
    if ( began )
        end();
    return written;
}

} // namespace glutils
