#pragma once
// The bytes of a UTF-16 table file made from text, in either byte order, with or without a mark.

#include <string>

enum Utf16Order
{
    UTF16_LITTLE,
    UTF16_BIG,
    UTF16_LITTLE_NO_MARK,
};

inline std::string Utf16Bytes( const std::u16string& text, Utf16Order order = UTF16_LITTLE )
{
    std::string bytes;
    if ( order == UTF16_LITTLE )
        bytes = "\xFF\xFE";
    else if ( order == UTF16_BIG )
        bytes = "\xFE\xFF";
    for ( const char16_t unit : text )
    {
        const char low = char( unit & 0xFF );
        const char high = char( unit >> 8 );
        bytes += order == UTF16_BIG ? std::string{ high, low } : std::string{ low, high };
    }
    return bytes;
}
