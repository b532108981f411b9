#include "FontBuilder.h"

#include "GlyphRaster.h"
#include "PagePacker.h"

#include <algorithm>

namespace fontgen
{

namespace
{

// A glyph's picture placed in its box: the box's size and where the picture sits in it.
struct Cell_s
{
    std::uint16_t code = 0;
    GlyphImage_s image;
    int boxLeft = 0; // pixels from the pen to the box's left edge
    int boxWidth = 0;
    int pictureX = 0, pictureY = 0; // the picture's corner inside the box
};

// The box of the sprite-font kind is the picture itself; the bitmap-text kind's spans the line
// and covers both the picture and the pen advance.
Cell_s MakeCell( FontKind_e kind, std::uint16_t code, GlyphImage_s image, int ascender )
{
    Cell_s cell;
    cell.code = code;
    if ( kind == kSpriteFont )
    {
        cell.boxLeft = image.left;
        cell.boxWidth = image.width;
    }
    else
    {
        cell.boxLeft = std::min( image.left, 0 );
        cell.boxWidth = std::max( image.left + image.width, image.advance ) - cell.boxLeft;
        cell.pictureX = image.left - cell.boxLeft;
        cell.pictureY = ascender - image.top;
    }
    cell.image = std::move( image );
    return cell;
}

// Copies the picture into the page at the box's corner, cutting rows outside the box.
void Blit( const Cell_s& cell, const Box_s& box, Page_s& page )
{
    const GlyphImage_s& image = cell.image;
    for ( int row = 0; row < image.height; ++row )
    {
        const int y = cell.pictureY + row;
        if ( y < 0 || y >= box.height )
            continue;
        const auto source = image.pixels.begin() + std::ptrdiff_t( row ) * image.width;
        std::copy( source, source + image.width,
                   page.values.begin() + std::ptrdiff_t( box.y + y ) * page.width + box.x + cell.pictureX );
    }
}

GlyphRecord_s MakeRecord( FontKind_e kind, const Cell_s& cell, const Box_s& box, int ascender,
                          const Page_s& page )
{
    GlyphRecord_s record;
    record.code = cell.code;
    record.xOffset = cell.boxLeft;
    if ( kind == kSpriteFont )
    {
        const float width = float( page.width ), height = float( page.height );
        record.uLeft = float( box.x ) / width;
        record.uRight = float( box.x + box.width ) / width;
        record.vTop = float( box.y ) / height;
        record.vBottom = float( box.y + box.height ) / height;
        record.yOffset = ascender - cell.image.top;
        record.width = box.width;
        record.height = box.height;
        record.advance = cell.image.advance;
    }
    else
    {
        // The reader draws width + 1 columns and scales coordinates by (side - 1) / side, so
        // these land on the cell's texel edges.
        const float width = float( page.width - 1 ), height = float( page.height - 1 );
        record.uLeft = float( box.x ) / width;
        record.uRight = float( box.x + box.width ) / width;
        record.vTop = float( box.y ) / height;
        record.vBottom = float( box.y + box.height ) / height;
        record.width = box.width - 1;
        record.advance = cell.image.advance - cell.boxLeft;
    }
    return record;
}

} // namespace

bool BuildFont( const GlyphRaster_c& raster, const FontRequest_s& request, GlyphFile_s& file, Page_s& page,
                std::string& error )
{
    const int ascender = raster.Ascender();
    const int lineHeight = raster.LineHeight();
    std::vector<Cell_s> cells;
    std::vector<Box_s> boxes;
    for ( std::uint16_t code : request.codes )
    {
        if ( request.layout == kLayoutCoded && !raster.HasGlyph( code ) )
            continue;
        GlyphImage_s image;
        if ( !raster.Render( code, request.kind == kSpriteFont, image, error ) )
            return false;
        cells.push_back( MakeCell( request.kind, code, std::move( image ), ascender ) );
        Box_s box;
        box.width = cells.back().boxWidth + ( request.kind == kBitmapText ? 1 : 0 );
        box.height = request.kind == kBitmapText ? lineHeight + 1 : cells.back().image.height;
        boxes.push_back( box );
    }
    if ( cells.empty() )
    {
        error = "the font has none of the characters asked for";
        return false;
    }
    if ( !PackBoxes( boxes, kMaxPageSide, page.width, page.height ) )
    {
        error = "the glyphs do not fit a page of " + std::to_string( kMaxPageSide ) + " texels square";
        return false;
    }
    page.values.assign( std::size_t( page.width ) * std::size_t( page.height ), 0 );

    file = GlyphFile_s();
    file.layout = request.layout;
    file.view = request.kind == kSpriteFont ? kSpriteView : kBitmapView;
    file.fontHeight = std::uint32_t( lineHeight );
    file.texWidth = std::uint32_t( page.width );
    file.texHeight = std::uint32_t( page.height );
    for ( std::size_t i = 0; i < cells.size(); ++i )
    {
        Blit( cells[i], boxes[i], page );
        file.records.push_back( MakeRecord( request.kind, cells[i], boxes[i], ascender, page ) );
    }
    return true;
}

} // namespace fontgen
