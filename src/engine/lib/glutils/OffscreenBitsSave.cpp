#include "GraphicsDevice/GfxContext.h"
#include "engine/lib/glutils/OffscreenBits.h"
#include "engine/lib/textures/Tga.h"

namespace glutils
{

namespace
{
// Writes the first width x height 4-byte pixels of buffer as a 32-bit TGA; false when the
// buffer does not map or the file is not written.
bool WriteTga( const std::string& path, int width, int height, const OffscreenBits::PixelBuffer& buffer )
{
    kel::GfxDeviceContext_c& context = kel::GfxContext_c::Get()->GetDeviceContext();
    const auto* pixels = static_cast<const unsigned char*>(
        context.Map( buffer.getBuffer(), kel::kMapRead, 0, width * height * 4 ) );
    if ( pixels == nullptr )
        return false;
    const bool written = textures::SaveTga( path, width, height, pixels, 32, false );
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
    const bool written = read( target ) && WriteTga( path, m_width, m_height, *target );
    if ( began )
        end();
    return written;
}

} // namespace glutils
