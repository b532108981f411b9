// Fonts built from DejaVu Sans: every glyph box lies inside the page and apart from the others,
// nothing is drawn outside the boxes, the page loads through the engine's DDS reader, and the
// distance field is above one half inside the outline and below it outside.

#include "FontBuilder.h"
#include "DdsPage.h"
#include "GlyphRaster.h"

#include "graphics/Texture.h"
#include "graphics/util/DDSLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace fontgen;

// A glyph's box in page texels.
struct TexelBox_s
{
    int x0, y0, x1, y1; // [x0, x1) x [y0, y1)
};

struct Built_s
{
    GlyphFile_s file;
    Page_s page;
};

std::vector<std::uint16_t> Ascii()
{
    std::vector<std::uint16_t> codes;
    for ( std::uint16_t code = 32; code <= 126; ++code )
        codes.push_back( code );
    return codes;
}

Built_s Build( FontKind_e kind, int pixels, Layout_e layout, std::vector<std::uint16_t> codes )
{
    Built_s built;
    GlyphRaster_c raster;
    std::string error;
    EXPECT_TRUE( raster.Open( LANTERN_FONT_TTF, pixels, error ) ) << error;
    FontRequest_s request;
    request.kind = kind;
    request.layout = layout;
    request.codes = std::move( codes );
    EXPECT_TRUE( BuildFont( raster, request, built.file, built.page, error ) ) << error;
    return built;
}

// The box a reader of the kind samples: the sprite font maps the coordinates onto the page as
// they are, the bitmap text scales them by (side - 1) / side.
TexelBox_s BoxOf( const GlyphRecord_s& record, FontKind_e kind, const Page_s& page )
{
    const float width = float( kind == kSpriteFont ? page.width : page.width - 1 );
    const float height = float( kind == kSpriteFont ? page.height : page.height - 1 );
    return { int( std::lround( record.uLeft * width ) ), int( std::lround( record.vTop * height ) ),
             int( std::lround( record.uRight * width ) ), int( std::lround( record.vBottom * height ) ) };
}

const GlyphRecord_s* Find( const GlyphFile_s& file, std::uint16_t code )
{
    for ( const GlyphRecord_s& record : file.records )
    {
        if ( record.code == code )
            return &record;
    }
    return nullptr;
}

std::uint8_t At( const Page_s& page, int x, int y )
{
    return page.values[std::size_t( y ) * std::size_t( page.width ) + std::size_t( x )];
}

TEST( FontBuilderTest, BoxesLieInsideThePageApartAndHoldEveryDrawnTexel )
{
    for ( FontKind_e kind : { kSpriteFont, kBitmapText } )
    {
        SCOPED_TRACE( kind == kSpriteFont ? "sprite font" : "bitmap text" );
        const Built_s built = Build( kind, kind == kSpriteFont ? 32 : 16, kLayoutCoded, Ascii() );
        const Page_s& page = built.page;
        EXPECT_EQ( built.file.texWidth, std::uint32_t( page.width ) );
        EXPECT_EQ( built.file.texHeight, std::uint32_t( page.height ) );
        ASSERT_EQ( built.file.records.size(), 95u );

        std::vector<int> owner( page.values.size(), -1 );
        for ( std::size_t n = 0; n < built.file.records.size(); ++n )
        {
            const GlyphRecord_s& record = built.file.records[n];
            SCOPED_TRACE( "code " + std::to_string( record.code ) );
            const TexelBox_s box = BoxOf( record, kind, page );
            EXPECT_LE( 0, box.x0 );
            EXPECT_LE( 0, box.y0 );
            EXPECT_LE( box.x1, page.width );
            EXPECT_LE( box.y1, page.height );
            EXPECT_LE( record.uRight, 1.0f );
            EXPECT_LE( record.vBottom, 1.0f );
            if ( kind == kSpriteFont )
            {
                EXPECT_EQ( box.x1 - box.x0, record.width );
                EXPECT_EQ( box.y1 - box.y0, record.height );
            }
            else
            {
                // The renderer draws width + 1 columns and font height + 1 rows of every cell.
                EXPECT_EQ( box.x1 - box.x0, record.width + 1 );
                EXPECT_EQ( box.y1 - box.y0, int( built.file.fontHeight ) + 1 );
            }
            for ( int y = std::max( box.y0, 0 ); y < std::min( box.y1, page.height ); ++y )
            {
                for ( int x = std::max( box.x0, 0 ); x < std::min( box.x1, page.width ); ++x )
                {
                    int& cell = owner[std::size_t( y ) * std::size_t( page.width ) + std::size_t( x )];
                    EXPECT_EQ( cell, -1 ) << "texel " << x << ", " << y << " is in two boxes";
                    cell = int( n );
                }
            }
        }
        for ( std::size_t i = 0; i < page.values.size(); ++i )
            EXPECT_TRUE( page.values[i] == 0 || owner[i] >= 0 )
                << "texel " << i << " drawn outside every box";
    }
}

