#pragma once
// Reader of DDS texture files: the surface format, size and mip levels of a file, and the
// bytes of each level. This placeholder reads no file: Load always fails.

#include "Core/Common/Types.h"
#include "GraphicsDevice/SurfaceFormat.h"

namespace kel
{

class DDSLoader_c
{
public:
    // Reads the whole file; false when it cannot be read or is not a DDS file.
    bool Load( [[maybe_unused]] const char* path ) { return false; }

    SurfaceFormat_e GetFormat() const { return kFormatNone; }
    int GetWidth() const { return 0; }
    int GetHeight() const { return 0; }
    // Levels the file holds.
    int GetLevelCount() const { return 0; }
    // The bytes of level, with their count and row pitch; null for a level the file lacks.
    const u8* GetImageData( [[maybe_unused]] int level, u32& size, u32& pitch ) const
    {
        size = 0;
        pitch = 0;
        return nullptr;
    }
};

} // namespace kel
