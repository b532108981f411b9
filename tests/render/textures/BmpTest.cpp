// BMP files: the reader's checks, the image built from them, and SaveBmp.

#include "ImageFiles.h"

#include "render/textures/Bmp.h"
#include "render/textures/RasterImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using image_files::Bmp;
using image_files::BmpHeader_s;
using textures::RasterImage;
using BmpTest = DataFolderTest;

// Copies a raw range so that EXPECT_EQ compares the contents instead of two addresses. The caller
// vouches for count readable bytes.
std::vector<unsigned char> Bytes( const unsigned char* data, std::size_t count )
{
    return std::vector<unsigned char>( data, data + count );
}

// Reads four bytes in the host's order, which matches the file on a little-endian machine. memcpy
// is needed because header offsets such as 2 and 10 are not multiples of four. The offset must
// leave four bytes in the file, which the size checks or earlier steps of the tests establish.
std::uint32_t Field32( const std::string& file, std::size_t offset )
{
    std::uint32_t value = 0;
    std::memcpy( &value, file.data() + offset, 4 );
    return value;
}

TEST_F( BmpTest, TwentyFourBitRowsArePaddedToFourBytes )
{
    const RasterImage image = image_files::Patterned( 3, 2, textures::BGR24 );
    ASSERT_TRUE( image.save( "/apphome/three.bmp" ) );
    const std::string file = Read( "three.bmp" );
    // Three pixels of 3 bytes make 9, padded to 12 per row; two rows after the 54 header bytes
    // give 78.
    ASSERT_EQ( file.size(), 54u + 2 * 12 );
    EXPECT_EQ( file.substr( 0, 2 ), "BM" );
    EXPECT_EQ( Field32( file, 2 ), 54u + 24 );
    EXPECT_EQ( Field32( file, 10 ), 54u ); // data offset
    EXPECT_EQ( Field32( file, 14 ), 40u );
    // The bit count is only 16 bits wide, so the mask removes the field that follows it.
    EXPECT_EQ( Field32( file, 28 ) & 0xffff, 24u );
    EXPECT_EQ( Field32( file, 34 ), 24u ); // image size
    // The indexes below advance by four per pixel: in memory a BGR24 pixel takes four bytes, and
    // the file receives bytes 2, 1 and 0 of it but not the fourth.
    const unsigned char* p = image.pixels();
    std::string firstRow; // blue, green, red of three pixels, then 3 bytes of padding
    for ( int i : { 2, 1, 0, 6, 5, 4, 10, 9, 8 } )
        firstRow += char( p[i] );
    EXPECT_EQ( file.substr( 54, 12 ), firstRow + std::string( 3, '\0' ) );
}

TEST_F( BmpTest, IndexedImageSavesAsEightBitBmpOrThirtyTwoBitTga )
{
    const RasterImage image = image_files::Patterned( 2, 2, textures::ABGR32_8IDX );
    ASSERT_TRUE( image.save( "/apphome/indexed.bmp" ) );
    const std::string file = Read( "indexed.bmp" );
    // The palette of 256 entries with 4 bytes each lies between the header and the pixels, so the
    // data offset becomes 1078.
    EXPECT_EQ( Field32( file, 10 ), 54u + 1024 );
    EXPECT_EQ( Field32( file, 28 ) & 0xffff, 8u );
    EXPECT_EQ( Field32( file, 46 ), 256u ); // colours used
    // A palette entry is written as blue, green, red and a zero, while the image holds red first.
    EXPECT_EQ( file.substr( 54, 4 ), std::string( { char( image.palette()[2] ), char( image.palette()[1] ),
                                                    char( image.palette()[0] ), 0 } ) );

    RasterImage loaded;
    ASSERT_EQ( loaded.load( "/apphome/indexed.bmp" ), 0 );
    EXPECT_EQ( loaded.format(), textures::ABGR32_8IDX );
    EXPECT_EQ( Bytes( loaded.pixels(), 4 ), Bytes( image.pixels(), 4 ) );
    // Only three bytes per entry are compared, because the file stores a zero in place of the
    // image's fourth.
    for ( int entry = 0; entry < 256; ++entry )
        EXPECT_EQ( Bytes( loaded.palette() + 4 * entry, 3 ), Bytes( image.palette() + 4 * entry, 3 ) )
            << entry;

    ASSERT_TRUE( image.save( "/apphome/indexed.tga" ) );
    ASSERT_EQ( loaded.load( "/apphome/indexed.tga" ), 0 );
    // convert32 changes the image in place, so it works on a copy. The result is the expected
    // content of the TGA: 4 pixels of 4 bytes.
    RasterImage converted = image;
    converted.convert32();
    EXPECT_EQ( loaded.format(), textures::ABGR32 );
    EXPECT_EQ( Bytes( loaded.pixels(), 16 ), Bytes( converted.pixels(), 16 ) );
}

// With 3 x 3 pixels of 4 bits, the second image row begins at pixel 3, halfway through byte 1,
// whereas its file row begins on a fresh byte. The upper-case extension must select the BMP format
// as well.
TEST_F( BmpTest, SavedImagesLoadBackWithTheSamePixels )
{
    // 4-bit pixels of an odd width continue across rows in the image and start each file row anew.
    for ( const textures::Format format :
          { textures::ABGR32_4IDX, textures::ABGR32_8IDX, textures::ABGR16, textures::BGR24 } )
        image_files::ExpectRoundTrip( image_files::Patterned( 3, 3, format ), "/apphome/round.BMP" );
}

