// RasterImage: loading by extension (JPEG and PNG files made here with stb_image_write),
// conversions to 32 bits, row order and the pixel operations.

#include "ImageFiles.h"

#include "render/textures/RasterImage.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using textures::RasterImage;
using RasterImageTest = DataFolderTest;

// Copying into a vector makes EXPECT_EQ compare contents, not addresses, and print the bytes on
// failure. The caller must pass a count that lies within the data.
std::vector<unsigned char> Bytes( const unsigned char* data, std::size_t count )
{
    return std::vector<unsigned char>( data, data + count );
}

// Write callback for stb_image_write. The encoder may hand over its output in several pieces, so
// each is added to the string that context points to.
void Append( void* context, void* data, int size )
{
    static_cast<std::string*>( context )->append( static_cast<const char*>( data ), std::size_t( size ) );
}

// Rows top first, as the encoders take them.
std::string Png( int width, int height, const std::vector<unsigned char>& rgba )
{
    std::string bytes;
    // The last argument is the stride in bytes between rows. EXPECT is used because the ASSERT
    // macros return without a value and cannot stand in a function that returns a string.
    EXPECT_NE( stbi_write_png_to_func( &Append, &bytes, width, height, 4, rgba.data(), width * 4 ), 0 );
    return bytes;
}

std::string Jpeg( int width, int height, const std::vector<unsigned char>& rgb )
{
    std::string bytes;
    // Quality 100 keeps the loss small, but the pixels can still shift slightly, so they are
    // compared with a tolerance after loading.
    EXPECT_NE( stbi_write_jpg_to_func( &Append, &bytes, width, height, 3, rgb.data(), 100 ), 0 );
    return bytes;
}

TEST_F( RasterImageTest, LoadsByTheLowerCasedExtension )
{
    // Top row red, green; bottom row blue, half-transparent white.
    const std::vector<unsigned char> top = { 255, 0, 0, 255, 0, 255, 0, 255 };
    const std::vector<unsigned char> bottom = { 0, 0, 255, 255, 255, 255, 255, 128 };
    std::vector<unsigned char> rows = top;
    rows.insert( rows.end(), bottom.begin(), bottom.end() );
    // The file is written and requested with the same upper-case extension, so the lower-casing
    // matters for choosing the decoder and not for finding the file.
    Write( "data-win32/picture.PNG", Png( 2, 2, rows ) );
    Write( "data-win32/photo.jpg", Jpeg( 8, 8, std::vector<unsigned char>( 8 * 8 * 3, 200 ) ) );

    RasterImage image;
    ASSERT_EQ( image.load( "picture.PNG" ), 0 );
    EXPECT_EQ( image.format(), textures::ABGR32 );
    EXPECT_EQ( image.width(), 2 );
    EXPECT_EQ( image.height(), 2 );
    EXPECT_EQ( Bytes( image.pixels(), 8 ), bottom ); // bottom row first
    EXPECT_EQ( Bytes( image.pixels() + 8, 8 ), top );

    ASSERT_EQ( image.load( "photo.jpg" ), 0 );
    EXPECT_EQ( image.width(), 8 );
    for ( int channel = 0; channel < 3; ++channel )
        EXPECT_NEAR( image.pixels()[channel], 200, 2 );
    // JPEG carries no alpha, so the loader has to supply full opacity.
    EXPECT_EQ( image.pixels()[3], 255 );

    // The image still holds the photo when these failing loads begin. The codes separate an empty
    // name, an extension without a reader or no extension, and a file that cannot be read;
    // afterwards no old pixels may remain.
    EXPECT_EQ( image.load( "" ), -3 );
    EXPECT_EQ( image.load( "picture.gif" ), -100 );
    EXPECT_EQ( image.load( "picture" ), -100 );
    EXPECT_EQ( image.load( "missing.png" ), -1 );
    EXPECT_TRUE( image.empty() );
}

