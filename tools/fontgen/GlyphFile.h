#pragma once
// The ".abc" glyph file: a little-endian header and one 24-byte record per glyph. Two layouts
// (records that carry their code, or one record per code of a range) and two record views (the
// sprite-font kind with 8-bit offsets and sizes, the bitmap-text kind with 16-bit x offset and
// width) share the container.

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

enum Layout_e : std::uint32_t
{
    kLayoutCoded = 0x10000005, // count at 20, records from 24, each record's code is read
    kLayoutRange = 4,          // first and last code at 20 and 22, records from 28
};

enum RecordView_e
{
    kSpriteView, // s8 x offset, s8 y offset, u8 width, u8 height; advance from the pen
    kBitmapView, // s16 x offset, s16 width; advance from the box's left edge
};

constexpr int kHeaderSize = 24;
constexpr int kRangeHeaderSize = 28;
constexpr int kRecordSize = 24;

struct GlyphRecord_s
{
    float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0; // texture coordinates 0..1
    int xOffset = 0;                                    // pixels from the pen to the box's left edge
    int yOffset = 0; // pixels from the line top to the box's top (sprite view)
    int width = 0;
    int height = 0; // sprite view only
    int advance = 0;
    std::uint16_t code = 0;
};

struct GlyphFile_s
{
    Layout_e layout = kLayoutCoded;
    RecordView_e view = kSpriteView;
    std::uint32_t fontHeight = 0; // line height in pixels
    std::uint32_t texWidth = 0;
    std::uint32_t texHeight = 0;
    std::vector<GlyphRecord_s> records; // by rising code; a range layout needs consecutive codes
};

// The file's bytes, or false with error set when a value does not fit its field, the records
// are not sorted by rising code (consecutive for a range), or there are none for a range.
bool WriteGlyphFile( const GlyphFile_s& file, std::vector<std::uint8_t>& bytes, std::string& error );

} // namespace fontgen
