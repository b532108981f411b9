/*
 * Gives textures their shared whole-level copies and render-target creation on top of a backend's
 * Create, Lock and Unlock.
 */
#include "graphics/Texture.h"

#include <cstring>

namespace kel
{

bool Texture_c::CreateSubTexture( [[maybe_unused]] Texture_c* parent, [[maybe_unused]] int x,
                                  [[maybe_unused]] int y, [[maybe_unused]] int width,
                                  [[maybe_unused]] int height )
{
    return false;
}

bool Texture_c::CreateRenderTarget( int width, int height, SurfaceFormat_e format, int type, int multisample )
{
    // The multisample setting shares the flags word: 4 becomes 0x24, so it must stay clear of the
    // flag bits.
    return Create( width, height, 1, format, type, multisample | kTextureRenderTarget );
}

void Texture_c::CopyData( int level, const void* data )
{
    TextureLockInfo_c info;
    if ( !Lock( info, level, kLockWrite ) )
        return;
    // The level's size includes any row padding, so data must use the same row pitch.
    std::memcpy( info.data, data, size_t( info.size ) );
    Unlock( level );
}

void Texture_c::Read( int level, void* destination )
{
    TextureLockInfo_c info;
    if ( !Lock( info, level, kLockRead ) )
        return;
    std::memcpy( destination, info.data, size_t( info.size ) );
    Unlock( level );
}

} // namespace kel
