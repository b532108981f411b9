/*
 * Turns one printf directive from script text into separately checked parts, then prints a value
 * from those parts alone. ParseDirective walks the text from the "%" in printf order (flags,
 * width, precision, length modifier, letter), and the letter fixes both the conversion and the
 * kind of argument. FilterFlags runs last, because which flags survive depends on that choice.
 * Print takes a directive that ParseDirective accepted, rebuilds a short format string from it and
 * passes an argument whose C type follows from the kind. After a refusal the directive may be only
 * partly filled, so it must not be printed.
 */
#include "script/libs/gmFormatDirective.h"

#include <cstdio>
#include <cstring>

#include "script/gmVariable.h"

namespace gmFormatDirectives
{
namespace
{
bool IsDigit( char c )
{
    return c >= '0' && c <= '9';
}

// Reads the digits of a field, saturating at FIELD_CAP.
int ReadField( const char*& p, const char* end )
{
    int value = 0;
    while ( p < end && IsDigit( *p ) )
    {
        // Checking the cap before multiplying keeps this within int: the largest value that still
        // grows is 16777215, giving at most 167772159. The return then clamps that to FIELD_CAP.
        value = value < FIELD_CAP ? value * 10 + ( *p - '0' ) : FIELD_CAP;
        ++p;
    }
    return value < FIELD_CAP ? value : FIELD_CAP;
}

// Keeps the flags that are defined for the conversion.
void FilterFlags( const char* written, Directive_s& directive )
{
    const char* allowed;
    switch ( directive.m_kind )
    {
    case VALUE_INT:
        allowed = std::strchr( "xXo", directive.m_conversion ) != nullptr
                      ? "-+ 0#"
                      : ( directive.m_conversion == 'c' ? "-" : "-+ 0" );
        break;
    case VALUE_FLOAT:
        allowed = "-+ 0#";
        break;
    default:
        allowed = "-";
        break;
    }
    int count = 0;
    for ( const char* flag = written; *flag != '\0'; ++flag )
    {
        // The second test drops repeats, so "--5d" keeps one "-". With at most five distinct
        // flags, m_flags cannot overflow. It must hold an empty string on entry.
        if ( std::strchr( allowed, *flag ) != nullptr && std::strchr( directive.m_flags, *flag ) == nullptr )
        {
            directive.m_flags[count++] = *flag;
            directive.m_flags[count] = '\0';
        }
    }
}

} // namespace

bool ParseDirective( const char* text, const char* end, Directive_s& directive, LetterSet letters )
{
    const char* p = text + 1;
    char written[8] = {};
    int flagCount = 0;
    // strchr also matches the terminating NUL of its search string, so a NUL in the text has to be
    // excluded separately.
    while ( p < end && std::strchr( "-+ #0", *p ) != nullptr && *p != '\0' )
    {
        if ( flagCount < int( sizeof( written ) ) - 1 )
        {
            written[flagCount++] = *p;
        }
        ++p;
    }
    directive.m_flags[0] = '\0';
    directive.m_width = -1;
    directive.m_precision = -1;
    if ( p < end && IsDigit( *p ) )
    {
        directive.m_width = ReadField( p, end );
    }
    if ( p < end && *p == '.' )
    {
        ++p;
        // A "." without digits reads as precision 0, as in printf, which differs from the -1 of an
        // absent precision.
        directive.m_precision = ReadField( p, end );
    }
    int narrow = 0; // count of 'h'
    bool wide = false;
    while ( p < end && *p == 'h' && narrow < 2 )
    {
        ++narrow;
        ++p;
    }
    // A second "l", or an "l" after "h", is left for the switch below, which refuses it as an
    // unknown letter.
    if ( narrow == 0 && p < end && *p == 'l' )
    {
        wide = true;
        ++p;
    }
    if ( p >= end )
    {
        return false;
    }
    directive.m_letter = *p;
    switch ( *p )
    {
    case 'd':
    case 'D':
    case 'i':
        directive.m_conversion = 'd';
        directive.m_kind = VALUE_INT;
        break;
    case 'u':
    case 'U':
    case 'x':
    case 'X':
        // The other letters pass through unchanged, since the case of x decides the case of the
        // hex digits.
        directive.m_conversion = *p == 'U' ? 'u' : *p;
        directive.m_kind = VALUE_INT;
        break;
    case 'o':
        if ( letters != LETTERS_WIDE_TEXT )
        {
            return false;
        }
        directive.m_conversion = 'o';
        directive.m_kind = VALUE_INT;
        break;
    case 'c':
    case 'C':
        directive.m_conversion = 'c';
        directive.m_kind = VALUE_INT;
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
        directive.m_conversion = *p;
        directive.m_kind = VALUE_FLOAT;
        break;
    case 's':
    case 'S':
        directive.m_conversion = 's';
        directive.m_kind = VALUE_STRING;
        break;
    case 'b':
    case 'B':
    case 'I':
        directive.m_conversion = 's';
        directive.m_kind = VALUE_LETTER;
        break;
    default:
        return false;
    }
    bool integer = directive.m_kind == VALUE_INT && directive.m_conversion != 'c';
    bool wideString = letters == LETTERS_WIDE_TEXT && directive.m_kind == VALUE_STRING;
    if ( ( narrow > 0 && !integer ) ||
         ( wide && !integer && directive.m_kind != VALUE_FLOAT && !wideString ) )
    {
        return false;
    }
    // An accepted "l" is not stored: Print passes a plain int, double or char string, so "%ld" is
    // printed as "%d".
    std::strcpy( directive.m_narrow, narrow == 2 ? "hh" : ( narrow == 1 ? "h" : "" ) );
    if ( directive.m_conversion == 'c' || directive.m_kind == VALUE_LETTER )
    {
        // Precision has no defined meaning for c, and on a letter directive, printed through %s,
        // ".0" would suppress the letter.
        directive.m_precision = -1;
    }
    FilterFlags( written, directive );
    directive.m_length = int( p + 1 - text );
    return true;
}

double FloatOf( const gmVariable& value )
{
    return value.m_type == GM_FLOAT ? double( value.m_value.m_float ) : 0.0;
}

int Print( const Directive_s& directive, const gmVariable& value, char* buffer, size_t size )
{
    // The longest result fits: "%", 5 flags, 8 width digits, ".", 8 precision digits, "hh", the
    // letter and the NUL make 27 bytes.
    char format[32];
    int length = std::snprintf( format, sizeof( format ), "%%%s", directive.m_flags );
    if ( directive.m_width >= 0 )
    {
        length +=
            std::snprintf( format + length, sizeof( format ) - size_t( length ), "%d", directive.m_width );
    }
    if ( directive.m_precision >= 0 )
    {
        length += std::snprintf( format + length, sizeof( format ) - size_t( length ), ".%d",
                                 directive.m_precision );
    }
    std::snprintf( format + length, sizeof( format ) - size_t( length ), "%s%c", directive.m_narrow,
                   directive.m_conversion );

    switch ( directive.m_kind )
    {
    case VALUE_INT:
        return std::snprintf( buffer, size, format, value.m_type == GM_INT ? value.m_value.m_int : 0 );
    case VALUE_FLOAT:
        return std::snprintf( buffer, size, format, FloatOf( value ) );
    case VALUE_STRING:
        return std::snprintf( buffer, size, format, value.GetCStringSafe() );
    default:
    {
        // The written letter becomes a one-character string so that width and "-" still apply:
        // "%3b" gives two spaces and "b".
        const char letter[2] = { directive.m_letter, '\0' };
        return std::snprintf( buffer, size, format, letter );
    }
    }
}
} // namespace gmFormatDirectives
