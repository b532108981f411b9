// UTF-8 widening and narrowing: well-formed sequences of every length, stray bytes kept as their
// signed value, and codes UTF-8 cannot carry.

#include "script/text/WideText.h"

#include <gtest/gtest.h>

#include <string>

using lumo2d::Narrow;
using lumo2d::Widen;

TEST( WideText, WidensUtf8AndKeepsStrayBytesAsSignedValues )
{
    struct Case
    {
        std::string narrow;
        std::wstring wide;
    };
    const Case cases[] = {
        { "", L"" },
        { "abc", L"abc" },
        { std::string( "a\0b", 3 ), std::wstring( L"a\0b", 3 ) },
        { "\xC3\xA9", { wchar_t( 0xE9 ) } },
        { "\xE2\x82\xAC", { wchar_t( 0x20AC ) } },
        { "\xF0\x9F\x98\x80", { wchar_t( 0x1F600 ) } },
        { "\xF4\x8F\xBF\xBF", { wchar_t( 0x10FFFF ) } },
        // A lone Latin-1 byte, a stray continuation byte, a cut sequence.
        { "caf\xE9", { L'c', L'a', L'f', wchar_t( -23 ) } },
        { "\x80x", { wchar_t( -128 ), L'x' } },
        { "\xE2\x82", { wchar_t( -30 ), wchar_t( -126 ) } },
        // Overlong forms, an encoded surrogate and a code past U+10FFFF are not decoded.
        { "\xC0\xAF", { wchar_t( -64 ), wchar_t( -81 ) } },
        { "\xE0\x80\xAF", { wchar_t( -32 ), wchar_t( -128 ), wchar_t( -81 ) } },
        { "\xED\xA0\x80", { wchar_t( -19 ), wchar_t( -96 ), wchar_t( -128 ) } },
        { "\xF4\x90\x80\x80", { wchar_t( -12 ), wchar_t( -112 ), wchar_t( -128 ), wchar_t( -128 ) } },
        { "\xFF", { wchar_t( -1 ) } },
    };
    for ( const Case& c : cases )
    {
        EXPECT_EQ( Widen( c.narrow ), c.wide ) << c.narrow;
        EXPECT_EQ( Narrow( c.wide ), c.narrow ) << c.narrow;
    }
}

TEST( WideText, NarrowsCodesUtf8CannotCarryAsReplacementCharacter )
{
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ( Narrow( std::wstring{ wchar_t( 0xD800 ) } ), replacement );
    EXPECT_EQ( Narrow( std::wstring{ wchar_t( 0xDFFF ), L'z' } ), replacement + "z" );
    EXPECT_EQ( Narrow( std::wstring{ wchar_t( 0x110000 ) } ), replacement );
    EXPECT_EQ( Narrow( std::wstring{ wchar_t( -129 ) } ), replacement );
    EXPECT_EQ( Narrow( std::wstring{ wchar_t( 0x7F ), wchar_t( 0x80 ), wchar_t( 0x7FF ), wchar_t( 0x800 ),
                                     wchar_t( 0xFFFF ), wchar_t( 0x10000 ) } ),
               "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80" );
}