TEST( FontBuilderTest, PlacesGlyphsOnTheLineOfTheirKind )
{
    const Built_s sprite = Build( kSpriteFont, 32, kLayoutCoded, Ascii() );
    const Built_s bitmap = Build( kBitmapText, 16, kLayoutCoded, Ascii() );
    EXPECT_EQ( sprite.file.view, kSpriteView );
    EXPECT_EQ( bitmap.file.view, kBitmapView );
    EXPECT_EQ( sprite.file.fontHeight, 37u ); // DejaVu Sans: 1.164 em between lines
    EXPECT_EQ( bitmap.file.fontHeight, 19u );

    // Sprite font: 'H' stands on the baseline, its box reaching the distance field's spread
    // past the ink; the advance is the pen's.
    const GlyphRecord_s& h = *Find( sprite.file, 'H' );
    EXPECT_NEAR( h.yOffset + h.height - kSdfSpread, 30, 1 ); // ascender 30 px
    EXPECT_NEAR( h.xOffset, 4 - kSdfSpread, 1 );
    EXPECT_EQ( h.advance, 24 );
    const GlyphRecord_s& space = *Find( sprite.file, ' ' );
    EXPECT_EQ( space.width, 0 );
    EXPECT_GT( space.advance, 0 );

    // Bitmap text: pen advance = x offset + advance for every glyph, and the cell covers it.
    GlyphRaster_c raster;
    std::string error;
    ASSERT_TRUE( raster.Open( LANTERN_FONT_TTF, 16, error ) ) << error;
    for ( const GlyphRecord_s& record : bitmap.file.records )
    {
        GlyphImage_s image;
        ASSERT_TRUE( raster.Render( record.code, false, image, error ) ) << error;
        EXPECT_EQ( record.xOffset + record.advance, image.advance ) << record.code;
        EXPECT_LE( record.xOffset, 0 ) << record.code;
        EXPECT_GE( record.xOffset + record.width, image.advance ) << record.code;
    }
}

TEST( FontBuilderTest, CodedLayoutLeavesOutWhatTheFontLacksRangeLayoutKeepsIt )
{
    // DejaVu Sans has no glyph for 0x0378, an unassigned Greek code.
    const std::vector<std::uint16_t> codes = { 0x0376, 0x0377, 0x0378, 0x0379 };
    const Built_s coded = Build( kSpriteFont, 32, kLayoutCoded, codes );
    ASSERT_EQ( coded.file.records.size(), 2u );
    EXPECT_EQ( coded.file.records[0].code, 0x0376 );
    EXPECT_EQ( coded.file.records[1].code, 0x0377 );
    const Built_s range = Build( kSpriteFont, 32, kLayoutRange, codes );
    ASSERT_EQ( range.file.records.size(), 4u );
    EXPECT_GT( range.file.records[2].width, 0 ); // the font's missing-glyph box
}

