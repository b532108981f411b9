/*
 * Reads a DDS texture into one block of memory and hands out its mip levels and cube faces. The
 * Load calls lead from a path to bytes to a little-endian reader; the last of them reads the
 * header, lets ReadHeader settle type, format and size, and then reads that many bytes. The
 * getters find their place in the block with the same size functions that measured it, while the
 * converters rewrite the pixels in place or swap in a new block. A failed Load leaves the loader
 * empty.
 */
#include "graphics/util/DDSLoader.h"

#include "core/container/Vector.h"
#include "core/file/FileSystem.h"
#include "core/file/MemStream.h"
#include "core/file/StreamReader.h"
#include "graphics/GfxUtils.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <new>
#include <utility>

namespace kel
{

namespace
{
constexpr u32 kMagic = MakeFourCC( 'D', 'D', 'S', ' ' );

// Header flags.
constexpr u32 kFlagAlphaMaskValid = 0x1;
constexpr u32 kFlagMipCountValid = 0x20000;

// Pixel-format flags; only these exact values are read.
constexpr u32 kPixelAlphaOnly = 0x2;
constexpr u32 kPixelFourCCCode = 0x4;
constexpr u32 kPixelHasAlpha = 0x1;
constexpr u32 kPixelRgb = 0x40;
constexpr u32 kPixelLuminance = 0x20000;

// Caps and caps2.
constexpr u32 kCapsComplex = 0x8;
constexpr u32 kCaps2Cube = 0x200;
constexpr u32 kCaps2AllFaces = 0xFC00;
constexpr u32 kCaps2Volume = 0x200000;

// The Direct3D format codes the pixel format is translated to.
enum D3DCode_e : u32
{
    kD3DNone = 0,
    kD3DR8G8B8 = 20,
    kD3DA8R8G8B8 = 21,
    kD3DX8R8G8B8 = 22,
    kD3DR5G6B5 = 23,
    kD3DX1R5G5B5 = 24,
    kD3DA1R5G5B5 = 25,
    kD3DA4R4G4B4 = 26,
    kD3DA8 = 28,
    kD3DX4R4G4B4 = 30,
    kD3DA8B8G8R8 = 32,
    kD3DX8B8G8R8 = 33,
    kD3DP8 = 41,
    kD3DL8 = 50,
};

// Picks a format from bit count and masks, or none when nothing fits. At 16 bits a nonzero alpha
// mask decides alone, and the red mask is consulted only without one: alpha 0 with red 0xF800
// gives R5G6B5.
D3DCode_e RgbFormatCode( u32 bits, u32 redMask, u32 alphaMask )
{
    switch ( bits )
    {
    case 8:
        return kD3DP8;
    case 16:
        if ( alphaMask == 0xF000 )
            return kD3DA4R4G4B4;
        if ( alphaMask == 0x8000 )
            return kD3DA1R5G5B5;
        if ( alphaMask != 0 )
            return kD3DNone;
        if ( redMask == 0xF00 )
            return kD3DX4R4G4B4;
        if ( redMask == 0x7C00 )
            return kD3DX1R5G5B5;
        if ( redMask == 0xF800 )
            return kD3DR5G6B5;
        return kD3DNone;
    case 24:
        return kD3DR8G8B8;
    case 32:
        // Without alpha, a red mask other than 0xFF0000 is taken as X8B8G8R8; with alpha, the red
        // mask must match one of the two layouts.
        if ( alphaMask == 0 )
            return redMask == 0xFF0000 ? kD3DX8R8G8B8 : kD3DX8B8G8R8;
        if ( redMask == 0xFF0000 )
            return kD3DA8R8G8B8;
        if ( redMask == 0xFF )
            return kD3DA8B8G8R8;
        return kD3DNone;
    default:
        return kD3DNone;
    }
}
} // namespace

bool DDSLoader_c::Load( const char* path )
{
    Reset();
    FileSystem_c* files = FileSystem_c::Get();
    Vector_c<unsigned char> bytes;
    if ( !files || !path || !files->Load( path, bytes ) )
        return false;
    return Load( bytes.Begin(), bytes.Size() );
}

bool DDSLoader_c::Load( const void* bytes, s64 length )
{
    Reset();
    // The stream takes its length as an int, so a longer buffer is refused before the cast.
    if ( !bytes || length < 0 || length > INT_MAX )
        return false;
    MemStream_c stream( bytes, int( length ), false );
    return Load( StreamReader_c( stream, kEndianLittle ) );
}

bool DDSLoader_c::Load( const StreamReader_c& reader )
{
    Reset();
    const u32 magic = reader.ReadUInt();
    // The order of these tests matters: ReadHeader needs the header words and sets m_dataSize,
    // which is then held against the bytes left. A header that claims more than the stream holds
    // is thus refused before memory is allocated. Extra bytes at the end are accepted.
    if ( magic != kMagic || !reader.ReadUIntArray( m_header, kHeaderWordCount ) || !ReadHeader() ||
         m_dataSize > reader.GetLength() - reader.GetCurrentPos() )
    {
        Reset();
        return false;
    }
    m_data.reset( new ( std::nothrow ) u8[size_t( m_dataSize )] );
    if ( !m_data || !reader.ReadData( m_data.get(), int( m_dataSize ) ) )
    {
        Reset();
        return false;
    }
    return true;
}

// Decides everything in locals and stores it only after the last check, so a refused header leaves
// the decision fields cleared.
bool DDSLoader_c::ReadHeader()
{
    ClearDecision();

    int type = kTexture2d;
    const u32 caps2 = m_header[kHeaderCaps2];
    if ( m_header[kHeaderCaps] & kCapsComplex )
    {
        // A cube without all six faces is read as a 2D texture of the first face.
        if ( caps2 & kCaps2Cube )
            type = ( caps2 & kCaps2AllFaces ) == kCaps2AllFaces ? kTextureCube : kTexture2d;
        else if ( caps2 & kCaps2Volume )
            type = kTextureVolume;
    }
    const SurfaceFormat_e format = DecideFormat();
    const u32 width = m_header[kHeaderWidth];
    const u32 height = m_header[kHeaderHeight];
    const u32 mipCount = m_header[kHeaderMipCount];
    // The longest chain halves the larger side down to 1: for 256 x 64 bit_width( 256 ) is 9, so
    // up to 9 levels pass.
    if ( format == kFormatNone || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
         mipCount > u32( std::bit_width( std::max( width, height ) ) ) )
        return false;
    const s64 dataSize =
        GfxUtils_c::GetSurfaceSize( int( width ), int( height ), int( mipCount ), format, type );
    // The size is computed in 64 bits and limited here because ReadData takes it as an int.
    if ( dataSize == 0 || dataSize > INT_MAX )
        return false;

    m_textureType = type;
    m_format = format;
    // The format's own size, which the data size counts: block formats store 4 or 8 bits a
    // pixel whatever the header's bit count says.
    m_bitsPerPixel = u32( GfxUtils_c::GetBitsPerPixel( format ) );
    m_dataSize = dataSize;
    return true;
}

SurfaceFormat_e DDSLoader_c::DecideFormat() const
{
    const u32 alphaMask = ( m_header[kHeaderFlags] & kFlagAlphaMaskValid ) ? m_header[kPixelAlphaMask] : 0;
    switch ( m_header[kPixelFlags] )
    {
    case kPixelFourCCCode:
    case kPixelFourCCCode | kPixelHasAlpha:
    {
        // Only the block formats come by code.
        const SurfaceFormat_e format =
            GfxUtils_c::ConvertFromD3DFormat( D3DFormat_e( m_header[kPixelFourCC] ) );
        return GfxUtils_c::IsFormatBlockCompressed( format ) ? format : kFormatNone;
    }
    case kPixelRgb:
    case kPixelRgb | kPixelHasAlpha:
        return GfxUtils_c::ConvertFromD3DFormat(
            D3DFormat_e( RgbFormatCode( m_header[kPixelBitCount], m_header[kPixelRedMask], alphaMask ) ) );
    case kPixelAlphaOnly:
        return GfxUtils_c::ConvertFromD3DFormat( D3DFormat_e( kD3DA8 ) );
    case kPixelLuminance:
        return GfxUtils_c::ConvertFromD3DFormat( D3DFormat_e( kD3DL8 ) );
    default:
        return kFormatNone;
    }
}

int DDSLoader_c::GetLevelCount() const
{
    const u32 count = ( m_header[kHeaderFlags] & kFlagMipCountValid ) ? m_header[kHeaderMipCount] : 1;
    // A count flagged as valid but stored as 0 still gives one level.
    return int( std::clamp<u32>( count, 1, INT_MAX ) );
}

// The pointer leads into the loader's own block, so Reset, ReleaseData, another Load or
// ConvertRGB8ToXRGB8 ends its use. On failure it is null, with size and pitch 0. Cube and volume
// textures are refused.
const u8* DDSLoader_c::GetImageData( int level, int& size, int& pitch ) const
{
    size = 0;
    pitch = 0;
    if ( m_textureType != kTexture2d )
        return nullptr;
    return GetLevel( 0, level, size, pitch );
}

const u8* DDSLoader_c::GetFaceImageData( int face, int level, int& size, int& pitch ) const
{
    size = 0;
    pitch = 0;
    if ( m_textureType != kTextureCube || face < 0 || face >= kCubeFaceCount )
        return nullptr;
    // Faces lie one after another, each with its whole chain and an equal share of the data. Six
    // 64 x 64 faces of 32 bits without further levels take 98304 bytes, 16384 each, so face 2
    // starts at 32768.
    return GetLevel( face * ( m_dataSize / kCubeFaceCount ), level, size, pitch );
}

// Finds a level counted from firstByte, the start of its face or 0. The levels before it are
// measured as a chain of that length, so level 2 of a 256 x 256 texture of 32 bits starts after
// 262144 + 65536 = 327680 bytes.
const u8* DDSLoader_c::GetLevel( s64 firstByte, int level, int& size, int& pitch ) const
{
    if ( !m_data || level < 0 || level >= GetLevelCount() )
        return nullptr;
    const int width = GetWidth();
    const int height = GetHeight();
    // Each level is sized from its own sides, so a chain that reaches a side of 1 early (256 x 1)
    // still finds its later levels.
    const s64 offset =
        firstByte +
        ( level == 0 ? 0 : GfxUtils_c::GetSurfaceSize( width, height, level, m_format, kTexture2d ) );
    const s64 levelSize = GfxUtils_c::GetMipLevelSize( width, height, level, m_format );
    // Keeps the returned range inside the block even if the level count and the stored size
    // disagree.
    if ( offset + levelSize > m_dataSize )
        return nullptr;
    size = int( levelSize );
    // The pitch is the size of a surface one pixel high at this level's width, so for block
    // formats it covers a row of blocks.
    pitch = int( GfxUtils_c::GetMipLevelSize( std::max( width >> level, 1 ), 1, 0, m_format ) );
    return m_data.get() + offset;
}

// Unlike Reset, keeps the type, format, bit count and data size. The getters and converters test
// m_data, so the kept size is not used to reach freed pixels.
void DDSLoader_c::ReleaseData()
{
    m_data.reset();
    std::fill( std::begin( m_header ), std::end( m_header ), 0u );
}

bool DDSLoader_c::HasPixelsOf( u32 bytesPerPixel ) const
{
    // The converters step through whole pixels byte by byte, which has no meaning for compressed
    // blocks.
    return m_data && !GfxUtils_c::IsFormatBlockCompressed( m_format ) && m_bitsPerPixel == bytesPerPixel * 8;
}

bool DDSLoader_c::BGRtoRGB()
{
    const u32 step = m_bitsPerPixel / 8;
    if ( !HasPixelsOf( 3 ) && !HasPixelsOf( 4 ) )
        return false;
    // Swaps the first and third byte of each pixel; a fourth byte stays put. A second call
    // restores the data, and the recorded format and masks are not changed.
    for ( s64 i = 0; i < m_dataSize; i += step )
        std::swap( m_data[i], m_data[i + 2] );
    return true;
}

// Widens each pixel from 3 to 4 bytes in a new block: 10 20 30 becomes 10 20 30 255. The old block
// is replaced only after the copy, so a false return leaves the texture as it was.
bool DDSLoader_c::ConvertRGB8ToXRGB8()
{
    const s64 pixelCount = m_dataSize / 3;
    if ( m_format != kFormatR8G8B8 || !HasPixelsOf( 3 ) || pixelCount * 4 > INT_MAX )
        return false;
    std::unique_ptr<u8[]> wide( new ( std::nothrow ) u8[size_t( pixelCount * 4 )] );
    if ( !wide )
        return false;
    for ( s64 i = 0; i < pixelCount; ++i )
    {
        std::copy_n( &m_data[i * 3], 3, &wide[i * 4] );
        wide[i * 4 + 3] = 255;
    }
    // Size, format, bit count and masks must change along with the block, because HasPixelsOf and
    // GetLevel work from them.
    m_data = std::move( wide );
    m_dataSize = pixelCount * 4;
    m_format = kFormatX8R8G8B8;
    m_bitsPerPixel = 32;
    m_header[kPixelBitCount] = 32;
    m_header[kPixelRedMask] = 0xFF0000;
    m_header[kPixelGreenMask] = 0xFF00;
    m_header[kPixelBlueMask] = 0xFF;
    m_header[kPixelAlphaMask] = 0;
    return true;
}

bool DDSLoader_c::EndianSwap()
{
    if ( !HasPixelsOf( 4 ) )
        return false;
    // Turns bytes 1 2 3 4 into 4 3 2 1 for each pixel, so a second call undoes the first.
    for ( s64 i = 0; i < m_dataSize; i += 4 )
        std::reverse( &m_data[i], &m_data[i + 4] );
    return true;
}

// Separate from Reset because ReadHeader clears these fields when m_header has just been filled
// and must survive.
void DDSLoader_c::ClearDecision()
{
    m_textureType = 0;
    m_format = kFormatNone;
    m_bitsPerPixel = 0;
    m_dataSize = 0;
}

void DDSLoader_c::Reset()
{
    ClearDecision();
    std::fill( std::begin( m_header ), std::end( m_header ), 0u );
    m_data.reset();
}

} // namespace kel
