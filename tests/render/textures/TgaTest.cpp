// TGA files: the reader's checks, the image built from them, and SaveTga.

#include "ImageFiles.h"

#include "render/textures/RasterImage.h"
#include "render/textures/Tga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using image_files::PixelBytes;
using image_files::Tga;
using image_files::TgaHeader_s;
using textures::RasterImage;
using TgaTest = DataFolderTest;

// Runs the reader on its own, so a test sees the reader's result code and not the one
// RasterImage::load makes of it. A result of 0 means the bytes were taken; each negative value
// tells which check refused them.
int ReadTga( const std::string& bytes )
{
    textures::textures_internal::Tga tga;
    return tga.loadFromMemory( reinterpret_cast<const unsigned char*>( bytes.data() ), bytes.size() );
}

// The same 2 x 2 picture is stored twice with its rows in opposite order, and the descriptor tells
// the loader which order it is. If the origin bit were ignored, one of the two images would come
// out upside down.
TEST_F( TgaTest, TopLeftAndBottomLeftOriginsLoadToTheSameRows )
{
    // File pixels are blue, green, red, alpha; rows A B and C D.
    const std::string rowAB = "\x01\x02\x03\x04\x05\x06\x07\x08";
    const std::string rowCD = "\x11\x12\x13\x14\x15\x16\x17\x18";
    TgaHeader_s header;
    header.width = 2;
    header.height = 2;
    Write( "data-win32/bottom.tga", Tga( header, rowAB + rowCD ) );
    header.descriptor = 0x28; // top-left origin, 8 alpha bits
    // With a top-left origin the upper row comes first in the file, so C D goes before A B to
    // describe the same picture.
    Write( "data-win32/top.tga", Tga( header, rowCD + rowAB ) );

    RasterImage bottom;
    RasterImage top;
    // The files are written below data-win32/ but loaded by their bare names; load finds that
    // folder itself.
    ASSERT_EQ( bottom.load( "bottom.tga" ), 0 );
    ASSERT_EQ( top.load( "top.tga" ), 0 );
    EXPECT_EQ( bottom.format(), textures::ABGR32 );
    EXPECT_EQ( PixelBytes( top ), PixelBytes( bottom ) );
    // The image starts with pixel A, the first one in the bottom-left file. That file therefore
    // keeps its row order in memory, and the top-left one is the one that gets flipped.
    const std::vector<unsigned char> firstPixel( bottom.pixels(), bottom.pixels() + 4 );
    EXPECT_EQ( firstPixel, ( std::vector<unsigned char>{ 3, 2, 1, 4 } ) ); // red, green, blue, alpha
}

// The override is static state shared by all images, so the steps build on each other and their
// order matters. OverrideAlpha takes a value from 0 up to set the alpha, -2 to switch the override
// on and -1 to switch it off.
TEST_F( TgaTest, AlphaComesFromTheFileOrTheOverride )
{
    TgaHeader_s header;
    header.pixelDepth = 24;
    Write( "data-win32/rgb.tga", Tga( header, "\x10\x20\x30" ) );
    header.pixelDepth = 32;
    Write( "data-win32/rgba.tga", Tga( header, "\x10\x20\x30\x40" ) );

    RasterImage image;
    ASSERT_EQ( image.load( "rgb.tga" ), 0 );
    EXPECT_EQ( image.format(), textures::BGR24 );
    // The format names the 24-bit source, yet pixels in memory take four bytes: 10 20 30 from the
    // file becomes 30 20 10 plus an alpha of 255.
    EXPECT_EQ( PixelBytes( image ), ( std::vector<unsigned char>{ 0x30, 0x20, 0x10, 255 } ) );

    RasterImage::OverrideAlpha( 77 ); // sets the value, the override stays off
    ASSERT_EQ( image.load( "rgba.tga" ), 0 );
    EXPECT_EQ( image.pixels()[3], 0x40 );
    ASSERT_EQ( image.load( "rgb.tga" ), 0 ); // 24-bit sources always take the value
    EXPECT_EQ( image.pixels()[3], 77 );
    // Switching on keeps the stored 77, which now replaces the file's own 0x40 as well.
    RasterImage::OverrideAlpha( -2 );
    ASSERT_EQ( image.load( "rgba.tga" ), 0 );
    EXPECT_EQ( image.pixels()[3], 77 );
    // Switching off and storing 255 again restores the alpha that the first check of this test
    // relies on.
    RasterImage::OverrideAlpha( -1 );
    RasterImage::OverrideAlpha( 255 );
    ASSERT_EQ( image.load( "rgba.tga" ), 0 );
    EXPECT_EQ( image.pixels()[3], 0x40 );
}

