#pragma once
// Bitmap font files written in memory for tests, field by field as the file lays them out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FontFileBytes_s
{
    struct Glyph_s
    {
        float u, v, du, dv;
        float offset, width, advance; // pixels
    };

    int glyphHeight = 12;
    std::vector<uint16_t> lookup; // glyph index by character code
    std::vector<Glyph_s> glyphs;
    std::optional<int> highestCode; // C as written, else the lookup's last code
    std::optional<int> glyphCount;  // G as written, else the glyphs' count

    // A font whose characters all map to no glyph but code, which maps to glyph 0.
    static FontFileBytes_s OneGlyph( unsigned char code, const Glyph_s& glyph )
    {
        FontFileBytes_s font;
        font.lookup.assign( 128, 1 );
        font.lookup[code] = 0;
        font.glyphs.push_back( glyph );
        return font;
    }

    std::string Bytes() const
    {
        std::string bytes;
        const auto put = [&]( const void* value, size_t size )
        { bytes.append( static_cast<const char*>( value ), size ); };
        const auto putInt = [&]( int32_t value ) { put( &value, 4 ); };
        for ( int i = 0; i < 4; ++i )
            putInt( 0 );
        putInt( 10 );
        putInt( glyphHeight );
        for ( int i = 0; i < 3; ++i )
            putInt( 0 );
        putInt( highestCode.value_or( int( lookup.size() ) - 1 ) );
        putInt( glyphCount.value_or( int( glyphs.size() ) ) );
        put( lookup.data(), lookup.size() * 2 );
        for ( const Glyph_s& glyph : glyphs )
            put( &glyph, sizeof( glyph ) );
        return bytes;
    }
};
