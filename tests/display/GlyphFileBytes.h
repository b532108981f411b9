#pragma once
// Glyph files as bytes for the font tests: a header and one 24-byte record per glyph.

#include "display/GlyphFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TestGlyph_s
{
    uint16_t code;
    int16_t advance = 10;
    int8_t xOffset = 1;
    int8_t yOffset = 2;
    uint8_t width = 8;
    uint8_t height = 12;
};

inline void AppendBytes( std::string& bytes, const void* value, std::size_t size )
{
    bytes.append( static_cast<const char*>( value ), size );
}

// Texture coordinates of a glyph's box, told apart by code.
inline lumo2d::GLYPH_ATTR4 TestRecord( const TestGlyph_s& glyph )
{
    const float u = float( glyph.code ) / 256.0f;
    return { u,           0.25f,        u + 0.5f,      0.75f,     glyph.xOffset, glyph.yOffset,
             glyph.width, glyph.height, glyph.advance, glyph.code };
}

// The header of a file: layout, font height, texture 256 x 128, then the two 16-bit words at 20.
inline std::string GlyphHeader( uint32_t layout, uint32_t fontHeight, uint16_t word20, uint16_t word22 )
{
    std::string bytes;
    const uint32_t fields[5] = { layout, fontHeight, 256, 128, 0 };
    AppendBytes( bytes, fields, sizeof( fields ) );
    AppendBytes( bytes, &word20, 2 );
    AppendBytes( bytes, &word22, 2 );
    return bytes;
}

// A file whose records carry their codes, in the order given.
inline std::string CodedGlyphFile( uint32_t fontHeight, const std::vector<TestGlyph_s>& glyphs )
{
    std::string bytes = GlyphHeader( lumo2d::kGlyphLayoutCoded, fontHeight, uint16_t( glyphs.size() ), 0 );
    for ( const TestGlyph_s& glyph : glyphs )
    {
        const lumo2d::GLYPH_ATTR4 record = TestRecord( glyph );
        AppendBytes( bytes, &record, sizeof( record ) );
    }
    return bytes;
}

// A file covering codes first .. last, every glyph as given but for its code.
inline std::string RangeGlyphFile( uint32_t fontHeight, uint16_t first, uint16_t last,
                                   TestGlyph_s glyph = {} )
{
    std::string bytes = GlyphHeader( lumo2d::kGlyphLayoutRange, fontHeight, first, last );
    bytes.append( 4, '\0' );
    for ( uint32_t code = first; code <= last; ++code )
    {
        glyph.code = uint16_t( code );
        const lumo2d::GLYPH_ATTR4 record = TestRecord( glyph );
        AppendBytes( bytes, &record, sizeof( record ) );
    }
    return bytes;
}