TEST_F( TgaTest, ColourMappedFilesLoadTheirPalette )
{
    struct Case_s
    {
        int entrySize;
        std::string entries;                // two entries
        std::vector<unsigned char> palette; // the two entries as red, green, blue, alpha
    };
    // The string lengths are given because the entries contain zero bytes, where a plain literal
    // would end. Entries with 24 or 15 bits have no alpha and get 255, while 32-bit entries keep
    // theirs, even when it is 0. A five-bit channel of 31 widens to 255.
    const Case_s kCases[] = {
        { 24, std::string( "\x01\x02\x03\x04\x05\x06", 6 ), { 3, 2, 1, 255, 6, 5, 4, 255 } },
        { 32, std::string( "\x01\x02\x03\x80\x04\x05\x06\x00", 8 ), { 3, 2, 1, 0x80, 6, 5, 4, 0 } },
        // 0x7c00 is full red without the alpha bit; 0x801f full blue with it.
        { 16, std::string( "\x00\x7c\x1f\x80", 4 ), { 255, 0, 0, 0, 0, 0, 255, 255 } },
        { 15, std::string( "\x00\x7c\x1f\x80", 4 ), { 255, 0, 0, 255, 0, 0, 255, 255 } }, // no alpha bit
    };
    for ( const Case_s& c : kCases )
    {
        TgaHeader_s header;
        header.colourMapType = 1;
        header.imageType = 1;
        header.colourMapLength = 2;
        header.colourMapEntrySize = c.entrySize;
        header.width = 3;
        header.pixelDepth = 8;
        // The map comes straight after the header, followed by one row of three indices: 1, 0, 1.
        Write( "data-win32/mapped.tga", Tga( header, c.entries + std::string( "\x01\x00\x01", 3 ) ) );
        RasterImage image;
        ASSERT_EQ( image.load( "mapped.tga" ), 0 ) << c.entrySize;
        EXPECT_EQ( image.format(), textures::ABGR32_8IDX );
        // The palette has room for 256 entries although the file brings two, so a one-byte index
        // cannot point past its end.
        ASSERT_EQ( image.paletteByteCount(), 256u * 4 );
        EXPECT_EQ( std::vector<unsigned char>( image.palette(), image.palette() + 8 ), c.palette )
            << c.entrySize;
        // Byte 8 is the first one after the two loaded entries of four bytes each.
        EXPECT_EQ( image.palette()[8], 0 ) << "entries the file lacks are zero";
        // The pixels stay one-byte indices; loading does not expand them through the palette.
        EXPECT_EQ( PixelBytes( image ), ( std::vector<unsigned char>{ 1, 0, 1 } ) );
    }
}

// The reader has a separate code for each mix of run-length type and colour map, while the image
// reports -1 for all six.
TEST_F( TgaTest, RunLengthTypesAreRefused )
{
    struct Case_s
    {
        int imageType;
        int colourMapType;
        int readerResult;
    };
    const Case_s kCases[] = {
        { 9, 1, -9 }, { 9, 0, -6 }, { 10, 1, -7 }, { 10, 0, -10 }, { 11, 1, -8 }, { 11, 0, -11 },
    };
    for ( const Case_s& c : kCases )
    {
        TgaHeader_s header;
        header.imageType = c.imageType;
        header.colourMapType = c.colourMapType;
        // A declared colour map gets 24-bit entries, a size the reader takes, so the entry size is
        // no ground for refusal here.
        header.colourMapEntrySize = c.colourMapType != 0 ? 24 : 0;
        header.pixelDepth = 24;
        // In 0x82 the high bit marks a run and the low seven bits hold the count less one: 2 + 1 =
        // 3 pixels.
        const std::string bytes = Tga( header, "\x82\x01\x02\x03" ); // one run of three pixels
        EXPECT_EQ( ReadTga( bytes ), c.readerResult ) << c.imageType << "/" << c.colourMapType;
        Write( "data-win32/rle.tga", bytes );
        RasterImage image;
        EXPECT_EQ( image.load( "rle.tga" ), -1 );
        EXPECT_TRUE( image.empty() );
    }
}

