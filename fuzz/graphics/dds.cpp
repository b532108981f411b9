// DDS files from outside bytes. A file that loads must hand out only levels inside its data,
// each the size an upload of its sides sends; every level of every face is then copied as an
// upload would, before and after the pixel rewrites.

#include "graphics/GfxUtils.h"
#include "graphics/Texture.h"
#include "graphics/util/DDSLoader.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace kel;

namespace
{
// Copies one level as the upload would and checks it lies inside the data.
void UploadLevel( const DDSLoader_c& loader, const u8* level, int size, int pitch, int levelIndex,
                  const u8* first, std::vector<u8>& upload )
{
    if ( !level )
        __builtin_trap();
    const s64 expected =
        GfxUtils_c::GetMipLevelSize( loader.GetWidth(), loader.GetHeight(), levelIndex, loader.GetFormat() );
    if ( size != expected || pitch <= 0 || pitch > size || level < first ||
         level + size > first + loader.GetDataSize() )
        __builtin_trap();
    upload.resize( size_t( size ) );
    std::memcpy( upload.data(), level, size_t( size ) );
}

void UploadAll( const DDSLoader_c& loader )
{
    std::vector<u8> upload;
    const int levelCount = loader.GetLevelCount();
    int size = 0;
    int pitch = 0;
    if ( loader.GetTextureType() == kTextureCube )
    {
        const u8* first = loader.GetFaceImageData( 0, 0, size, pitch );
        for ( int face = 0; face < DDSLoader_c::kCubeFaceCount; ++face )
        {
            for ( int level = 0; level < levelCount; ++level )
                UploadLevel( loader, loader.GetFaceImageData( face, level, size, pitch ), size, pitch, level,
                             first, upload );
            if ( loader.GetFaceImageData( face, levelCount, size, pitch ) )
                __builtin_trap();
        }
        if ( loader.GetImageData( 0, size, pitch ) )
            __builtin_trap();
        return;
    }
    const u8* first = loader.GetImageData( 0, size, pitch );
    for ( int level = 0; level < levelCount; ++level )
        UploadLevel( loader, loader.GetImageData( level, size, pitch ), size, pitch, level, first, upload );
    if ( loader.GetImageData( levelCount, size, pitch ) || loader.GetFaceImageData( 0, 0, size, pitch ) )
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 22 )
        return 0;
    DDSLoader_c loader;
    if ( !loader.Load( data, s64( size ) ) )
    {
        if ( loader.GetFormat() != kFormatNone || loader.GetDataSize() != 0 )
            __builtin_trap();
        return 0;
    }
    if ( loader.GetDataSize() > s64( size ) - 128 )
        __builtin_trap();
    UploadAll( loader );
    loader.BGRtoRGB();
    loader.ConvertRGB8ToXRGB8();
    loader.EndianSwap();
    UploadAll( loader );
    loader.ReleaseData();
    int levelSize = 0;
    int pitch = 0;
    if ( loader.GetImageData( 0, levelSize, pitch ) || loader.GetFaceImageData( 0, 0, levelSize, pitch ) )
        __builtin_trap();
    return 0;
}
