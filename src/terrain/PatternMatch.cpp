/*
 * Walks text and pattern forward once, then compares the two stopping places to see whether both
 * ended together.
 */
#include "terrain/PatternMatch.h"

#include <cstddef>

namespace tidewell
{

bool pattern_match( const char* text, const char* pattern )
{
    enum class Kind_e
    {
        kLiteral,
        kAny,  // '?'
        kStar, // '*'
    };
    std::size_t t = 0;         // text position
    std::size_t q = 0;         // pattern position
    std::size_t afterStar = 0; // pattern position just after the latest '*'
    Kind_e kind = Kind_e::kLiteral;
    while ( pattern[q] != '\0' )
    {
        const char ch = pattern[q];
        kind = ch == '?' ? Kind_e::kAny : ch == '*' ? Kind_e::kStar : Kind_e::kLiteral;
        if ( kind == Kind_e::kStar )
            afterStar = q + 1;
        if ( text[t] == '\0' )
            break;
        switch ( kind )
        {
        case Kind_e::kLiteral:
            if ( text[t] != ch )
                return false;
            ++q;
            break;
        case Kind_e::kAny:
            ++q;
            break;
        // Takes this character and looks one ahead: for "abbc" against "a*c" it consumes both b's,
        // then moves on at c.
        case Kind_e::kStar:
            if ( text[t + 1] == pattern[afterStar] )
                ++q;
            break;
        }
        ++t;
    }
    // Text ending at a star is compared with what follows it, so "ab" matches "ab*".
    return text[t] == pattern[kind == Kind_e::kStar ? afterStar : q];
}

} // namespace tidewell