// The offset of the first segment of a JPEG with the marker byte.
std::size_t Segment( const std::string& jpeg, char marker )
{
    // The result points at the 0xff byte, so field offsets within a segment are counted from
    // there, with the two length bytes at 2 and 3.
    return jpeg.find( std::string( "\xff" ) + marker );
}

TEST_F( RasterImageTest, DamagedJpegAndPngFilesFailCleanly )
{
    const std::string png = Png( 2, 2, std::vector<unsigned char>( 16, 9 ) );
    std::string huge = png;
    // After the 8-byte signature come the chunk's length and type, so the big-endian width lies at
    // bytes 16 to 19. These two lines change its upper half.
    huge[16] = 0x00; // IHDR width 0x00010000: above the side limit
    huge[17] = 0x01;
    std::string longChunk = png;
    // The IHDR chunk takes bytes 8 to 32: length 4, type 4, data 13 and checksum 4. The next
    // chunk's length therefore starts at 33.
    longChunk.replace( 33, 4, "\x7f\xff\xff\xf0" ); // the data chunk's length, far past the file
    const std::string jpeg = Jpeg( 8, 8, std::vector<unsigned char>( 8 * 8 * 3, 40 ) );
    const std::size_t scan = Segment( jpeg, '\xda' );
    std::string unsetTables = jpeg;
    for ( std::size_t component = 0; component < 3; ++component )
        unsetTables[scan + 6 + 2 * component] = 0x22; // DC and AC tables 2, never defined
    std::string manyCodes = jpeg;
    // A Huffman table segment whose length is 0x0211 = 529: 2 for itself, 1 for class and number,
    // 16 code counts and 510 symbols. The counts are 255 for lengths 9 and 10 and 0 elsewhere,
    // more codes than the 256 values a byte symbol can take. The zero bytes are added as counted
    // strings because a literal would end at the first one.
    std::string table = "\xff\xc4\x02\x11\x13" + std::string( 8, '\0' ) + "\xff\xff" + std::string( 6, '\0' );
    manyCodes.insert( scan, table + std::string( 510, '\x01' ) ); // 510 codes of 9 and 10 bits
    std::string vastFrame = jpeg;
    // In the frame header the height follows marker, length and precision, at offset 5, and the
    // width follows it. 0x3e80 is 16000.
    vastFrame.replace( Segment( jpeg, '\xc0' ) + 5, 4, "\x3e\x80\x3e\x80" ); // 16000 x 16000 from a few bytes
    // The end marker, the last two bytes, is dropped so that the scan can be repeated behind
    // itself. With the 64 copies the file has 65 scans, and the marker is put back in the case
    // table.
    std::string manyScans = jpeg.substr( 0, jpeg.size() - 2 );
    for ( int copy = 0; copy < 64; ++copy )
        manyScans += jpeg.substr( scan, jpeg.size() - 2 - scan );
    struct Case_s
    {
        const char* name;
        std::string bytes;
    };
    // The chunk tail in "tail.png" is given with its length of 11 because it contains zero bytes,
    // at which a plain literal would stop. It follows the 33 bytes of signature and IHDR and ends
    // after three bytes of data.
    const Case_s kCases[] = {
        { "cut.png", png.substr( 0, png.size() / 2 ) },
        { "header.png", png.substr( 0, 8 ) },
        { "huge.png", huge },
        { "chunk.png", longChunk },
        { "tail.png", png.substr( 0, 33 ) +
                          std::string( "\x73\0\0\x16IDATx`\x82", 11 ) }, // a last chunk cut in its header
        { "noise.png", std::string( 64, '\x5a' ) },
        { "cut.jpg", jpeg.substr( 0, 20 ) },
        { "text.jpg", "not a picture" },
        { "tables.jpg", unsetTables },
        { "codes.jpg", manyCodes },
        { "vast.jpg", vastFrame },
        { "scans.jpg", manyScans + "\xff\xd9" },
    };
    for ( const Case_s& c : kCases )
    {
        Write( std::string( "data-win32/" ) + c.name, c.bytes );
        RasterImage image;
        // Whatever the kind of damage, the caller sees the same -1. The check does not stop the
        // loop, so one run reports all files that behave differently.
        EXPECT_EQ( image.load( c.name ), -1 ) << c.name;
        EXPECT_TRUE( image.empty() ) << c.name;
    }
}

