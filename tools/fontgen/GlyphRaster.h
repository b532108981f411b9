#pragma once
// FreeType rendering of one font's glyphs at one pixel size: anti-aliased coverage, or a signed
// distance field of the outline.

#include <cstdint>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace fontgen
{

// Distance-field values: 128 on the outline, 32 more per pixel inside and 32 less per pixel
// outside, clamped to 0..255; so above one half inside and below outside, and the box of each
// glyph reaches this many pixels past the outline.
constexpr int kSdfSpread = 4;

// One glyph's picture and placement; its rows go from the top.
struct GlyphImage_s
{
    int width = 0, height = 0;
    int left = 0;    // pixels from the pen to the picture's left edge
    int top = 0;     // pixels from the baseline up to the picture's top edge
    int advance = 0; // pen advance in whole pixels
    std::vector<std::uint8_t> pixels;
};

class GlyphRaster_c
{
public:
    GlyphRaster_c() = default;
    ~GlyphRaster_c();
    GlyphRaster_c( const GlyphRaster_c& ) = delete;
    GlyphRaster_c& operator=( const GlyphRaster_c& ) = delete;

    // Opens the font file at an em size of pixelSize; false with error set when it cannot.
    bool Open( const std::string& path, int pixelSize, std::string& error );

    // Whether the font maps the character code to a glyph of its own.
    bool HasGlyph( std::uint32_t code ) const;
    // The glyph of the code (the font's missing glyph when it has none) as coverage, hinted, or
    // as a distance field of the unhinted outline. False with error set when FreeType fails.
    bool Render( std::uint32_t code, bool distanceField, GlyphImage_s& image, std::string& error ) const;

    // Line metrics in whole pixels.
    int Ascender() const;
    int LineHeight() const;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

} // namespace fontgen
