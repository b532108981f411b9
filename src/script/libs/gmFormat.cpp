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

#include "script/libs/gmFormat.h"
#include "script/libs/gmFormatDirective.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "script/gmMachine.h"
#include "script/libs/gmTextBuilder.h"

using namespace gmFormatDirectives;

namespace
{
const int DIRECTIVE_MAX_CHARS = 127;
// Precisions past these only add characters beyond the first 127 of a directive's output: an int
// has fewer digits, and a float's exact decimal expansion ends before this many digits.
const int INT_PRECISION_MAX = DIRECTIVE_MAX_CHARS + 1;
const int FLOAT_PRECISION_MAX = 160;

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
