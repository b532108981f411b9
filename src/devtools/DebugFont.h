#pragma once
// The developer GUI's built-in bitmap font: 95 glyphs of 9 x 18 pixels for ASCII 32..126, put
// into an alpha texture on first use and drawn as one textured quad per character with the
// "DebugGui.vpo" / "DebugGui.fpo" programs. Main thread only.

#include "core/maths/Vector.h"

#include <cstdint>
#include <vector>

namespace debug_gui_nimbus
{

// (9, 18).
math::v2 CharSize();
// Draws text with its first cell's top-left at pos; '\n' starts a new line and bytes outside
// 32..126 draw as spaces. Returns the right end of the last character and the bottom of the
// last line (pos for an empty text).
math::v2 DrawText( const char* text, math::v2 pos );
// Bracket text drawing; they nest, and only the outermost pair binds and unbinds. An end
// without a begin does nothing.
void ShaderBegin();
void ShaderEnd();
// Makes the program and texture if missing.
void Init();
// Releases the texture and program; the next use makes them again.
void Shutdown();

namespace debug_gui_internal
{

constexpr int kGlyphCount = 95;
constexpr int kGlyphWidth = 9;
constexpr int kGlyphHeight = 18;
constexpr int kCellsPerRow = 56;
constexpr int kTextureWidth = 512;
constexpr int kTextureHeight = 64;

// 18 rows per glyph, top row first; bit b is column b from the left.
extern const uint16_t COMPRESSED_FONT_DATA[kGlyphCount * kGlyphHeight];

// Texture coordinates of a glyph's corners: top-left, top-right, bottom-right, bottom-left.
struct CharData
{
    math::v2 uv[4];
};

// The 512 x 64 texel image, row 0 first: each glyph upside down in its cell, 255 for a set pixel
// and 0 for a clear one, 255 outside the cells.
std::vector<uint8_t> BuildFontImage();
// Bit x of row y of glyph c; 0 outside 32..126 or outside the cell.
int GetFontPixel( char c, int x, int y );
// The texture coordinates of c, or of the space for bytes outside 32..126.
const CharData& get_char_data( char c );
// Whether the program is loaded; false after a failed load, which is reported once.
bool HasProgram();
// The vertices DrawText draws, (x, y, u, v) four per character, and the end point it returns.
math::v2 BuildTextVertices( const char* text, math::v2 pos, std::vector<math::v4>& vertices );

} // namespace debug_gui_internal

} // namespace debug_gui_nimbus
