/*
 * Turns strings into runs of glyph quads, one line at a time. Draw formats its arguments into a
 * stack buffer and hands the result to DrawString, which shifts the pen for the alignment and then
 * walks the characters, queuing quads with the 2D graphics system. Nothing reaches the screen
 * until that system's queue is flushed. The width measured for alignment and the pen steps taken
 * while drawing must stay in agreement, or centred and right-aligned text drifts.
 */
#include "graphics/util/FontSystem.h"

#include "core/common/StringUtil.h"
#include "graphics/util/Graphics2DSystem.h"
#include "graphics/util/ResourceClass.h"

#include <cstdarg>

namespace kel
{

namespace
{
bool EndsLine( char c )
{
    // Through the cast, codes 128 to 255 stay printable where char is signed; NUL is below 32, so
    // it ends the line as well.
    return static_cast<unsigned char>( c ) < 32;
}
} // namespace

FontSystem_c* FontSystem_c::Create()
{
    FontSystem_c* system = new FontSystem_c;
    RegisterResourceClassOf<Font_c>();
    system->RegisterSystem( false );
    return system;
}

int FontSystem_c::GetTextWidth( const char* text, const Font_c& font )
{
    int width = 0;
    // A null text measures 0.
    for ( const char* c = text; c && !EndsLine( *c ); ++c )
        width += font.GetGlyphWidth( static_cast<unsigned char>( *c ) );
    return width;
}

void FontSystem_c::CalculateAlignedPosition( int& x, const char* text, const Font_c& font, int alignment )
{
    // With a width of 15, right alignment moves x by 15 and centre by 7.
    if ( alignment == kFontAlignRight )
        x -= GetTextWidth( text, font );
    else if ( alignment == kFontAlignCentre )
        x -= GetTextWidth( text, font ) >> 1;
}

void FontSystem_c::DrawString( int x, int y, u32 colour, const Font_c* font, int alignment,
                               const char* text ) const
{
    Graphics2DSystem_c* graphics = Graphics2DSystem_c::Get();
    if ( !graphics || !font || !text )
        return;
    CalculateAlignedPosition( x, text, *font, alignment );
    Material_c* material = font->GetMaterial();
    const int height = font->GetGlyphHeight();
    for ( const char* c = text; !EndsLine( *c ); ++c )
    {
        const FontGlyph_s* glyph = font->GetGlyph( static_cast<unsigned char>( *c ) );
        if ( !glyph )
            continue;
        x += glyph->offset;
        // The shadow is queued before its glyph so that the glyph is drawn over it.
        if ( m_dropShadow )
            graphics->DrawQuad( x + kShadowOffset, y + kShadowOffset, glyph->width, height, glyph->u,
                                glyph->v, glyph->du, glyph->dv, kShadowColour, material );
        graphics->DrawQuad( x, y, glyph->width, height, glyph->u, glyph->v, glyph->du, glyph->dv, colour,
                            material );
        x += glyph->advance;
    }
}

void FontSystem_c::Draw( int x, int y, u32 colour, const Font_c* font, int alignment, const char* format,
                         ... ) const
{
    if ( !format )
        return;
    char text[kFormatBufferSize];
    va_list arguments;
    va_start( arguments, format );
    const int length = Vsprintf( text, sizeof( text ), format, arguments );
    va_end( arguments );
    // After a failed format the buffer's contents can't be relied on, so nothing is drawn.
    if ( length < 0 )
        return;
    DrawString( x, y, colour, font, alignment, text );
}

} // namespace kel
