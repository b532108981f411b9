// Bitmap font files from outside bytes. A file that reads must have a table and records that
// fit in its bytes and glyph sizes in range; one that does not must leave the font as it was.

#include "graphics/util/FontFile.h"

#include <cstdint>

using namespace kel;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 22 )
        return 0;
    FontFile_s font;
    font.glyphHeight = -7;
    if ( !ReadFontFile( data, s64( size ), font ) )
    {
        if ( font.glyphHeight != -7 || !font.lookup.IsEmpty() || !font.glyphs.IsEmpty() )
            __builtin_trap();
        return 0;
    }
    if ( font.lookup.IsEmpty() ||
         44 + 2 * s64( font.lookup.Size() ) + 28 * s64( font.glyphs.Size() ) > s64( size ) )
        __builtin_trap();
    for ( const FontGlyph_s& glyph : font.glyphs )
    {
        const int limit = int( FontFile_s::kMaxGlyphPixels );
        if ( glyph.offset < -limit || glyph.offset > limit || glyph.width < -limit || glyph.width > limit ||
             glyph.advance < -limit || glyph.advance > limit )
            __builtin_trap();
    }
    return 0;
}
