// Regions of TGA and BMP files from outside bytes, as RasterImage::loadRegion and saveRegion
// address them. The input is a flags byte (bit 0 a BMP, else a TGA; bit 1 flipY, bit 2 flipX,
// bit 3 percent), seven 32-bit little-endian ints (x, y, width and height of the region read,
// the border written back, and x and y of a second write), then the file. A region read must
// have the asked sides (unless they are percentages); written back with any border where it was
// read, it must leave the file as it was; written anywhere, it must leave the file's length.
// Every call gives one of its result codes.

#include "core/framework/FileBuffer.h"
#include "render/textures/RasterImage.h"
#include "support/RamDiskFile.h"
#include "support/UnmappedFileSystem.h"

#include <cstdint>
#include <cstring>
#include <string>

using textures::RasterImage;

namespace
{

constexpr size_t kInts = 7;
constexpr size_t kHeader = 1 + 4 * kInts;

int32_t IntAt( const uint8_t* bytes )
{
    return int32_t( uint32_t( bytes[0] ) | uint32_t( bytes[1] ) << 8 | uint32_t( bytes[2] ) << 16 |
                    uint32_t( bytes[3] ) << 24 );
}

bool LoadCode( int code )
{
    return code == 0 || code == -1 || code == -6 || code == -7 || code == -8;
}

bool SaveCode( int code )
{
    return code == 0 || code == -8;
}

// Traps unless the file holds length bytes, and when same, the bytes given.
void CheckFile( const std::string& path, const uint8_t* bytes, size_t length, bool same )
{
    common::FileBuffer file;
    file.binary();
    if ( file.load( path ) != 0 || file.size() != length ||
         ( same && length > 0 && std::memcmp( file.data(), bytes, length ) != 0 ) )
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size < kHeader || size > kHeader + ( 1 << 20 ) )
        return 0;
    static kel::FileSystem_c& files = UnmappedFileSystem();
    const bool bmp = data[0] & 1;
    const bool flipY = data[0] & 2;
    const bool flipX = data[0] & 4;
    const bool percent = data[0] & 8;
    int32_t value[kInts];
    for ( size_t i = 0; i < kInts; ++i )
        value[i] = IntAt( data + 1 + 4 * i );
    const auto [x, y, width, height, border, otherX, otherY] = value;
    const uint8_t* file = data + kHeader;
    const size_t length = size - kHeader;
    const std::string path = bmp ? "memory:fuzz_region.bmp" : "memory:fuzz_region.tga";
    WriteWholeFile( files, path.c_str(), file, length );

    RasterImage region;
    const int loaded = region.loadRegion( path, x, y, width, height, flipY, flipX, percent );
    if ( !LoadCode( loaded ) || region.empty() != ( loaded != 0 ) )
        __builtin_trap();
    if ( loaded != 0 )
        return 0;
    if ( !percent && ( region.width() != width || region.height() != height ) )
        __builtin_trap();
    const int saved = region.saveRegion( path, x, y, border, flipY, flipX, percent );
    if ( !SaveCode( saved ) )
        __builtin_trap();
    CheckFile( path, file, length, true );
    if ( !SaveCode( region.saveRegion( path, otherX, otherY, border, flipY, flipX, percent ) ) )
        __builtin_trap();
    CheckFile( path, file, length, false );
    return 0;
}
