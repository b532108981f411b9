// The SVG importer's value readers (colours, numbers, point lists, ids), its error log and the
// layer move. Numbers are read with sscanf from one blank-free token copied into its own
// string, so a read never runs past the attribute text.

#include "display/SvgImporter.h"

#include <tinyxml.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lumo2d
{

namespace
{

// Plain comparisons also hold for negative char values, which isspace does not accept.
bool IsBlank( char c )
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsHexDigit( char c )
{
    return ( c >= '0' && c <= '9' ) || ( c >= 'a' && c <= 'f' ) || ( c >= 'A' && c <= 'F' );
}

bool IsDigit( char c )
{
    return c >= '0' && c <= '9';
}

// Needs a character that IsHexDigit accepts. Digits precede letters in ASCII, so one comparison
// tells them apart; setting bit 0x20 lowers a letter, so 'B' and 'b' both give 11.
int HexValue( char c )
{
    return c <= '9' ? c - '0' : ( c | 0x20 ) - 'a' + 10;
}

// Calls read with each blank-separated token of text, stopping at the first it refuses; false
// then.
template <class Read> bool EachToken( const char* text, Read read )
{
    std::string token;
    const char* p = text;
    for ( ;; )
    {
        while ( IsBlank( *p ) )
            ++p;
        // Blank or empty text ends here without a call to read, so callers must decide for
        // themselves whether no token is acceptable.
        if ( *p == '\0' )
            return true;
        const char* start = p;
        while ( *p != '\0' && !IsBlank( *p ) )
            ++p;
        // sscanf skips blanks before a number, so on the full text "10, 20" would pass as a pair.
        // Split into "10," and "20", it is refused by GetV2.
        token.assign( start, p );
        if ( !read( token.c_str() ) )
            return false;
    }
}

} // namespace

void SvgLayer::Translate( math::v2 offset )
{
    // Only points move; GetObject resets m_pivot itself afterwards.
    for ( SvgPolygon& polygon : m_polygons )
        for ( math::v2& point : polygon.m_points )
            point = point + offset;
    for ( SvgLine& line : m_lines )
        for ( math::v2& point : line.m_points )
            point = point + offset;
}

void SvgImporter::LogError( const char* format, ... )
{
    char text[512];
    va_list values;
    va_start( values, format );
    // The result is terminated even when cut, so at most 511 characters are appended.
    std::vsnprintf( text, sizeof( text ), format, values );
    va_end( values );
    m_errors += text;
}

math::v4 SvgImporter::RGBToV4( uint32_t rgb )
{
    // 0xFF8000 gives about (1, 0.502, 0, 1). The masks drop bits above the lowest 24.
    constexpr float kScale = 1.0f / 255.0f;
    return { float( ( rgb >> 16 ) & 0xFF ) * kScale, float( ( rgb >> 8 ) & 0xFF ) * kScale,
             float( rgb & 0xFF ) * kScale, 1.0f };
}

bool SvgImporter::GetColor( const TiXmlElement& element, const char* attribute, math::v4& color )
{
    const char* text = element.Attribute( attribute );
    // The exact length is settled first, so the loop can index characters 1 to 6. Short forms such
    // as "#F80" are refused.
    if ( text == nullptr || std::strlen( text ) != 7 )
        return false;
    uint32_t rgb = 0;
    for ( int i = 1; i < 7; ++i )
    {
        if ( !IsHexDigit( text[i] ) )
            return false;
        // Each digit moves the earlier ones up by four bits; six digits fill 24 bits, so the value
        // cannot overflow.
        rgb = rgb * 16 + uint32_t( HexValue( text[i] ) );
    }
    color = RGBToV4( rgb );
    // A missing or unreadable opacity does not fail the colour; alpha then keeps the 1 from
    // RGBToV4.
    float opacity = 1.0f;
    if ( GetV1( element, "opacity", opacity ) )
        color.w = opacity;
    return true;
}

bool SvgImporter::GetV1( const TiXmlElement& element, const char* attribute, float& value )
{
    const char* text = element.Attribute( attribute );
    if ( text == nullptr )
        return false;
    // Separates a blank attribute, which fails, from one whose first number is 0.
    bool found = false;
    float first = 0.0f;
    const bool parsed = EachToken( text,
                                   [&]( const char* token )
                                   {
                                       float number = 0.0f;
                                       // A leading number is enough, so "12px" reads as 12, but
                                       // "12 px" fails because its second token has none.
                                       if ( std::sscanf( token, "%f", &number ) != 1 )
                                           return false;
                                       if ( !found )
                                           first = number;
                                       found = true;
                                       return true;
                                   } );
    if ( !parsed || !found )
        return false;
    value = first;
    return true;
}

bool SvgImporter::GetV2( const char* text, std::vector<math::v2>& points )
{
    if ( text == nullptr )
        return false;
    // Points are gathered aside, so a bad token halfway leaves the caller's list untouched.
    // Success replaces that list and does not append to it.
    std::vector<math::v2> read;
    const bool parsed = EachToken( text,
                                   [&]( const char* token )
                                   {
                                       math::v2 point{};
                                       if ( std::sscanf( token, "%f,%f", &point.x, &point.y ) != 2 )
                                           return false;
                                       read.push_back( point );
                                       return true;
                                   } );
    if ( !parsed )
        return false;
    points = std::move( read );
    return true;
}

bool SvgImporter::GetStringTranslate( const char* text, std::string& decoded )
{
    if ( text == nullptr )
        return false;
    const size_t length = std::strlen( text );
    std::string result;
    size_t i = 0;
    while ( i < length )
    {
        if ( text[i] == '_' )
        {
            // The length test keeps all five characters in range. "Leg_x20_A" decodes to "Leg A".
            if ( i + 4 < length && text[i + 1] == 'x' && IsHexDigit( text[i + 2] ) &&
                 IsHexDigit( text[i + 3] ) && text[i + 4] == '_' )
            {
                result.push_back( char( HexValue( text[i + 2] ) * 16 + HexValue( text[i + 3] ) ) );
                i += 5;
                continue;
            }
            size_t end = i + 1;
            while ( end < length && IsDigit( text[end] ) )
                ++end;
            // At least one digit is needed and the closing underscore must be the last character:
            // "Layer_12_" becomes "Layer", while "a_1_b" and "a__" are copied whole.
            if ( end > i + 1 && end == length - 1 && text[end] == '_' )
                break;
        }
        result.push_back( text[i] );
        ++i;
    }
    decoded = std::move( result );
    return true;
}

} // namespace lumo2d
