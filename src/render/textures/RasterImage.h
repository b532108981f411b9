#pragma once
// CPU-side 8-bit image in one of the formats of Format.h, rows stored bottom row first. Loads
// ".tga", ".bmp", ".jpg" and ".png" files by extension, converts to 32 bits, and saves TGA or
// BMP. Pixels and palette come from the heap given at construction (the common heap by default).
// The alpha override is process-wide: while it is on, loaders put its value into every alpha
// byte; 24-bit sources always get its value.

#include "core/support/ValArray.h"
#include "render/textures/Format.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace textures
{

namespace textures_internal
{
class Bmp;
class DecodedImage;
class Tga;
} // namespace textures_internal

// n when it is a power of two, else the power of two below n, or above it when rounding up;
// 1 for n below 1.
int closestPow2( int n, bool roundUp );

class RasterImage
{
public:
    using Bytes = common::ValArray<unsigned char, 16>;
    using HeapGetter = Bytes::HeapGetter;

    explicit RasterImage( HeapGetter heap = &common::GetCommonHeap );
    // make, with formats 1 and 2 filled by the makeDummy pattern.
    RasterImage( int width, int height, Format format, HeapGetter heap = &common::GetCommonHeap );

    // -2 turns the override on, -1 off; any other value becomes the override value (a byte).
    static void OverrideAlpha( int value );
    static bool IsAlphaOverridden();
    static unsigned char AlphaOverrideValue();

    // Clears, then loads by the lower-cased extension. 0 on success, -3 for an empty path, -1 when
    // the file's reader fails, -6 for TGA contents not supported, -7 for an unsupported BMP bit
    // count, -100 for any other extension.
    [[nodiscard]] int load( const std::string& path );
    // The image of a loaded reader: 0, -6 / -7 as load, or -1 when the reader holds no file or the
    // heap has no room. The image is cleared on failure.
    [[nodiscard]] int make_from_tga( const textures_internal::Tga& tga );
    [[nodiscard]] int make_from_bmp( const textures_internal::Bmp& bmp );
    // Format 1 from decoded rows; false when the heap has no room.
    [[nodiscard]] bool make_from_decoded( const textures_internal::DecodedImage& decoded );

    // Clears and allocates for the format (contents undefined); false, with the image left empty,
    // when the sides are not positive or the heap has no room.
    [[nodiscard]] bool make( int width, int height, Format format );
    // Format 1: pixel (column j, row i) is white when i + j is odd, else (j / (width - 1) x 255,
    // i / (height - 1) x 255, 255), alpha the override value.
    void makeDummy( int width, int height );
    // Formats 2 to 5 become format 1 (the palette is dropped); format 1 is kept; any other format
    // is replaced by the makeDummy pattern of the same size.
    void convert32();
    // Reverses the row order for formats 1 to 5; a 4-bit image of odd width is left as it is.
    void flipVertical();

    // Byte channel (0 to 3) of every 4-byte pixel; images of other formats are left alone.
    void setChannel( int channel, unsigned char value );
    void invertChannel( int channel );
    // Byte 4i of source (4 bytes per pixel of this image's size) into byte channel of pixel i.
    void copyChannel( int channel, const unsigned char* source );
    // Byte sourceChannel of other's pixel i into byte channel of pixel i; both must hold 4-byte
    // pixels of one size. Nothing when other is this image and the channels are the same.
    void copyChannel( int channel, int sourceChannel, const RasterImage& other );
    // Formats 1 and 2: alpha becomes keyAlpha where red, green and blue equal the key's low three
    // bytes (red in the lowest), else otherAlpha.
    void setAlphaChannel( std::uint32_t key, unsigned char keyAlpha, unsigned char otherAlpha );
    // Copies the width x height block at (sourceX, sourceY) of source to (x, y), both of 4-byte
    // pixels; positions outside either image are skipped.
    void copy( const RasterImage& source, int sourceX, int sourceY, int width, int height, int x, int y );
    bool isPow2() const;

    // By extension: exactly ".tga" or ".TGA" saves a TGA, ".bmp" or ".BMP" a BMP; other
    // extensions write nothing. True when a file was written.
    bool save( const std::string& path ) const;
    // 32 bits for format 1, 24 for 2, 16 for 3; other formats are saved from a 32-bit copy.
    bool saveTga( const std::string& path ) const;
    // 24 bits for formats 1 and 2, 16 for 3, 8 for 4, 4 for 5 (with the palette); other formats
    // are saved from a 32-bit copy.
    bool saveBmp( const std::string& path ) const;
    // Saves a 32-bit copy whose four bytes of every pixel are this image's byte channel.
    bool saveChannel( int channel, const std::string& path ) const;
    // Gaussian blur of the 32-bit image, sigma a fraction of the width; nothing when sigma is 0.
    void blur( float sigma );

    // Header fields of a ".tga" or ".bmp" file (read only); false for other extensions or a file
    // too short for its header.
    static bool GetInfo( const std::string& path, int& width, int& height, int& dataOffset, int& bits );

    // Regions of uncompressed 24- and 32-bit TGA and BMP files, read and written in place. A
    // region is placed by its lower left corner (x, y) from the file's left and bottom edges, or
    // with flipX from its right edge and with flipY from its top edge. With percent, the
    // coordinates (and loadRegion's sides) are percentages of the file's sides, truncated to
    // pixels. Both return 0, the codes of load for a path or file they cannot take (-6 for a TGA
    // and -7 for a BMP that is not of 24 or 32 bits uncompressed), or -8 for a region that is
    // empty or not inside the file.
    // Clears, then reads the width x height region into a format-2 image from a 24-bit file or
    // a format-1 image from a 32-bit one, alpha as load gives it.
    [[nodiscard]] int loadRegion( const std::string& path, int x, int y, int width, int height, bool flipY,
                                  bool flipX, bool percent );
    // Writes this image less border pixels on each side into the region of the image's size,
    // so that what loadRegion read with that border goes back where it came from; the rest of
    // the file is kept. -1 as well when the file cannot be written back.
    [[nodiscard]] int saveRegion( const std::string& path, int x, int y, int border, bool flipY, bool flipX,
                                  bool percent ) const;

    void swap( RasterImage& other );
    // Empty, format 0, both arrays released.
    void clear();
    // Pixel and palette arrays of the given byte counts (contents undefined).
    void allocate( std::size_t pixelBytes, std::size_t paletteBytes );

    int width() const { return m_width; }
    int height() const { return m_height; }
    Format format() const { return m_format; }
    bool empty() const { return m_pixels.count() == 0; }
    unsigned char* pixels() { return m_pixels.data(); }
    const unsigned char* pixels() const { return m_pixels.data(); }
    std::size_t pixelByteCount() const { return m_pixels.count(); }
    // Entries of red, green, blue, alpha; null without a palette.
    unsigned char* palette() { return m_palette.data(); }
    const unsigned char* palette() const { return m_palette.data(); }
    std::size_t paletteByteCount() const { return m_palette.count(); }

private:
    bool hasFourBytePixels() const { return m_format == ABGR32 || m_format == BGR24; }
    std::size_t pixelCount() const { return std::size_t( m_width ) * std::size_t( m_height ); }
    RasterImage convertedCopy() const;

    int m_width = 0;  // pixels
    int m_height = 0; // rows
    Format m_format = BLANK_FORMAT;
    Bytes m_pixels;  // rows bottom first, no padding; PixelBytes of the format
    Bytes m_palette; // 4 bytes per entry; empty for formats without a palette
};

} // namespace textures
