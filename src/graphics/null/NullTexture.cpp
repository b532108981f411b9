/*
 * Keeps a texture's levels in one zeroed CPU block and hands out pointers into it. Create sizes
 * the block, Load calls Create and then fills the levels from a DDS file, and Lock and Unlock
 * guard one level at a time.
 */
#include "graphics/null/NullTexture.h"

#include "graphics/GfxUtils.h"
#include "graphics/null/NullDevice.h"
#include "graphics/util/DDSLoader.h"

#include <algorithm>
#include <cstring>

namespace kel
{

bool NullTexture_c::Create( int width, int height, int mipLevels, SurfaceFormat_e format, int type,
                            int flags )
{
    NullDevice_c::Record( "Texture Create %d %d %d %d %d %d", width, height, mipLevels, format, type, flags );
    if ( width < 1 || height < 1 || GfxUtils_c::GetBitsPerPixel( format ) == 0 ||
         ( type != kTexture2d && type != kTextureCube ) )
        return false;
    const int fullChain = GfxUtils_c::CalculateMipCount( width, height );
    // A count beyond the full chain is cut to it: an 8 × 8 texture has 4 levels, so 10 or 0 gives
    // 4 and 2 stays 2.
    const int levels = mipLevels < 1 ? fullChain : std::min( mipLevels, fullChain );
    const s64 bytes = GfxUtils_c::GetSurfaceSize( width, height, levels, format, type );
    if ( bytes > kMaxBytes )
        return false;
    // The members change only after the checks above, so a refused Create leaves the earlier
    // texture in place.
    m_bytes = ZeroedBlock_c( size_t( bytes ) );
    m_surface = Surface_c{ width, height, format, 0 };
    m_mipLevelCount = levels;
    m_type = type;
    m_size = u32( bytes );
    m_lockedLevel = -1;
    return true;
}

bool NullTexture_c::Load( const char* fileName )
{
    NullDevice_c::Record( "Texture Load %s", fileName ? fileName : "" );
    DDSLoader_c loader;
    // The order matters: the loader is asked for its values after its own load succeeded, and
    // Create sets the surface and level count the loop uses.
    if ( !fileName || !loader.Load( fileName ) || loader.GetTextureType() != kTexture2d ||
         !Create( loader.GetWidth(), loader.GetHeight(), loader.GetLevelCount(), loader.GetFormat(),
                  kTexture2d, 0 ) )
        return false;
    for ( int level = 0; level < m_mipLevelCount; ++level )
    {
        int size = 0;
        int pitch = 0;
        const u8* data = loader.GetImageData( level, size, pitch );
        const s64 room =
            GfxUtils_c::GetMipLevelSize( m_surface.width, m_surface.height, level, m_surface.format );
        // The copy is cut to the level's room so that it cannot run into the next level. Shorter
        // or absent data leaves zeros.
        if ( data != nullptr )
            std::memcpy( m_bytes.Begin() + GetLevelOffset( level ), data,
                         size_t( std::min<s64>( size, room ) ) );
    }
    return true;
}

bool NullTexture_c::Lock( TextureLockInfo_c& info, int level, TextureLockMode_e mode )
{
    NullDevice_c::Record( "Texture Lock %d %d", level, mode );
    if ( level < 0 || level >= m_mipLevelCount || m_lockedLevel != -1 )
        return false;
    const int block = GfxUtils_c::GetPixelBlockSize( m_surface.format );
    const int width = std::max( m_surface.width >> level, 1 );
    info.data = m_bytes.Begin() + GetLevelOffset( level );
    info.size =
        int( GfxUtils_c::GetMipLevelSize( m_surface.width, m_surface.height, level, m_surface.format ) );
    // One row of blocks: level 2 of a 64 wide texture is 16 wide, so 4 × 4 blocks of 8 bytes give
    // 4 × 8 = 32 bytes.
    info.rowPitch = int( GfxUtils_c::GetMipLevelSize( width, block, 0, m_surface.format ) );
    m_lockedLevel = level;
    return true;
}

void NullTexture_c::Unlock( int level )
{
    NullDevice_c::Record( "Texture Unlock %d", level );
    // Unlocking another level leaves the lock held.
    if ( level == m_lockedLevel )
        m_lockedLevel = -1;
}

s64 NullTexture_c::GetLevelOffset( int level ) const
{
    // The level serves as a count of the levels before it: for 8 × 8 at 4 bytes a pixel, level 2
    // starts at 256 + 64 = 320.
    return level == 0 ? 0
                      : GfxUtils_c::GetSurfaceSize( m_surface.width, m_surface.height, level,
                                                    m_surface.format, kTexture2d );
}

} // namespace kel
