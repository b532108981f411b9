#pragma once
// Text drawn straight in window pixels, outside the sprite managers: lines of text at an integer
// position in one colour, left- or right-aligned, optionally through a blurring program for soft
// shadows. The glyph file is read with the bitmap-text view of its records (full-height cells);
// the texture is the font's own page. Main thread only.

#include "core/framework/FileBuffer.h"
#include "core/support/StrongHandle.h"
#include "display/GlyphFile.h"
#include "display/ScreenTextShaders.h"
#include "render/zon/TextureObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace toklib::GL
{

class Font
{
public:
    // The bitmap-text view of a glyph record.
    struct GLYPH_ATTR4
    {
        float u_left; // texture coordinates of the cell, 0..1
        float v_top;
        float u_right;
        float v_bottom;
        int16_t x_offset; // pixels from the pen to the cell's left edge
        int16_t width;    // cell width in pixels
        int16_t advance;  // pen advance measured from the cell's left edge
        uint16_t code;    // read in layout kGlyphLayoutCoded only
    };
    static_assert( sizeof( GLYPH_ATTR4 ) == lumo2d::kGlyphRecordBytes );

    // Position (x, y, z, 1), colour and texture coordinate (u, v, 0, 0).
    struct Vert
    {
        float x, y, z, w;
        float r, g, b, a;
        float u, v, s, t;
    };
    static_assert( sizeof( Vert ) == 48 );

    // One line of a deferred batch.
    struct Param
    {
        int x = 0;
        int y = 0;
        std::string text;
        float r = 1, g = 1, b = 1, a = 1;
        float z = 0;
        bool unused = false;
        bool rightAlign = false;
    };

    // Loads name + ".abc" and the page name + ".dds". A file that does not load, or has an
    // unknown layout, gives a font that draws nothing and measures every text 0 wide; a page that
    // does not load draws the cells without glyph images.
    explicit Font( const char* name );
    // The last live font releases the shared programs.
    ~Font();
    Font( const Font& ) = delete;
    Font& operator=( const Font& ) = delete;

    // The record of the code's low 16 bits, else that of '#', else null (the character is
    // skipped).
    const GLYPH_ATTR4* getGlyph( wchar_t code ) const;

    // w: the sum of the glyphs' x offsets and advances; h: the font height + 1, whatever the text.
    void get_size( int& w, int& h, const wchar_t* text ) const;
    void get_size( int& w, int& h, const char* text ) const;
    int get_width( const wchar_t* text ) const;
    int get_width( const char* text ) const;

    // Appends four vertices per glyph, top left, bottom left, bottom right, top right, in cells
    // of the font's full height, starting at (x, y) truncated.
    void draw( std::vector<Vert>& out, const wchar_t* text, float x, float y, float z, float r, float g,
               float b, float a ) const;
    // The vertices of draw_strings_color.
    std::vector<Vert> layout_strings( int x, int y, const std::vector<std::wstring>& lines, float r, float g,
                                      float b, float a, float z, bool rightAlign ) const;
    // The lines one under the other (font height + 1 apart) from (x, y) in window pixels, each
    // ending at x when rightAlign; all in one draw. Blending and the alpha test are off after.
    void draw_strings_color( int x, int y, const std::vector<std::wstring>& lines, float r, float g, float b,
                             float a, float z, bool, bool rightAlign ) const;
    void draw_strings_color( int x, int y, const std::vector<std::string>& lines, float r, float g, float b,
                             float a, float z, bool, bool rightAlign ) const;
    void draw_string_color( int x, int y, const std::wstring& text, float r, float g, float b, float a,
                            float z, bool, bool rightAlign ) const;
    void draw_string_color( int x, int y, const std::string& text, float r, float g, float b, float a,
                            float z, bool, bool rightAlign ) const;
    // In white with alpha a.
    void draw_strings( int x, int y, const std::vector<std::string>& lines, float a, float z, bool,
                       bool rightAlign ) const;
    void draw_string( int x, int y, const std::string& text, float a, float z, bool, bool rightAlign ) const;
    // Every entry in one batch through the plain program, blending source alpha over.
    void draw_strings_deferred( const std::vector<Param>& entries ) const;
    // Each glyph at once as its own quad with the current render state and program.
    void draw( const wchar_t* text, float x, float y, float z ) const;

    // The blend factors of draw_strings_color: colour source and destination, alpha source and
    // destination.
    static void SetBlendMode( int src, int dst, int srcAlpha, int dstAlpha );

    uint32_t font_height = 0;
    uint32_t tex_width = 0;
    uint32_t tex_height = 0;
    std::map<uint32_t, const GLYPH_ATTR4*> glyph_map; // into file_buffer
    const unsigned char* file_data = nullptr;         // null without a file
    common::FileBuffer file_buffer;
    common::StrongHandle<zon::Texture2DObject> texture;
    bool blurred = false;
    float blur_scale = 0.85f;

    static common::StrongHandle<zon_internal::FontFragShader> s_frag_shader;
    static common::StrongHandle<zon_internal::BlurredFontFragShader> s_blurred_frag_shader;
    static int s_font_shader_inited; // live fonts; the programs exist while above 0

private:
    // Draws vertices as quads in window pixels with the chosen program and blend factors.
    void drawBatch( const std::vector<Vert>& vertices, bool useBlurred, int src, int dst, int srcAlpha,
                    int dstAlpha ) const;
};

// Creates both shared programs and loads "font.fpo" and "font_blurred.fpo" with the default
// vertex stage.
void font_shader_init();

} // namespace toklib::GL
