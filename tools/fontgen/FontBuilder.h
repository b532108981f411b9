#pragma once
// Turns a font's glyphs into a glyph file and its page, of one of two kinds:
// - sprite font: tight boxes around distance-field pictures, placed from the pen and the line
//   top, the advance from the pen;
// - bitmap text: coverage cells as high as the line (font height + 1 rows) and one column wider
//   than the box, the advance from the box's left edge, texture coordinates for a reader that
//   scales them by (side - 1) / side.

#include "DdsPage.h"
#include "GlyphFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

class GlyphRaster_c;

enum FontKind_e
{
    kSpriteFont,
    kBitmapText,
};

struct FontRequest_s
{
    FontKind_e kind = kSpriteFont;
    Layout_e layout = kLayoutCoded;
    // Character codes, rising. A coded layout leaves out those the font lacks; a range layout
    // needs consecutive codes and gives missing ones the font's missing glyph.
    std::vector<std::uint16_t> codes;
};

// The largest page side.
constexpr int kMaxPageSide = 4096;

bool BuildFont( const GlyphRaster_c& raster, const FontRequest_s& request, GlyphFile_s& file, Page_s& page,
                std::string& error );

} // namespace fontgen
