// Wildcard matching: single pass, no backtracking, '*' takes at least one character inside the
// pattern and anything (nothing included) at its end.

#include "terrain/PatternMatch.h"

#include <gtest/gtest.h>

namespace
{

struct MatchCase_s
{
    const char* text;
    const char* pattern;
    bool want;
};

TEST( PatternMatchTest, MatchesTheListedCases )
{
    const MatchCase_s kCases[] = {
        { "abc", "abc", true },   { "abc", "a?c", true },   { "a", "a*", true },
        { "", "*", true },        { "ab", "a*b", false },   // '*' inside the pattern needs one character
        { "axxb", "a*b", true },  { "xaab", "*ab", false }, // '*' stops at the first 'a': no backtracking
        { "abc", "", false },     { "", "", true },         { "", "?", false },
        { "Abc", "abc", false }, // case matters
        { "abcd", "abc", false }, { "abc", "abcd", false }, { "prefix_rest", "prefix_*", true },
    };
    for ( const MatchCase_s& c : kCases )
        EXPECT_EQ( tidewell::pattern_match( c.text, c.pattern ), c.want )
            << '"' << c.text << "\" \"" << c.pattern << '"';
}

} // namespace
