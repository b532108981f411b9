/*
 * Keeps one read-back texture, replaced when the wanted size or format changes, and lends its
 * memory for reading. A successful lock sets m_locked, which refuses a second mapping until
 * DeviceUnmap clears it. GetTexture also ends an open mapping when it replaces the texture.
 */
#include "graphics/NullPixelBuffer.h"

#include "graphics/GfxDevice.h"

namespace kel
{

const IntrusivePtr_c<Texture_c>& NullPixelBuffer_c::GetTexture( int width, int height,
                                                                SurfaceFormat_e format )
{
    if ( m_texture && m_texture->GetWidth() == width && m_texture->GetHeight() == height &&
         m_texture->GetFormat() == format )
        return m_texture;
    // The lock has to end while m_texture still names the locked texture, since DeviceUnmap
    // unlocks through that pointer.
    DeviceUnmap();
    GfxDevice_c* device = GfxDevice_c::Get();
    m_texture = device ? device->CreateTexture() : nullptr;
    if ( m_texture && !m_texture->Create( width, height, 1, format, kTexture2d, kTextureReadBack ) )
        m_texture = nullptr;
    return m_texture;
}

int NullPixelBuffer_c::GetSize() const
{
    return m_texture ? int( m_texture->GetSize() ) : 0;
}

void* NullPixelBuffer_c::DeviceMap( [[maybe_unused]] MapAccess_e access, int offset, int size )
{
    TextureLockInfo_c info;
    if ( !m_texture || m_locked || !m_texture->Lock( info, 0, kLockRead ) )
        return nullptr;
    m_locked = true;
    if ( !IsRangeInside( offset, size, info.size ) )
    {
        // The level is already locked here, so a range that does not fit must release it or later
        // maps would be refused.
        DeviceUnmap();
        return nullptr;
    }
    return static_cast<u8*>( info.data ) + offset;
}

void NullPixelBuffer_c::DeviceUnmap()
{
    if ( !m_locked )
        return;
    m_texture->Unlock( 0 );
    m_locked = false;
}

} // namespace kel
