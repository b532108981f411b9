// RasterImage::loadRegion and saveRegion: rectangles of uncompressed true-colour files.

#include "render/textures/RasterImage.h"

#include "render/textures/BgrPixels.h"
#include "render/textures/RegionFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace textures
{

namespace
{

constexpr int kRegionOutside = -8;

struct Region
{
    int x;
    int y;
    int width;
    int height;
};

// Out-of-range values saturate, so that they stay outside every file.
int Saturated( std::int64_t value )
{
    // The clamp happens in 64 bits before the cast, so a result beyond the int range becomes
    // INT_MIN or INT_MAX instead of wrapping to a small value that might pass Inside.
    return int( std::clamp<std::int64_t>( value, INT_MIN, INT_MAX ) );
}

// The product is taken in 64 bits and the division drops the fraction towards zero: 33 percent of
// a side of 50 is 1650 / 100 = 16.
int Percent( int value, int side )
{
    return Saturated( std::int64_t( value ) * side / 100 );
}

// The region's x and y counted from the left and bottom edges of the file.
Region FromNearEdges( Region region, const textures_internal::RegionFile& file, bool flipY, bool flipX )
{
    // Mirroring needs the final width in pixels, so percentages are resolved before this call. In
    // a file 100 wide, x 10 and width 20 become 100 - 10 - 20 = 70, which covers columns 70 to 89.
    if ( flipX )
        region.x = Saturated( std::int64_t( file.width() ) - region.x - region.width );
    if ( flipY )
        region.y = Saturated( std::int64_t( file.height() ) - region.y - region.height );
    return region;
}

bool Inside( const Region& region, const textures_internal::RegionFile& file )
{
    // The sums are widened because x may be as large as INT_MAX after saturation. In a file 100
    // wide, x 90 with width 10 still fits and x 91 does not.
    return region.width > 0 && region.height > 0 && region.x >= 0 && region.y >= 0 &&
           std::int64_t( region.x ) + region.width <= file.width() &&
           std::int64_t( region.y ) + region.height <= file.height();
}

} // namespace

int RasterImage::loadRegion( const std::string& path, int x, int y, int width, int height, bool flipY,
                             bool flipX, bool percent )
{
    // Clearing first means that every error return below leaves an empty image.
    clear();
    textures_internal::RegionFile file;
    const int loaded = file.load( path );
    if ( loaded != 0 )
        return loaded;
    Region region = { x, y, width, height };
    if ( percent )
        region = { Percent( x, file.width() ), Percent( y, file.height() ), Percent( width, file.width() ),
                   Percent( height, file.height() ) };
    region = FromNearEdges( region, file, flipY, flipX );
    if ( !Inside( region, file ) )
        return kRegionOutside;
    // Both formats hold 4 bytes per pixel in memory, hence the factor 4 in the row offset below,
    // while the file's own pixel size goes to DecodeBgr separately.
    if ( !make( region.width, region.height, file.pixelBytes() == 4 ? ABGR32 : BGR24 ) )
        return -1;
    for ( int row = 0; row < region.height; ++row )
        textures_internal::DecodeBgr(
            file.pixel( region.x, region.y + row ), std::size_t( region.width ), file.pixelBytes(),
            m_pixels.data() + std::size_t( row ) * std::size_t( region.width ) * 4 );
    return 0;
}

int RasterImage::saveRegion( const std::string& path, int x, int y, int border, bool flipY, bool flipX,
                             bool percent ) const
{
    textures_internal::RegionFile file;
    const int loaded = file.load( path );
    if ( loaded != 0 )
        return loaded;
    // Tested after the file is loaded, so a bad path or file is reported with its own code before
    // an empty image or a negative border is.
    if ( empty() || border < 0 )
        return kRegionOutside;
    Region region = { x, y, m_width, m_height };
    // Only the position is scaled, since the size comes from the image and is already in pixels.
    if ( percent )
        region = { Percent( x, file.width() ), Percent( y, file.height() ), m_width, m_height };
    // The flip uses the full image size and the border comes off afterwards, which matches where
    // loadRegion placed the same arguments. With a file 100 wide, an image 20 wide, x 10, flipX
    // and border 2, the region starts at 70 and the written part at 72, 16 pixels wide.
    region = FromNearEdges( region, file, flipY, flipX );
    const Region written = { Saturated( std::int64_t( region.x ) + border ),
                             Saturated( std::int64_t( region.y ) + border ),
                             Saturated( std::int64_t( m_width ) - 2 * std::int64_t( border ) ),
                             Saturated( std::int64_t( m_height ) - 2 * std::int64_t( border ) ) };
    // Only the part to be written has to lie inside the file, so the border itself may hang over
    // an edge. A border that uses up the image gives a side of 0 or less and is refused here.
    if ( !Inside( written, file ) )
        return kRegionOutside;
    // Named so that the converted pixels outlive the reference below; it stays empty when this
    // image can be used directly.
    const RasterImage converted = hasFourBytePixels() ? RasterImage() : convertedCopy();
    const RasterImage& source = hasFourBytePixels() ? *this : converted;
    for ( int row = 0; row < written.height; ++row )
    {
        // Pixel index of the row's first written pixel: with width 20 and border 2, row 0 starts
        // at 2 x 20 + 2 = 42, which is byte 168.
        const std::size_t first =
            std::size_t( row + border ) * std::size_t( m_width ) + std::size_t( border );
        textures_internal::EncodeBgr( source.pixels() + first * 4, std::size_t( written.width ),
                                      file.pixelBytes(), file.pixel( written.x, written.y + row ) );
    }
    return file.save( path ) ? 0 : -1;
}

} // namespace textures
