#include "script/text/WStringFormat.h"

#include "script/support/ScriptArgs.h"
#include "script/text/WStringBinding.h"
#include "script/text/WideText.h"

#include "script/libs/gmFormatDirective.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>

using namespace gmFormatDirectives;

namespace
{
const size_t RESULT_MAX_CHARS = 1023;
const int FIELD_MAX = 1023;
// Longer directives are refused: a sensible one is at most "%", five flags, two fields of four
// digits, a point, "hh" and a letter.
const size_t DIRECTIVE_MAX_CHARS = 24;
// Room for a number printed under FIELD_MAX: a width of 1023, or an int precision of 1023 with a
// sign and "0x", or a float of up to 39 integer digits with a precision of 1023.
const size_t NUMBER_BUFFER = 1200;

enum ValueType
{
    TYPE_INT,
    TYPE_FLOAT,
    TYPE_WSTRING,
    TYPE_OTHER,
};

ValueType TypeOf( const gmVariable& value )
{
    if ( value.m_type == GM_INT )
        return TYPE_INT;
    if ( value.m_type == GM_FLOAT )
        return TYPE_FLOAT;
    if ( value.GetUserSafe( StrongWrapper<GM_WString>::s_type_id ) != nullptr )
        return TYPE_WSTRING;
    return TYPE_OTHER;
}

// The directive at text[at] ('%'), parsed from its ASCII characters (no letter of a directive is
// outside ASCII); false when it is refused, as are the letters b, B and I, which format no value.
bool ParseWide( const std::wstring& text, size_t at, Directive_s& directive )
{
    char narrow[DIRECTIVE_MAX_CHARS];
    size_t length = 0;
    while ( length < DIRECTIVE_MAX_CHARS && at + length < text.size() && text[at + length] > 0 &&
            text[at + length] < 0x80 )
    {
        narrow[length] = char( text[at + length] );
        ++length;
    }
    return ParseDirective( narrow, narrow + length, directive, LETTERS_WIDE_TEXT ) &&
           directive.m_kind != VALUE_LETTER;
}

// Whether the I at text[at] is a length modifier ("%Id", "%I32d", "%I64d"): a letter follows it,
// after 32 or 64.
bool IsLengthI( const std::wstring& text, size_t at )
{
    size_t next = at + 1;
    if ( text.compare( next, 2, L"32" ) == 0 || text.compare( next, 2, L"64" ) == 0 )
        next += 2;
    return next < text.size() && std::iswalpha( text[next] );
}

// The directive at text[at] as written, for a message when it is refused: through its
// conversion letter, the first letter that is no length modifier, or DIRECTIVE_MAX_CHARS long.
std::wstring Written( const std::wstring& text, size_t at )
{
    size_t end = at + 1;
    while ( end < text.size() && end - at < DIRECTIVE_MAX_CHARS )
    {
        const wchar_t c = text[end++];
        const bool modifier =
            std::wcschr( L"hlLqjzt", c ) != nullptr || ( c == L'I' && IsLengthI( text, end - 1 ) );
        if ( std::iswalpha( c ) && !modifier )
            break;
    }
    return text.substr( at, end - at );
}

bool Suits( const Directive_s& directive, ValueType type )
{
    switch ( directive.m_kind )
    {
    case VALUE_INT:
        return type == TYPE_INT;
    case VALUE_FLOAT:
        return type == TYPE_FLOAT;
    case VALUE_STRING:
        return type == TYPE_WSTRING;
    default:
        return false;
    }
}

// Text padded with blanks to the directive's width, on the right under the '-' flag.
std::wstring Padded( std::wstring text, const Directive_s& directive )
{
    if ( directive.m_width > int( text.size() ) )
    {
        const bool left = std::strchr( directive.m_flags, '-' ) != nullptr;
        text.insert( left ? text.size() : 0, size_t( directive.m_width ) - text.size(), L' ' );
    }
    return text;
}

std::wstring Converted( const Directive_s& directive, const gmVariable& value )
{
    if ( directive.m_kind == VALUE_STRING )
    {
        const std::wstring& text =
            static_cast<const GM_WString*>( value.GetUserSafe( StrongWrapper<GM_WString>::s_type_id ) )->str;
        const size_t count = directive.m_precision >= 0
                                 ? std::min( text.size(), size_t( directive.m_precision ) )
                                 : text.size();
        return Padded( text.substr( 0, count ), directive );
    }
    if ( directive.m_conversion == 'c' )
        return Padded( std::wstring( 1, wchar_t( value.m_value.m_int ) ), directive );
    char number[NUMBER_BUFFER];
    const int length = Print( directive, value, number, sizeof( number ) );
    return lumo2d::Widen(
        std::string_view( number, size_t( std::clamp( length, 0, int( sizeof( number ) ) - 1 ) ) ) );
}
} // namespace

int gmfWString_SPrintf( gmThread* thread )
{
    SCRIPT_ARGS;
    const GM_WString* format = args.object<GM_WString>( 0, "format_string", "GM_WString" );
    if ( format == nullptr )
        return GM_EXCEPTION;
    const std::wstring& text = format->str;
    if ( std::count( text.begin(), text.end(), L'%' ) != 1 )
    {
        thread->Push( thread->Param( 0 ) );
        return GM_OK;
    }
    const gmVariable& value = thread->Param( 1 );
    const ValueType type = TypeOf( value );
    if ( type == TYPE_OTHER )
    {
        LogCallError( thread, "Expecting param %d (%s) as int, float or GM_WString", 1, "value" );
        return GM_EXCEPTION;
    }
    const size_t at = text.find( L'%' );
    Directive_s directive;
    if ( !ParseWide( text, at, directive ) )
    {
        LogCallError( thread, "the conversion \"%s\" of param 0 (format_string) is not supported",
                      lumo2d::Narrow( Written( text, at ) ).c_str() );
        return GM_EXCEPTION;
    }
    const std::string shown = lumo2d::Narrow( text.substr( at, size_t( directive.m_length ) ) );
    if ( directive.m_width > FIELD_MAX || directive.m_precision > FIELD_MAX )
    {
        LogCallError( thread,
                      "the conversion \"%s\" of param 0 (format_string) has a %s above the limit of %d",
                      shown.c_str(), directive.m_width > FIELD_MAX ? "width" : "precision", FIELD_MAX );
        return GM_EXCEPTION;
    }
    if ( !Suits( directive, type ) )
    {
        LogCallError( thread,
                      "the conversion \"%s\" of param 0 (format_string) cannot format param 1 (value)",
                      shown.c_str() );
        return GM_EXCEPTION;
    }
    std::wstring result = text.substr( 0, at ) + Converted( directive, value ) +
                          text.substr( at + size_t( directive.m_length ) );
    if ( result.size() > RESULT_MAX_CHARS )
    {
        LogCallError(
            thread,
            "param 0 (format_string) with param 1 (value) would make %zu characters, above the limit "
            "of %zu",
            result.size(), RESULT_MAX_CHARS );
        return GM_EXCEPTION;
    }
    thread->Push( gmVar_wstring( thread->GetMachine(), std::move( result ) ) );
    return GM_OK;
}