TEST( RasterImage, Convert32ExpandsEveryFormat )
{
    RasterImage words;
    ASSERT_TRUE( words.make( 2, 1, textures::ABGR16 ) );
    // The 16-bit words are stored low byte first, with blue in the low five bits. A channel is
    // scaled by 255 / 31 and cut off: 31 gives 255, and 16 gives 131.6, so 131. The top bit is
    // clear in both words, yet alpha comes out as 255.
    words.pixels()[0] = 0x1f; // 0x001f: blue 31
    words.pixels()[1] = 0x00;
    words.pixels()[2] = 0x10; // 0x4210: 16 in each channel
    words.pixels()[3] = 0x42;
    words.convert32();
    EXPECT_EQ( words.format(), textures::ABGR32 );
    EXPECT_EQ( Bytes( words.pixels(), 8 ),
               ( std::vector<unsigned char>{ 0, 0, 255, 255, 131, 131, 131, 255 } ) );
    EXPECT_EQ( words.paletteByteCount(), 0u );

    RasterImage indexed;
    ASSERT_TRUE( indexed.make( 2, 1, textures::ABGR32_8IDX ) );
    // The palette bytes wrap at 256. Entry 1 starts at byte 4 and holds 4 to 7; entry 255 starts
    // at byte 1020 and holds 252 to 255.
    for ( int i = 0; i < 1024; ++i )
        indexed.palette()[i] = static_cast<unsigned char>( i );
    indexed.pixels()[0] = 1;
    indexed.pixels()[1] = 255;
    indexed.convert32();
    EXPECT_EQ( Bytes( indexed.pixels(), 8 ),
               ( std::vector<unsigned char>{ 4, 5, 6, 7, 252, 253, 254, 255 } ) );

    RasterImage nibbles;
    ASSERT_TRUE( nibbles.make( 2, 1, textures::ABGR32_4IDX ) );
    for ( int i = 0; i < 64; ++i )
        nibbles.palette()[i] = static_cast<unsigned char>( i );
    // The low nibble 2 selects palette bytes 8 to 11 and the high nibble 15 selects bytes 60 to
    // 63.
    nibbles.pixels()[0] = 0xf2; // pixel 0 in the low nibble
    nibbles.convert32();
    EXPECT_EQ( Bytes( nibbles.pixels(), 8 ), ( std::vector<unsigned char>{ 8, 9, 10, 11, 60, 61, 62, 63 } ) );

    RasterImage grey;
    ASSERT_TRUE( grey.make( 3, 2, textures::LUMINANCE8 ) );
    grey.convert32(); // no palette to look up: the dummy pattern of the same size
    RasterImage dummy;
    dummy.makeDummy( 3, 2 );
    EXPECT_EQ( grey.format(), textures::ABGR32 );
    EXPECT_EQ( Bytes( grey.pixels(), grey.pixelByteCount() ),
               Bytes( dummy.pixels(), dummy.pixelByteCount() ) );
}

