/*
 * Checks the escaping of text into backslash codes, the way back, and the UTF-8 conversion of
 * single 16-bit codes. Two helpers wrap the escape calls and test the returned counts each time,
 * so the tables list little more than input and result. The counts differ: EscapeString returns
 * the length of the whole output string without the terminator, UnescapeString the bytes written
 * with it.
 */
#include "core/common/StringEscape.h"
#include "core/common/String.h"
#include "core/common/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace kel;

namespace
{
std::string Escape( const std::string& bytes, bool utf8 )
{
    // Starting from "<" shows that the function appends and that its result counts the text
    // already there. The mark is cut off again before returning.
    String_c out( "<" );
    s32 length = EscapeString( out, bytes.data(), bytes.data() + bytes.size(), utf8 );
    EXPECT_EQ( length, out.length() );
    return std::string( out.c_str() + 1, size_t( out.length() - 1 ) );
}

// The bytes before the terminator and the returned count, which includes it.
std::pair<std::string, s32> Unescape( const std::string& text, bool utf8, s32 size = 64 )
{
    // The '#' filling makes sure that a zero found at the end was written by the call.
    std::string out( size_t( size ), '#' );
    s32 written = UnescapeString( out.data(), size, text.data(), text.data() + text.size(), utf8 );
    EXPECT_GE( written, 1 );
    EXPECT_LE( written, size );
    EXPECT_EQ( out[size_t( written - 1 )], 0 );
    return { out.substr( 0, size_t( written - 1 ) ), written };
}
} // namespace

TEST( StringEscape, EscapeTable )
{
    struct Case_s
    {
        std::string bytes;
        bool utf8;
        const char* want;
    };
    // Control characters without a short code become four hexadecimal digits. The byte E9 is -23
    // as a signed char, which is FFE9 in 16 bits; read as UTF-8, C3 A9 gives 3 * 64 + 0x29 = 0xE9.
    // Texts holding a zero byte need an explicit length.
    const Case_s cases[] = {
        { std::string( "\t\x01", 2 ), false, "\\t\\u0001" },
        { std::string( "\0\b\n\f\r", 5 ), false, "\\0\\b\\n\\f\\r" },
        { "say \"hi\" \\o/", false, "say \\\"hi\\\" \\\\o/" },
        { "\x7f~ ", false, "\x7f~ " },
        { "\xe9", false, "\\uffe9" },          // sign-extended without the flag
        { "\xc3\xa9", true, "\\u00e9" },       // one two-byte character
        { "\xe2\x82\xac!", true, "\\u20ac!" }, // one three-byte character
        { "\x1f", true, "\\u001f" },
        { "\xe2\x82", true, "\\u0000" }, // cut short: decodes to 0 and stops at the end
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.want );
        EXPECT_EQ( Escape( c.bytes, c.utf8 ), c.want );
    }

    // A null end means that the text runs to its terminator. The result 5 is the "x" and the four
    // characters of a\tb.
    String_c nullEnd( "x" );
    EXPECT_EQ( EscapeString( nullEnd, "a\tb", nullptr, false ), 5 );
    EXPECT_STREQ( nullEnd.c_str(), "xa\\tb" );
    // The source lies in the string being written. Its 47 characters grow by 48, so the buffer
    // moves while it is still being read.
    String_c own( "tab\there and a long tail to move it to the heap" );
    EscapeString( own, own.c_str(), own.End(), false );
    EXPECT_STREQ( own.c_str(), "tab\there and a long tail to move it to the heap"
                               "tab\\there and a long tail to move it to the heap" );
}

TEST( StringEscape, UnescapeTable )
{
    struct Case_s
    {
        std::string text;
        bool utf8;
        std::string want;
        s32 written;
    };
    // The last column includes the terminator: E9 becomes two bytes and 3 in UTF-8, one byte and 2
    // without. An unknown code such as \q loses its backslash and keeps the letter.
    const Case_s cases[] = {
        { "\\u00e9", true, "\xc3\xa9", 3 },
        { "\\u00e9", false, "\xe9", 2 },
        { "\\u20AC", true, "\xe2\x82\xac", 4 }, // upper-case digits
        { "ab\\u12", false, "ab", 3 },          // too few digits: decoding ends
        { "ab\\u12g4cd", false, "ab", 3 },      // not hexadecimal: decoding ends
        { "ab\\", false, "ab", 3 },             // lone final backslash
        { "\\t\\b\\f\\n\\r\\\"\\\\\\q", false, "\t\b\f\n\r\"\\q", 9 },
        { "a\\0b", false, std::string( "a\0b", 3 ), 4 },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.text );
        auto [bytes, written] = Unescape( c.text, c.utf8 );
        EXPECT_EQ( std::string( bytes.data(), size_t( written - 1 ) ), c.want );
        EXPECT_EQ( written, c.written );
    }
    char out[8];
    EXPECT_EQ( UnescapeString( out, sizeof( out ), "x\\ny", nullptr, false ), 4 );
    EXPECT_STREQ( out, "x\ny" );
    // Called directly, as the helper insists on at least one byte written; a size of 0 leaves no
    // room even for the terminator.
    EXPECT_EQ( UnescapeString( out, 0, "abc", nullptr, false ), 0 );
}

