/*
 * Converts between UTF-8 and 32-bit character codes so that even malformed bytes survive the round
 * trip. Widen stores a byte that DecodeSequence refuses as a code from -128 to -1, and Narrow
 * turns that range back into bytes before encoding the rest, so the range must stay the same in
 * both.
 */
#include "script/text/WideText.h"

#include <cstdint>

namespace lumo2d
{
namespace
{
bool IsContinuation( unsigned char byte )
{
    return ( byte & 0xC0 ) == 0x80;
}

// The code of the well-formed sequence at text[at], and its length in length; false when the
// byte there starts none.
bool DecodeSequence( std::string_view text, size_t at, char32_t& code, size_t& length )
{
    const unsigned char lead = static_cast<unsigned char>( text[at] );
    // Second-byte range of each lead, which rules out overlong forms, surrogates and codes past
    // U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII codes, so they fall through to the
    // refusal, as stray continuation bytes do.
    if ( lead >= 0xC2 && lead <= 0xDF )
    {
        length = 2;
        code = lead & 0x1F;
    }
    else if ( lead >= 0xE0 && lead <= 0xEF )
    {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        // ED A0 would begin U+D800, the first surrogate, so the second byte stops at 9F.
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if ( lead >= 0xF0 && lead <= 0xF4 )
    {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
    {
        return false;
    }
    // Precedes every read past the lead byte, so a sequence cut off by the end of the text is
    // refused, not read beyond it.
    if ( text.size() - at < length )
        return false;
    const unsigned char second = static_cast<unsigned char>( text[at + 1] );
    if ( second < low || second > high )
        return false;
    for ( size_t i = 1; i < length; ++i )
    {
        const unsigned char byte = static_cast<unsigned char>( text[at + i] );
        if ( !IsContinuation( byte ) )
            return false;
        // Each continuation byte adds six bits: for E2 82 AC the code goes from 2 to 0x82 to
        // 0x20AC, the euro sign.
        code = ( code << 6 ) | ( byte & 0x3F );
    }
    return true;
}
} // namespace

std::wstring Widen( std::string_view text )
{
    std::wstring wide;
    wide.reserve( text.size() );
    for ( size_t at = 0; at < text.size(); )
    {
        const unsigned char byte = static_cast<unsigned char>( text[at] );
        char32_t code = 0;
        size_t length = 1;
        if ( byte < 0x80 )
            wide.push_back( wchar_t( byte ) );
        else if ( DecodeSequence( text, at, code, length ) )
            wide.push_back( wchar_t( code ) );
        else
        {
            wide.push_back( wchar_t( static_cast<signed char>( byte ) ) );
            // DecodeSequence may have set length before refusing; without this reset the bytes
            // after the bad one would be skipped.
            length = 1;
        }
        at += length;
    }
    return wide;
}

std::string Narrow( std::wstring_view text )
{
    std::string narrow;
    narrow.reserve( text.size() );
    for ( const wchar_t character : text )
    {
        // Must come before the unsigned cast, which would put these codes above 0x10FFFF and turn
        // them into U+FFFD. Here -23 gives back the byte E9.
        if ( character >= -128 && character < 0 )
        {
            narrow.push_back( char( static_cast<unsigned char>( character ) ) );
            continue;
        }
        uint32_t code = uint32_t( character );
        if ( code > 0x10FFFF || ( code >= 0xD800 && code <= 0xDFFF ) )
            code = 0xFFFD;
        if ( code < 0x80 )
        {
            narrow.push_back( char( code ) );
        }
        else if ( code < 0x800 )
        {
            // 0xE9 becomes C3 A9: the upper bits, 3, go into the lead and the low six, 0x29, into
            // the continuation byte.
            narrow.push_back( char( 0xC0 | ( code >> 6 ) ) );
            narrow.push_back( char( 0x80 | ( code & 0x3F ) ) );
        }
        else if ( code < 0x10000 )
        {
            narrow.push_back( char( 0xE0 | ( code >> 12 ) ) );
            narrow.push_back( char( 0x80 | ( ( code >> 6 ) & 0x3F ) ) );
            narrow.push_back( char( 0x80 | ( code & 0x3F ) ) );
        }
        else
        {
            narrow.push_back( char( 0xF0 | ( code >> 18 ) ) );
            narrow.push_back( char( 0x80 | ( ( code >> 12 ) & 0x3F ) ) );
            narrow.push_back( char( 0x80 | ( ( code >> 6 ) & 0x3F ) ) );
            narrow.push_back( char( 0x80 | ( code & 0x3F ) ) );
        }
    }
    return narrow;
}
} // namespace lumo2d
