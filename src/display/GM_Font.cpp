/*
 * Cuts narrow or wide text into lines, then either places and draws those lines or measures them.
 * Drawing and measuring share ForEachLine, so both cut a text at the same characters; they differ
 * in whether a final newline yields one more, empty line. The public overloads forward to
 * templates on the character type, and drawing goes through placeLines, which computes positions
 * without drawing anything. The passes of a shadowed text are computed here too, but the caller
 * draws them.
 */
#include "display/GM_Font.h"

#include <algorithm>
#include <climits>
#include <string>

namespace
{
// Calls line( text ) for every line of text: cut at each '\n' (which belongs to no line) and
// after GM_Font::kLineChars characters. A final '\n' is followed by one more, empty line only when
// withFinalEmpty; an empty text has no lines.
template <class Char, class Line_t> void ForEachLine( const Char* text, bool withFinalEmpty, Line_t line )
{
    std::basic_string<Char> buffer;
    bool afterNewline = false;
    for ( const Char* c = text; *c != 0; ++c )
    {
        afterNewline = *c == Char( '\n' );
        // The length is tested before the character is added, so 127 characters stay one line and
        // 128 give lines of 127 and 1. A newline right after 127 characters ends that line and
        // adds no empty one.
        if ( afterNewline || buffer.size() == std::size_t( GM_Font::kLineChars ) )
        {
            line( buffer );
            buffer.clear();
        }
        // After a cut for length, the character that did not fit starts the next line.
        if ( !afterNewline )
            buffer.push_back( *c );
    }
    // For "a\n" the loop has emitted "a" and left the buffer empty; only withFinalEmpty then adds
    // the second line.
    if ( !buffer.empty() || ( afterNewline && withFinalEmpty ) )
        line( buffer );
}

template <class Char>
std::vector<GM_Font::PlacedLine_s<Char>> PlaceLines( const toklib::GL::Font& font, int x, int y, int align,
                                                     const Char* text, int lineHeight )
{
    std::vector<GM_Font::PlacedLine_s<Char>> placed;
    if ( text == nullptr || *text == 0 )
        return placed;
    // The lines' places in 64 bits: a long text with a tall line height passes the int range. Each
    // is held within +-2^30, which the drawing's float coordinates hold exactly.
    constexpr long long kFarthestLine = 1ll << 30;
    long long lines = 1;
    for ( const Char* c = text; *c != 0; ++c )
        lines += *c == Char( '\n' );
    // Only 0 selects the font's own spacing; a negative line height is used as it is and stacks
    // the lines upwards.
    const long long step = lineHeight != 0 ? lineHeight : int( font.font_height ) + 1;
    long long top = y;
    // Masking keeps the two vertical bits apart from the horizontal ones. With neither or both of
    // them set, the default applies and y is the top of the first line. For "a\nb\nc" at y 100
    // with line height 10, centring starts at 100 - 15 = 85 and bottom alignment at 100 - 30 = 70.
    switch ( align & 3 )
    {
    case GM_Font::ALIGN_V_CENTER:
        top -= ( lines * step ) >> 1;
        break;
    case GM_Font::ALIGN_BOTTOM:
        top -= lines * step;
        break;
    default:
        break;
    }
    ForEachLine( text, false,
                 [&]( const std::basic_string<Char>& line )
                 {
                     int lineX = x;
                     switch ( align & 12 )
                     {
                     case GM_Font::ALIGN_H_CENTER:
                         // The width is taken for each line by itself, so lines of different
                         // length are centred one by one, not as a block.
                         lineX -= font.get_width( line.c_str() ) >> 1;
                         break;
                     case GM_Font::ALIGN_RIGHT:
                         lineX -= font.get_width( line.c_str() );
                         break;
                     default:
                         break;
                     }
                     // Only the stored value is clamped. top goes on unclamped in 64 bits, so a
                     // line that comes back into range still lands at its true place.
                     const int lineY = int( std::clamp( top, -kFarthestLine, kFarthestLine ) );
                     placed.push_back( { lineX, lineY, line } );
                     top += step;
                 } );
    return placed;
}

template <class Char>
void DrawAlign( const GM_Font& self, int x, int y, int align, const Char* text, const math::v4& colour,
                int lineHeight )
{
    for ( const GM_Font::PlacedLine_s<Char>& line : self.placeLines( x, y, align, text, lineHeight ) )
        self.font.draw_string_color( line.x, line.y, line.text, colour.x, colour.y, colour.z, colour.w, 0.0f,
                                     false, false );
}

template <class Char> int GetSize( const toklib::GL::Font& font, int& w, int& h, const Char* text )
{
    w = 0;
    h = 0;
    if ( text == nullptr || *text == 0 )
        return 1;
    int lines = 0;
    // Summed in 64 bits and cut to INT_MAX at the end, so many lines cannot overflow the int
    // result.
    long long height = 0;
    ForEachLine( text, true,
                 [&]( const std::basic_string<Char>& line )
                 {
                     int lineW = 0;
                     int lineH = 0;
                     font.get_size( lineW, lineH, line.c_str() );
                     w = std::max( w, lineW );
                     height += lineH;
                     ++lines;
                 } );
    h = int( std::min<long long>( height, INT_MAX ) );
    return lines;
}
} // namespace

std::vector<GM_Font::PlacedLine_s<char>> GM_Font::placeLines( int x, int y, int align, const char* text,
                                                              int lineHeight ) const
{
    return PlaceLines( font, x, y, align, text, lineHeight );
}

std::vector<GM_Font::PlacedLine_s<wchar_t>> GM_Font::placeLines( int x, int y, int align, const wchar_t* text,
                                                                 int lineHeight ) const
{
    return PlaceLines( font, x, y, align, text, lineHeight );
}

std::array<GM_Font::TextPass_s, 3> GM_Font::shadowPasses( double x, double y, const math::v4& colour,
                                                          float spread )
{
    // A spread of 2 gives d = 2, offsets of 3 pixels and, for an opaque text, shadow alpha 0.2. A
    // spread of -2 gives d = 1 and offsets of 2 pixels.
    const double d = spread >= 0 ? spread : -1.0f - spread;
    math::v4 first{ 0.1f, 0.1f, 0.1f, colour.w * 0.1f * spread };
    math::v4 second = first;
    if ( spread < 0 )
    {
        first = { colour.x + 0.3f, colour.y + 0.3f, colour.z + 0.3f, colour.w };
        second = { colour.x - 0.3f, colour.y - 0.3f, colour.z - 0.3f, colour.w };
    }
    // The order matters: the text comes last so that it is drawn over both shadows.
    return { { { x + 1 + d, y + 1 + d, first, true },
               { x - 1 - d, y - 1 - d, second, true },
               { x, y, colour, false } } };
}

void GM_Font::drawAlign( int x, int y, int align, const char* text, const math::v4& colour,
                         int lineHeight ) const
{
    DrawAlign( *this, x, y, align, text, colour, lineHeight );
}

void GM_Font::drawAlign( int x, int y, int align, const wchar_t* text, const math::v4& colour,
                         int lineHeight ) const
{
    DrawAlign( *this, x, y, align, text, colour, lineHeight );
}

int GM_Font::getSize( int& w, int& h, const char* text ) const
{
    return GetSize( font, w, h, text );
}

int GM_Font::getSize( int& w, int& h, const wchar_t* text ) const
{
    return GetSize( font, w, h, text );
}