TEST_F( BmpTest, ThirtyTwoBitFilesKeepTheirAlpha )
{
    BmpHeader_s header;
    header.bitCount = 32;
    Write( "data-win32/plain.bmp", Bmp( header, "\x01\x02\x03\x04" ) );
    header.compression = 3; // bit fields with the masks of the plain layout
    // The three masks take 12 bytes between header and pixels, and the data offset has to skip
    // them.
    header.extraOffset = 12;
    std::string masks;
    image_files::Put32( masks, 0x00ff0000 );
    image_files::Put32( masks, 0x0000ff00 );
    image_files::Put32( masks, 0x000000ff );
    Write( "data-win32/fields.bmp", Bmp( header, masks + "\x01\x02\x03\x04" ) );

    for ( const char* name : { "plain.bmp", "fields.bmp" } )
    {
        RasterImage image;
        ASSERT_EQ( image.load( name ), 0 ) << name;
        EXPECT_EQ( image.format(), textures::ABGR32 );
        // The file order is blue, green, red, alpha, so 1 2 3 4 arrives as 3 2 1 4. Alpha keeps
        // its place in both files.
        EXPECT_EQ( Bytes( image.pixels(), 4 ), ( std::vector<unsigned char>{ 3, 2, 1, 4 } ) ) << name;
    }
}

TEST_F( BmpTest, DamagedFilesFailCleanly )
{
    // Builds a 2 x 2 file after letting the case alter its header, so that each case departs from
    // a readable file in a chosen way.
    auto file = []( auto change, const std::string& body )
    {
        BmpHeader_s h;
        h.width = 2;
        h.height = 2;
        change( h );
        return Bmp( h, body );
    };
    auto same = []( BmpHeader_s& ) {};
    const std::string rows( 16, '\x11' ); // two 24-bit rows of 6 bytes padded to 8
    std::string badMasks;
    image_files::Put32( badMasks, 0xf800 );
    image_files::Put32( badMasks, 0x07e0 );
    image_files::Put32( badMasks, 0x001f );
    std::string badOffset = file( same, rows );
    // Only the lowest byte of the offset changes, turning 54 into 255 in a file of 70 bytes.
    badOffset[10] = char( 0xff ); // data offset far beyond the end
    std::string notBitmap = file( same, rows );
    notBitmap[0] = 'X';
    // The two numbers are the results of the reader and of RasterImage::load. The reader gives -1
    // for broken sizes or data and -2 for an encoding it does not take. It accepts 1-bit pixels,
    // and building the image then fails with -7. The 16385-pixel row is complete, 49155 bytes plus
    // 1 of padding, so that only its length can be the reason for refusal.
    const image_files::DamagedFile_s kCases[] = {
        { "shorter than the header", file( same, rows ).substr( 0, 53 ), -1, -1 },
        { "not a bitmap", notBitmap, -1, -1 },
        { "rows cut short", file( same, rows.substr( 1 ) ), -1, -1 },
        { "top-down rows", file( []( BmpHeader_s& h ) { h.height = -2; }, rows ), -1, -1 },
        { "zero width", file( []( BmpHeader_s& h ) { h.width = 0; }, rows ), -1, -1 },
        // 0x7fffffff x 3 bytes per row overflows 32 bits.
        { "sides beyond the data", file( []( BmpHeader_s& h ) { h.width = h.height = 0x7fffffff; }, rows ),
          -1, -1 },
        { "side above the limit",
          file( []( BmpHeader_s& h ) { h.width = 16385, h.height = 1; }, std::string( 16385 * 3 + 1, '\0' ) ),
          -1, -1 },
        { "data offset beyond the end", badOffset, -1, -1 },
        { "run-length compression", file( []( BmpHeader_s& h ) { h.bitCount = 8, h.compression = 1; }, rows ),
          -2, -1 },
        { "bit fields of another layout",
          file( []( BmpHeader_s& h ) { h.bitCount = 16, h.compression = 3, h.extraOffset = 12; },
                badMasks + rows ),
          -2, -1 },
        { "1-bit pixels", file( []( BmpHeader_s& h ) { h.bitCount = 1; }, rows ), 0, -7 },
    };
    // Each case goes through the reader in memory and then through a file, with fresh objects, so
    // no earlier result can hide a failure.
    for ( const image_files::DamagedFile_s& c : kCases )
    {
        textures::textures_internal::Bmp bmp;
        EXPECT_EQ(
            bmp.loadFromMemory( reinterpret_cast<const unsigned char*>( c.bytes.data() ), c.bytes.size() ),
            c.readerResult )
            << c.what;
        Write( "data-win32/damaged.bmp", c.bytes );
        RasterImage image;
        EXPECT_EQ( image.load( "damaged.bmp" ), c.imageResult ) << c.what;
        EXPECT_TRUE( image.empty() ) << c.what;
    }
}

TEST_F( BmpTest, GetInfoReadsTheHeaderFields )
{
    BmpHeader_s header;
    header.width = 640;
    header.height = 480;
    header.bitCount = 8;
    header.paletteEntries = 256;
    // No pixel rows are written: the query has to succeed on a file whose image could not be
    // loaded.
    Write( "data-win32/info.bmp", Bmp( header, "" ) );
    int width = 0, height = 0, offset = 0, bits = 0;
    ASSERT_TRUE( RasterImage::GetInfo( "info.bmp", width, height, offset, bits ) );
    EXPECT_EQ( width, 640 );
    EXPECT_EQ( height, 480 );
    EXPECT_EQ( offset, 54 + 1024 );
    EXPECT_EQ( bits, 8 );
}

} // namespace
