#pragma once
// The contents of a bitmap font file (".fnt", little-endian, no magic):
//   0  four ints, not used        16  an int, not used for drawing    20  glyph height (int)
//   24 three uints, not used      36  C, the highest character code   40  G, the glyph count
//   44 C + 1 u16 glyph indices, by character code
//   46 + 2C  G glyph records of seven floats: u, v, du, dv (the glyph's rectangle in the page
//            texture), then offset, width and advance in pixels, truncated to ints.
// A file is read only when every part of it lies inside its bytes.

#include "core/common/Types.h"
#include "core/container/Vector.h"

namespace kel
{

struct FontGlyph_s
{
    int offset;   // pixels from the pen to the glyph's left edge
    int width;    // pixels
    int advance;  // pixels from the glyph's left edge to the next pen position
    float u, v;   // top left in the page texture, texture coordinates
    float du, dv; // size in the page texture
};

struct FontFile_s
{
    static constexpr int kMaxCharacterCode = 65535;
    static constexpr int kMaxGlyphCount = 65536;
    // Glyph offsets, widths and advances lie within plus or minus this many pixels.
    static constexpr float kMaxGlyphPixels = 65536.0f;

    Vector_c<FontGlyph_s> glyphs;
    Vector_c<u16> lookup; // glyph index by character code; an index past the glyphs means none
    int firstHeaderValue = 0;
    int glyphHeight = 0; // pixels
};

// Reads the length bytes of a font file into font. False, leaving font unchanged, when the
// file is shorter than its header, C or G lies outside 0 to kMaxCharacterCode or
// kMaxGlyphCount, the table and records run past the end, or a glyph's pixel sizes are not
// numbers within kMaxGlyphPixels.
[[nodiscard]] bool ReadFontFile( const void* bytes, s64 length, FontFile_s& font );

} // namespace kel
