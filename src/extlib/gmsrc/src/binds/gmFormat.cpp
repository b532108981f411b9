// Directive rules:
//   - "%%" gives one percent sign; a lone "%" at the end is copied.
//   - A directive runs from its "%" to the next "%" or the end; one longer than 127 characters is
//     copied as text. Its output (conversion plus the text after it) is cut to 127 characters,
//     whatever its width or precision: "%200d|%d" with 1, 2 gives 127 spaces then 2.
//   - Integer letters d D i u U x X c C take the next value when it is an int, else 0; float
//     letters e E f F g G take it when it is a float, else 0.0; s S take a string's text, else "".
//     b B I, which printf does not define, print the letter itself. The value counter advances
//     whether or not the type matched.
//   - Length modifiers: h and hh on integer letters, l on integer and float letters (the value is
//     a 32-bit int or a float either way); any other modifier, a "*" width or precision, %n and
//     every letter not listed refuse the directive: its "%" is copied as text and copying goes on
//     after it, with no value used.

#include "binds/gmFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "binds/gmTextBuilder.h"
#include "gm/gmMachine.h"

namespace
{
const int DIRECTIVE_MAX_CHARS = 127;
const int FIELD_CAP = 1 << 24; // widths and precisions are read up to this and saturate there
// Precisions past these only add characters beyond the first 127 of a directive's output: an int
// has fewer digits, and a float's exact decimal expansion ends before this many digits.
const int INT_PRECISION_MAX = DIRECTIVE_MAX_CHARS + 1;
const int FLOAT_PRECISION_MAX = 160;

enum ValueKind
{
    VALUE_INT,
    VALUE_FLOAT,
    VALUE_STRING,
    VALUE_LETTER, // prints the conversion letter itself
};

struct Directive_s
{
    char m_flags[8];   // the flags that apply to the conversion, NUL-terminated
    int m_width;       // -1 when absent
    int m_precision;   // -1 when absent
    char m_narrow[3];  // "", "h" or "hh" (integer conversions only)
    char m_conversion; // the printf letter used
    char m_letter;     // the letter as written
    ValueKind m_kind;
    int m_length; // characters from the "%" through the conversion letter
};

double FloatOf( const gmVariable& value )
{
    return value.m_type == GM_FLOAT ? double( value.m_value.m_float ) : 0.0;
}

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
        allowed = ( directive.m_conversion == 'x' || directive.m_conversion == 'X' )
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
        if ( std::strchr( allowed, *flag ) != nullptr && std::strchr( directive.m_flags, *flag ) == nullptr )
        {
            directive.m_flags[count++] = *flag;
            directive.m_flags[count] = '\0';
        }
    }
}

// Parses the directive at text ("%" first); false when it must be refused.
bool ParseDirective( const char* text, const char* end, Directive_s& directive )
{
    const char* p = text + 1;
    char written[8] = {};
    int flagCount = 0;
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
        directive.m_precision = ReadField( p, end );
    }
    int narrow = 0; // count of 'h'
    bool wide = false;
    while ( p < end && *p == 'h' && narrow < 2 )
    {
        ++narrow;
        ++p;
    }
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
        directive.m_conversion = *p == 'U' ? 'u' : *p;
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
    if ( ( narrow > 0 && !integer ) || ( wide && !integer && directive.m_kind != VALUE_FLOAT ) )
    {
        return false;
    }
    std::strcpy( directive.m_narrow, narrow == 2 ? "hh" : ( narrow == 1 ? "h" : "" ) );
    if ( directive.m_conversion == 'c' || directive.m_kind == VALUE_LETTER )
    {
        directive.m_precision = -1;
    }
    FilterFlags( written, directive );
    directive.m_length = int( p + 1 - text );
    return true;
}

// Formats one value into buffer (size bytes, may be 0) from the whitelisted parts; returns the
// length printf gives for the whole output, or -1.
int Print( const Directive_s& directive, const gmVariable& value, char* buffer, size_t size )
{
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
        const char letter[2] = { directive.m_letter, '\0' };
        return std::snprintf( buffer, size, format, letter );
    }
    }
}