// The output buffer is never overrun, even when a "\u" code needs more bytes than remain:
// the code is dropped and the text ends there.
TEST( StringEscape, UnescapeStaysInsideItsBuffer )
{
    struct Case_s
    {
        const char* text;
        s32 size;
        const char* want;
    };
    // The size includes the terminator. With 3 bytes, "a" leaves two, one of them reserved, so the
    // two bytes of E9 do not fit; with 4 they do.
    const Case_s cases[] = {
        { "abcdef", 4, "abc" },
        { "\\u20ac", 3, "" }, // three bytes do not fit before the terminator
        { "\\u20ac", 4, "\xe2\x82\xac" },
        { "a\\u00e9", 3, "a" }, // two bytes do not fit
        { "a\\u00e9", 4, "a\xc3\xa9" },
        { "\\n", 1, "" },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.text );
        EXPECT_STREQ( Unescape( c.text, true, c.size ).first.c_str(), c.want );
    }
}

TEST( StringEscape, EscapeThenUnescapeRoundTrips )
{
    // The explicit length of 10 keeps the part behind the zero byte.
    const std::string texts[] = { "plain", "tab\tquote\"slash\\", "caf\xc3\xa9 \xe2\x82\xac 5",
                                  std::string( "nul\0inside", 10 ) };
    for ( const std::string& text : texts )
    {
        SCOPED_TRACE( text );
        auto [bytes, written] = Unescape( Escape( text, true ), true, 128 );
        EXPECT_EQ( std::string( bytes.data(), size_t( written - 1 ) ), text );
    }
}

TEST( Utf8, DecodeTable )
{
    struct Case_s
    {
        std::string bytes;
        u16 code;
        size_t consumed;
    };
    // The lead byte alone decides the length. E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. F0 9F
    // 98 is read the same way as 0 + 0x7C0 + 0x18 = 0x7D8, and the fourth byte stays unread.
    const Case_s cases[] = {
        { "A", 0x41, 1 },
        { "\xc3\xa9", 0xE9, 2 },
        { "\xdf\xbf", 0x7FF, 2 },
        { "\xe2\x82\xac", 0x20AC, 3 },
        { "\xef\xbf\xbf", 0xFFFF, 3 },
        { "\x80\x80", 0x0, 2 },           // a stray continuation byte leads two bytes
        { "\xf0\x9f\x98\x80", 0x7D8, 3 }, // four-byte sequences read as three
        { "\xc3", 0, 1 },                 // cut short: the pointer goes to the end
        { "\xe2\x82", 0, 2 },
        { "", 0, 0 },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.code );
        const char* text = c.bytes.data();
        // The decoder moves the pointer it is given, so the distance from the start tells how much
        // it consumed.
        EXPECT_EQ( CharMultiByteToWChar( text, c.bytes.data() + c.bytes.size() ), c.code );
        EXPECT_EQ( size_t( text - c.bytes.data() ), c.consumed );
    }
}

TEST( Utf8, EveryCodeRoundTrips )
{
    // The counter is wider than the code: a 16-bit one would wrap at 0xFFFF and the loop would
    // never end.
    for ( u32 code = 0; code <= 0xFFFF; ++code )
    {
        char buffer[3];
        char* out = buffer;
        CharWCharToMultiByte( u16( code ), out, buffer + 3 );
        size_t size = size_t( out - buffer );
        // The length changes at 0x80 and 0x800. ASSERT stops at the first bad code instead of
        // reporting thousands.
        ASSERT_EQ( size, code < 0x80 ? 1u : code < 0x800 ? 2u : 3u ) << code;
        const char* in = buffer;
        ASSERT_EQ( CharMultiByteToWChar( in, out ), code );
        ASSERT_EQ( in, out );
    }
}

TEST( Utf8, EncodeWithoutRoom )
{
    struct Case_s
    {
        u16 code;
        s32 room;
        s32 written; // bytes of the code written; -1 when a terminator was written instead
    };
    const Case_s cases[] = {
        { 0x41, 1, 1 }, { 0xE9, 1, -1 }, { 0xE9, 2, 2 }, { 0x20AC, 2, -1 }, { 0x20AC, 3, 3 }, { 0x41, 0, 0 },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.code );
        // One byte more than the largest room, so that the byte just past the room exists and can
        // be checked for its '#'.
        char buffer[4] = { '#', '#', '#', '#' };
        char* out = buffer;
        CharWCharToMultiByte( c.code, out, buffer + c.room );
        if ( c.written < 0 )
        {
            // A code that does not fit leaves a terminator at the start and moves the pointer to
            // the end of the room, so nothing can follow it.
            EXPECT_EQ( buffer[0], 0 );
            EXPECT_EQ( out, buffer + c.room );
        }
        else
        {
            EXPECT_EQ( out, buffer + c.written );
        }
        EXPECT_EQ( buffer[c.room], '#' );
    }
}