TEST( RasterImage, DummyPatternAndConstructor )
{
    RasterImage image( 3, 2, textures::BGR24 );
    EXPECT_EQ( image.format(), textures::BGR24 );
    // Pixels with an even x + y carry the ramp and the others are white. On the ramp red is x / (
    // width - 1 ), green is y / ( height - 1 ) and blue is full, so the centre column of row 1 has
    // red 0.5 * 255, cut off to 127. A 24-bit image still uses four bytes per pixel.
    const std::vector<unsigned char> expected = {
        0,   0,   255, 255, 255, 255, 255, 255, 255, 0,   255, 255, // row 0: ramp, white, ramp
        255, 255, 255, 255, 127, 255, 255, 255, 255, 255, 255, 255, // row 1: white, ramp, white
    };
    EXPECT_EQ( Bytes( image.pixels(), image.pixelByteCount() ), expected );

    RasterImage wide;
    // Column 14 is even and so lies on the ramp. Its ratio is 14 / 14; a result even slightly
    // below 1 would be cut off to 254.
    wide.makeDummy( 15, 1 );
    EXPECT_EQ( wide.pixels()[4 * 14], 255 ); // the last column's ratio is exactly 1

    RasterImage single( 1, 1, textures::ABGR32 ); // a side of 1 uses 0 for its ratio
    EXPECT_EQ( Bytes( single.pixels(), 4 ), ( std::vector<unsigned char>{ 0, 0, 255, 255 } ) );
    RasterImage indexed( 2, 2, textures::ABGR32_8IDX );
    EXPECT_EQ( indexed.pixelByteCount(), 4u );
    EXPECT_EQ( indexed.paletteByteCount(), 1024u );
    // With a side of 0 there is nothing to allocate, and pixels() returns a null pointer.
    EXPECT_FALSE( RasterImage( 0, 5, textures::ABGR32 ).pixels() );
}

TEST( RasterImage, FlipVerticalReversesRows )
{
    RasterImage image;
    ASSERT_TRUE( image.make( 1, 3, textures::ABGR32_8IDX ) );
    image.pixels()[0] = 1;
    image.pixels()[1] = 2;
    image.pixels()[2] = 3;
    image.flipVertical();
    EXPECT_EQ( Bytes( image.pixels(), 3 ), ( std::vector<unsigned char>{ 3, 2, 1 } ) );

    RasterImage nibbles;
    ASSERT_TRUE( nibbles.make( 2, 2, textures::ABGR32_4IDX ) );
    // At width 2 a row fills exactly one byte, so whole bytes change places and the order of the
    // nibbles within them stays.
    nibbles.pixels()[0] = 0x21;
    nibbles.pixels()[1] = 0x43;
    nibbles.flipVertical();
    EXPECT_EQ( Bytes( nibbles.pixels(), 2 ), ( std::vector<unsigned char>{ 0x43, 0x21 } ) );
    // Six nibbles take three bytes, and the second row begins in the high nibble of the middle
    // one, so swapping bytes could not reverse the rows.
    ASSERT_TRUE( nibbles.make( 3, 2, textures::ABGR32_4IDX ) );
    nibbles.pixels()[0] = 0x21;
    nibbles.pixels()[1] = 0x43;
    nibbles.pixels()[2] = 0x65;
    nibbles.flipVertical(); // odd width: rows share a byte, left as it is
    EXPECT_EQ( Bytes( nibbles.pixels(), 3 ), ( std::vector<unsigned char>{ 0x21, 0x43, 0x65 } ) );
}