TEST( FontBuilderTest, DistanceFieldIsAboveOneHalfInsideAndBelowOutside )
{
    const Built_s built = Build( kSpriteFont, 32, kLayoutCoded, Ascii() );
    const Page_s& page = built.page;
    for ( const GlyphRecord_s& record : built.file.records )
    {
        if ( record.width == 0 )
            continue;
        const TexelBox_s box = BoxOf( record, kSpriteFont, page );
        // The box reaches the spread past the outline, so its border is well outside.
        for ( int x = box.x0; x < box.x1; ++x )
        {
            EXPECT_LT( At( page, x, box.y0 ), 128 ) << record.code;
            EXPECT_LT( At( page, x, box.y1 - 1 ), 128 ) << record.code;
        }
        for ( int y = box.y0; y < box.y1; ++y )
        {
            EXPECT_LT( At( page, box.x0, y ), 128 ) << record.code;
            EXPECT_LT( At( page, box.x1 - 1, y ), 128 ) << record.code;
        }
    }
    // Across the bar of 'I' (about 3 pixels thick) the value rises to more than a pixel inside
    // and falls again, steadily; the middle of the hole of 'O' is outside.
    const TexelBox_s bar = BoxOf( *Find( built.file, 'I' ), kSpriteFont, page );
    const int midY = ( bar.y0 + bar.y1 ) / 2;
    int peak = bar.x0;
    for ( int x = bar.x0; x < bar.x1; ++x )
        peak = At( page, x, midY ) > At( page, peak, midY ) ? x : peak;
    EXPECT_GT( At( page, peak, midY ), 128 + 32 );
    for ( int x = bar.x0; x + 1 < bar.x1; ++x )
    {
        if ( x < peak )
        {
            EXPECT_LE( At( page, x, midY ), At( page, x + 1, midY ) ) << x;
        }
        else
        {
            EXPECT_GE( At( page, x, midY ), At( page, x + 1, midY ) ) << x;
        }
    }
    const TexelBox_s ring = BoxOf( *Find( built.file, 'O' ), kSpriteFont, page );
    EXPECT_LT( At( page, ( ring.x0 + ring.x1 ) / 2, ( ring.y0 + ring.y1 ) / 2 ), 128 );
}

TEST( FontBuilderTest, PageLoadsThroughTheDdsReader )
{
    Page_s small;
    small.width = 3;
    small.height = 2;
    small.values = { 0, 10, 20, 30, 40, 255 };
    const Built_s built = Build( kBitmapText, 16, kLayoutCoded, Ascii() );
    for ( const Page_s* page : std::vector<const Page_s*>{ &small, &built.page } )
    {
        const std::vector<std::uint8_t> bytes = WriteDdsPage( *page );
        kel::DDSLoader_c loader;
        ASSERT_TRUE( loader.Load( bytes.data(), kel::s64( bytes.size() ) ) );
        EXPECT_EQ( loader.GetFormat(), kel::kFormatA8R8G8B8 );
        EXPECT_EQ( loader.GetTextureType(), kel::kTexture2d );
        EXPECT_EQ( loader.GetWidth(), page->width );
        EXPECT_EQ( loader.GetHeight(), page->height );
        EXPECT_EQ( loader.GetLevelCount(), 1 );
        int size = 0, pitch = 0;
        const kel::u8* pixels = loader.GetImageData( 0, size, pitch );
        ASSERT_NE( pixels, nullptr );
        ASSERT_EQ( size, page->width * page->height * 4 );
        EXPECT_EQ( pitch, page->width * 4 );
        for ( std::size_t i = 0; i < page->values.size(); ++i )
        {
            // Little-endian 0xAARRGGBB: white, the value in alpha.
            EXPECT_EQ( pixels[4 * i], 0xFF );
            EXPECT_EQ( pixels[4 * i + 1], 0xFF );
            EXPECT_EQ( pixels[4 * i + 2], 0xFF );
            EXPECT_EQ( pixels[4 * i + 3], page->values[i] ) << i;
        }
    }
}

} // namespace