// Bounds a large width or precision without changing the first 127 characters of the output: the
// precision is cut where it stops mattering and the width lowered by the characters that cut
// removed, so the padding stays the same; padding past 127 characters is not seen either.
Directive_s Bounded( Directive_s directive, const gmVariable& value )
{
    int& precision = directive.m_precision;
    int removed = 0;
    if ( directive.m_kind == VALUE_INT && precision > INT_PRECISION_MAX )
    {
        removed = precision - INT_PRECISION_MAX;
        precision = INT_PRECISION_MAX;
    }
    else if ( directive.m_kind == VALUE_FLOAT && precision > FLOAT_PRECISION_MAX )
    {
        // inf and nan ignore the precision; g drops its trailing zeros unless '#' keeps them.
        bool general = directive.m_conversion == 'g' || directive.m_conversion == 'G';
        bool keepsZeros = !general || std::strchr( directive.m_flags, '#' ) != nullptr;
        removed = std::isfinite( FloatOf( value ) ) && keepsZeros ? precision - FLOAT_PRECISION_MAX : 0;
        precision = FLOAT_PRECISION_MAX;
    }
    else if ( directive.m_kind == VALUE_STRING && precision >= 0 )
    {
        precision = int( strnlen( value.GetCStringSafe(), size_t( precision ) ) );
    }
    if ( directive.m_width > DIRECTIVE_MAX_CHARS )
    {
        Directive_s bare = directive;
        bare.m_width = -1;
        int natural = Print( bare, value, nullptr, 0 );
        directive.m_width = std::min( directive.m_width - removed, natural + DIRECTIVE_MAX_CHARS );
        if ( directive.m_width <= 0 )
        {
            directive.m_width = -1;
        }
    }
    return directive;
}

// Formats one value into buffer (size bytes) by printf rules; returns the length written, cut to
// the buffer.
int FormatValue( const Directive_s& directive, const gmVariable& value, char* buffer, int size )
{
    int written = Print( Bounded( directive, value ), value, buffer, size_t( size ) );
    if ( written < 0 )
    {
        return 0;
    }
    return written < size ? written : size - 1;
}
} // namespace

int gmfFormat( gmThread* thread )
{
    const gmStringObject* formatObject = thread->ParamStringObject( 0 );
    if ( formatObject == nullptr )
    {
        return GM_OK;
    }
    const char* text = formatObject->GetString();
    const char* end = text + formatObject->GetLength();
    int valueIndex = 1;
    gmTextBuilder out;
    while ( text < end )
    {
        const char* percent = static_cast<const char*>( std::memchr( text, '%', size_t( end - text ) ) );
        if ( percent == nullptr )
        {
            out.Append( text, int( end - text ) );
            break;
        }
        out.Append( text, int( percent - text ) );
        text = percent;
        if ( text + 1 < end && text[1] == '%' )
        {
            out.Append( '%' );
            text += 2;
            continue;
        }
        const char* next = static_cast<const char*>( std::memchr( text + 1, '%', size_t( end - text - 1 ) ) );
        const char* directiveEnd = next != nullptr ? next : end;
        if ( directiveEnd - text > DIRECTIVE_MAX_CHARS )
        {
            out.Append( text, int( directiveEnd - text ) );
            text = directiveEnd;
            continue;
        }
        Directive_s directive;
        if ( !ParseDirective( text, directiveEnd, directive ) )
        {
            out.Append( '%' );
            ++text;
            continue;
        }
        // The conversion and the text after it share one 127-character output.
        char converted[DIRECTIVE_MAX_CHARS + 1];
        int length =
            FormatValue( directive, thread->Param( valueIndex++ ), converted, int( sizeof( converted ) ) );
        const char* trailing = text + directive.m_length;
        int room = DIRECTIVE_MAX_CHARS - length;
        int trailingLength = int( directiveEnd - trailing );
        out.Append( converted, length );
        out.Append( trailing, trailingLength < room ? trailingLength : room );
        text = directiveEnd;
    }
    if ( out.GetLength() > 0 )
    {
        thread->PushNewString( out.GetText(), out.GetLength() );
    }
    return GM_OK;
}
