#pragma once
// The null device's texture: its levels live in one CPU block, level 0 first, so what is
// written through a lock reads back through the next. It loads two-dimensional DDS files with
// their bytes as the file holds them. Its calls go to the null device's log.

#include "core/memory/ZeroedBlock.h"
#include "graphics/Texture.h"

namespace kel
{

class NullTexture_c : public Texture_c
{
public:
    // Larger textures are refused rather than allocated.
    static constexpr s64 kMaxBytes = s64( 1 ) << 28;

    // Not registered with the resource system.
    s32 GetId() const override { return -1; }
    // False for a side below 1, a format without a size, a type other than 2D or cube, or
    // more than kMaxBytes. mipLevels below 1 asks for the full chain.
    bool Create( int width, int height, int mipLevels, SurfaceFormat_e format, int type, int flags ) override;
    // The DDS file's size, format and levels; false for a file that is missing or not a
    // two-dimensional DDS file the reader takes, or one Create refuses.
    bool Load( const char* fileName ) override;
    // False for a level that was not made or one already locked.
    bool Lock( TextureLockInfo_c& info, int level, TextureLockMode_e mode ) override;
    void Unlock( int level ) override;

private:
    // Byte offset of level in m_bytes.
    s64 GetLevelOffset( int level ) const;

    ZeroedBlock_c m_bytes;  // every level of every face; pages nothing wrote take no memory
    int m_lockedLevel = -1; // the locked level, -1 when none
};

} // namespace kel