TEST_F( TgaTest, DamagedFilesFailCleanly )
{
    // Starts from a sound 2 x 2 header and applies one edit, so that each case differs only in the
    // fields it names.
    auto header = []( auto change )
    {
        TgaHeader_s h;
        h.width = 2;
        h.height = 2;
        change( h );
        return h;
    };
    // Exactly 2 x 2 x 4 bytes, a full set of 32-bit pixels for the default header; dropping one
    // byte makes it too short.
    const std::string pixels16( 16, '\x7f' );
    // The two numbers that end each case are the reader's result and then the image's. In the
    // overflow case 65535 x 65535 x 4 is 17179344900, which wraps to -524284 in a signed 32-bit
    // integer and would then seem smaller than the 16 bytes present. The image id case is cut to
    // 30 bytes, while the id alone would end at 18 + 255 = 273.
    const image_files::DamagedFile_s kCases[] = {
        { "shorter than the header", std::string( 17, '\0' ), -1, -1 },
        { "pixels cut short", Tga( header( []( TgaHeader_s& ) {} ), pixels16.substr( 1 ) ), -1, -1 },
        // 65535 x 65535 x 4 bytes overflows 32 bits; the 16 bytes present must not pass for it.
        { "sides beyond the data",
          Tga( header( []( TgaHeader_s& h ) { h.width = h.height = 65535; } ), pixels16 ), -1, -1 },
        { "side above the limit",
          Tga( header(
                   []( TgaHeader_s& h )
                   {
                       // All 16385 x 4 pixel bytes are supplied, so the file is refused for its
                       // side and not for missing data.
                       h.width = 16385;
                       h.height = 1;
                   } ),
               std::string( 16385 * 4, '\0' ) ),
          -1, -1 },
        { "zero width", Tga( header( []( TgaHeader_s& h ) { h.width = 0; } ), pixels16 ), -1, -1 },
        { "image id beyond the end",
          Tga( header( []( TgaHeader_s& h ) { h.idLength = 255; } ), "" ).substr( 0, 30 ), -1, -1 },
        { "colour map beyond the end",
          Tga( header(
                   []( TgaHeader_s& h )
                   {
                       h.colourMapType = 1;
                       h.imageType = 1;
                       // 300 entries of 4 bytes need 1200 bytes, and only 100 follow the header.
                       h.colourMapLength = 300;
                       h.colourMapEntrySize = 32;
                       h.pixelDepth = 8;
                   } ),
               std::string( 100, '\0' ) ),
          -1, -1 },
        { "pixel depth 15", Tga( header( []( TgaHeader_s& h ) { h.pixelDepth = 15; } ), pixels16 ), -2, -1 },
        { "colour map entries of 7 bits",
          Tga( header(
                   []( TgaHeader_s& h )
                   {
                       h.colourMapType = 1;
                       h.imageType = 1;
                       h.colourMapEntrySize = 7;
                   } ),
               pixels16 ),
          -2, -1 },
        { "type 1 without a colour map", Tga( header( []( TgaHeader_s& h ) { h.imageType = 1; } ), pixels16 ),
          -3, -1 },
        { "type 2 with a colour map",
          Tga( header( []( TgaHeader_s& h ) { h.colourMapType = 1, h.colourMapEntrySize = 8; } ), pixels16 ),
          -4, -1 },
        { "type 3 with a colour map",
          Tga( header( []( TgaHeader_s& h )
                       { h.imageType = 3, h.colourMapType = 1, h.colourMapEntrySize = 8; } ),
               pixels16 ),
          -5, -1 },
        // The reader takes these; the image has no format for them.
        { "colour-mapped 16-bit pixels",
          Tga( header(
                   []( TgaHeader_s& h )
                   { h.imageType = 1, h.colourMapType = 1, h.colourMapEntrySize = 24, h.pixelDepth = 16; } ),
               pixels16 ),
          0, -6 },
        { "8-bit grey",
          Tga( header( []( TgaHeader_s& h ) { h.imageType = 3, h.pixelDepth = 8; } ), pixels16 ), 0, -6 },
    };
    for ( const image_files::DamagedFile_s& c : kCases )
    {
        EXPECT_EQ( ReadTga( c.bytes ), c.readerResult ) << c.what;
        Write( "data-win32/damaged.tga", c.bytes );
        RasterImage image;
        // Every reader failure reaches the caller as -1; -6 is left for files the reader accepts
        // but no image format fits.
        EXPECT_EQ( image.load( "damaged.tga" ), c.imageResult ) << c.what;
        EXPECT_TRUE( image.empty() ) << c.what;
    }
}