TEST( RasterImage, ChannelAndBlockOperations )
{
    RasterImage image;
    ASSERT_TRUE( image.make( 2, 1, textures::ABGR32 ) );
    const unsigned char start[] = { 10, 20, 30, 40, 1, 2, 3, 4 };
    std::copy( start, start + 8, image.pixels() );

    // The key holds red in its lowest byte: 0x0a = 10, 0x14 = 20, 0x1e = 30. A pixel that matches
    // gets the second argument as alpha and the others get the third. The old alpha of 40 plays no
    // part in the match.
    image.setAlphaChannel( 0x1e140a, 0, 200 ); // key red 10, green 20, blue 30
    EXPECT_EQ( Bytes( image.pixels(), 8 ), ( std::vector<unsigned char>{ 10, 20, 30, 0, 1, 2, 3, 200 } ) );
    image.invertChannel( 0 );
    image.setChannel( 1, 7 );
    EXPECT_EQ( Bytes( image.pixels(), 8 ), ( std::vector<unsigned char>{ 245, 7, 30, 0, 254, 7, 3, 200 } ) );
    // The arguments are the destination channel, the source channel and the source image. Here the
    // image is its own source, which works because the two channels do not overlap.
    image.copyChannel( 3, 2, image ); // blue into alpha
    EXPECT_EQ( image.pixels()[3], 30 );
    EXPECT_EQ( image.pixels()[7], 3 );
    // A raw source is read with a step of four bytes, one value per pixel. With closely packed
    // values the second pixel would receive 0 instead of 91.
    const unsigned char source[] = { 90, 0, 0, 0, 91, 0, 0, 0 };
    image.copyChannel( 2, source );
    EXPECT_EQ( image.pixels()[2], 90 );
    EXPECT_EQ( image.pixels()[6], 91 );

    RasterImage target;
    ASSERT_TRUE( target.make( 2, 2, textures::ABGR32 ) );
    // The target is cleared explicitly so that the bytes the copy leaves alone have a known value.
    std::fill( target.pixels(), target.pixels() + 16, 0 );
    target.copy( image, 1, 0, 5, 5, -1, 1 ); // only source (1, 0) lands inside, at (0, 1)
    // Source column 1 maps to target column -1, and column 2, which would map to target column 0,
    // lies beyond the 2-wide source. The oversized, partly negative rectangle is clipped to
    // nothing.
    EXPECT_EQ( Bytes( target.pixels(), 16 ),
               ( std::vector<unsigned char>{ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } ) );
    // The same source pixel with a target column of 0 does arrive, at byte offset ( 1 * 2 + 0 ) *
    // 4 = 8.
    target.copy( image, 1, 0, 1, 1, 0, 1 );
    EXPECT_EQ( Bytes( target.pixels() + 8, 4 ), Bytes( image.pixels() + 4, 4 ) );

    struct Pow2Case_s
    {
        int n;
        bool roundUp;
        int want;
    };
    // An exact power is kept in both directions, while 100 goes down to 64 or up to 128. Rounding
    // up 0 gives 1, the smallest power.
    const Pow2Case_s kCases[] = {
        { 64, false, 64 }, { 64, true, 64 }, { 100, false, 64 }, { 100, true, 128 }, { 0, true, 1 } };
    for ( const Pow2Case_s& c : kCases )
        EXPECT_EQ( textures::closestPow2( c.n, c.roundUp ), c.want ) << c.n;
    // The height of 4 is a power of two and the width of 3 is not, so both sides have to qualify.
    EXPECT_FALSE( RasterImage( 3, 4, textures::ABGR32 ).isPow2() );
    EXPECT_TRUE( target.isPow2() );
}

TEST_F( RasterImageTest, SaveChannelAndUnknownExtensions )
{
    RasterImage image;
    ASSERT_TRUE( image.make( 1, 1, textures::ABGR32 ) );
    const unsigned char pixel[] = { 1, 2, 3, 4 };
    std::copy( pixel, pixel + 4, image.pixels() );
    // The chosen channel is copied into all four channels of the file, so the green value 2 comes
    // back in alpha as well.
    ASSERT_TRUE( image.saveChannel( 1, "/apphome/green.tga" ) );
    RasterImage loaded;
    ASSERT_EQ( loaded.load( "/apphome/green.tga" ), 0 );
    EXPECT_EQ( Bytes( loaded.pixels(), 4 ), ( std::vector<unsigned char>{ 2, 2, 2, 2 } ) );

    EXPECT_FALSE( image.save( "/apphome/picture.Tga" ) ); // only ".tga" and ".TGA"
    EXPECT_FALSE( image.save( "/apphome/picture.png" ) );
    // The refused save must not leave even an empty file behind. Saving is stricter than loading
    // here, as loading lower-cases the extension.
    EXPECT_EQ( Read( "picture.Tga" ), "<missing>" );
}

} // namespace
