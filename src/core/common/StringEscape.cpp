/*
 * Turns raw bytes into backslash escapes appended to a string, and decodes such text into a
 * caller's fixed buffer. Encoding tries a letter escape first, then copies printable bytes, and
 * spells the rest as a four-digit code. Decoding mirrors this through the inverse letter table and
 * the hexadecimal parser. The two letter tables must stay in step, or text no longer survives a
 * round trip.
 */
#include "core/common/StringEscape.h"

#include "core/common/String.h"
#include "core/common/Utf8.h"

#include <cstdint>
#include <cstring>

namespace kel
{

namespace
{
// The letter that follows the backslash for bytes with a short escape, else 0.
char ShortEscape( u8 byte )
{
    // Byte 0 yields the character '0', which is not zero, so callers can still test the result for
    // "no short escape".
    switch ( byte )
    {
    case 0:
        return '0';
    case 8:
        return 'b';
    case 9:
        return 't';
    case 10:
        return 'n';
    case 12:
        return 'f';
    case 13:
        return 'r';
    case '"':
        return '"';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

// The byte an escape letter stands for; other letters stand for themselves.
char UnescapedByte( char letter )
{
    switch ( letter )
    {
    case '0':
        return 0;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    // The quote and the backslash are decoded here, as is an unknown letter: "\q" gives "q".
    default:
        return letter;
    }
}

int HexDigitValue( char c )
{
    if ( c >= '0' && c <= '9' )
        return c - '0';
    if ( c >= 'a' && c <= 'f' )
        return c - 'a' + 10;
    if ( c >= 'A' && c <= 'F' )
        return c - 'A' + 10;
    return -1;
}

// The code spelt by four hexadecimal digits, or -1.
s32 ParseCode( const char* digits )
{
    s32 code = 0;
    for ( int i = 0; i < 4; ++i )
    {
        int value = HexDigitValue( digits[i] );
        if ( value < 0 )
            return -1;
        code = code * 16 + value;
    }
    return code;
}
} // namespace

s32 EscapeString( String_c& out, const char* begin, const char* end, bool utf8 )
{
    if ( !end )
        end = begin + std::strlen( begin );
    // Appending may move or overwrite out's buffer, so a source inside it is copied first. The
    // addresses are compared as integers because ordering unrelated pointers is unspecified in
    // C++. The upper bound is inclusive to cover the terminator.
    uintptr_t first = uintptr_t( out.Begin() );
    if ( uintptr_t( begin ) >= first && uintptr_t( begin ) <= first + uintptr_t( out.length() ) )
    {
        String_c aside;
        aside.assign( begin, s32( end - begin ) );
        return EscapeString( out, aside.Begin(), aside.End(), utf8 );
    }

    static const char kHexDigits[] = "0123456789abcdef";
    // Only a starting size: escapes are longer than one character, and append grows the buffer
    // further.
    out.reserve( out.length() + s32( end - begin ) );
    for ( const char* text = begin; text < end; )
    {
        u8 byte = u8( *text );
        if ( char letter = ShortEscape( byte ) )
        {
            const char escape[3] = { '\\', letter, 0 };
            out.append( escape );
            ++text;
        }
        else if ( byte >= 0x20 && byte <= 0x7F )
        {
            out.append( 1, char( byte ) );
            ++text;
        }
        else
        {
            u16 code;
            if ( utf8 )
                code = CharMultiByteToWChar( text, end );
            else
                code = u16( s16( s8( *text++ ) ) );
            const char escape[7] = { '\\',
                                     'u',
                                     kHexDigits[code >> 12],
                                     kHexDigits[( code >> 8 ) & 15],
                                     kHexDigits[( code >> 4 ) & 15],
                                     kHexDigits[code & 15],
                                     0 };
            out.append( escape );
        }
    }
    return out.length();
}

s32 UnescapeString( char* out, s32 size, const char* begin, const char* end, bool utf8 )
{
    // Without room for even a terminator, out is left untouched.
    if ( size <= 0 )
        return 0;
    if ( !end )
        end = begin + std::strlen( begin );
    // The last byte of the buffer is kept for the terminator, also when a "\u" code is
    // written as several bytes.
    char* last = out + size - 1;
    char* cursor = out;
    const char* text = begin;
    while ( cursor < last && text < end )
    {
        char c = *text++;
        if ( c != '\\' )
        {
            *cursor++ = c;
            continue;
        }
        if ( text == end )
            break;
        char letter = *text++;
        if ( letter != 'u' )
        {
            *cursor++ = UnescapedByte( letter );
            continue;
        }
        s32 code = end - text >= 4 ? ParseCode( text ) : -1;
        if ( code < 0 )
            break;
        text += 4;
        if ( utf8 )
            CharWCharToMultiByte( u16( code ), cursor, last );
        else
            *cursor++ = char( code & 0xFF );
    }
    *cursor = 0;
    return s32( cursor - out ) + 1;
}

} // namespace kel