TEST_F( TgaTest, SaveTgaWritesHeaderPixelsAndFooter )
{
    const unsigned char pixels[] = { 1, 2, 3, 4, 5, 6, 7, 8 }; // two pixels, red first
    ASSERT_TRUE( textures::SaveTga( "/apphome/two.tga", 2, 1, pixels, 32, false ) );
    const std::string file = Read( "two.tga" );
    // An 18-byte header, two pixels of 4 bytes and a 26-byte footer.
    ASSERT_EQ( file.size(), 18u + 8 + 26 );
    EXPECT_EQ( file.substr( 0, 18 ), std::string( "\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x01\0\x20\0", 18 ) );
    EXPECT_EQ( file.substr( 18, 8 ), "\x03\x02\x01\x04\x07\x06\x05\x08" );
    // The footer opens with two 4-byte offsets, both zero. The length 18 takes in the 17
    // characters of the signature and its closing zero byte.
    EXPECT_EQ( file.substr( 26 ), std::string( 8, '\0' ) + std::string( "TRUEVISION-XFILE.", 18 ) );

    // The source keeps four bytes per pixel at any output depth, so at 24 bits the alphas 4 and 8
    // are skipped.
    ASSERT_TRUE( textures::SaveTga( "/apphome/rgb.tga", 2, 1, pixels, 24, false ) );
    EXPECT_EQ( Read( "rgb.tga" ).substr( 18, 6 ), "\x03\x02\x01\x07\x06\x05" );
    // The last argument writes the alpha into all four channels, giving a grey picture of it.
    ASSERT_TRUE( textures::SaveTga( "/apphome/alpha.tga", 2, 1, pixels, 32, true ) );
    EXPECT_EQ( Read( "alpha.tga" ).substr( 18, 8 ), "\x04\x04\x04\x04\x08\x08\x08\x08" );

    EXPECT_FALSE( textures::SaveTga( "/apphome/bad.tga", 2, 1, pixels, 8, false ) );
    // The header stores the width in 16 bits, so 65535 is the largest that fits.
    EXPECT_FALSE( textures::SaveTga( "/apphome/wide.tga", 65536, 1, pixels, 32, false ) );
    EXPECT_EQ( Read( "bad.tga" ), "<missing>" );
}

TEST_F( TgaTest, SavedImagesLoadBackWithTheSamePixels )
{
    // Unequal sides and more than one row make a swapped side or row order show up.
    for ( const textures::Format format : { textures::ABGR32, textures::BGR24, textures::ABGR16 } )
        image_files::ExpectRoundTrip( image_files::Patterned( 3, 2, format ), "/apphome/round.TGA" );
}

TEST_F( TgaTest, GetInfoReadsTheHeaderOnly )
{
    TgaHeader_s header;
    header.width = 300;
    header.height = 200;
    header.idLength = 5;
    Write( "data-win32/big.tga", Tga( header, "" ) ); // no pixels: only the header is read
    int width = 0, height = 0, offset = 0, bits = 0;
    ASSERT_TRUE( RasterImage::GetInfo( "big.tga", width, height, offset, bits ) );
    EXPECT_EQ( width, 300 );
    EXPECT_EQ( height, 200 );
    // Pixels start after the 18-byte header and the 5-byte image id.
    EXPECT_EQ( offset, 18 + 5 );
    EXPECT_EQ( bits, 32 );
    EXPECT_FALSE( RasterImage::GetInfo( "missing.tga", width, height, offset, bits ) );
    EXPECT_FALSE( RasterImage::GetInfo( "big.png", width, height, offset, bits ) );
}

} // namespace
