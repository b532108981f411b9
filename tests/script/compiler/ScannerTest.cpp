// Token rules: longest match, rule priority, debug lines and blocks, line counting.

#include <string>

#include <gtest/gtest.h>

#include "script/gmScanner.h"

namespace
{

// Tokens of a text as "NAME" or "NAME:text" for tokens with a text of their own, space separated.
std::string Scan( const char* a_text, int a_level = 1 )
{
    // The debug level is a global of the scanner, so the old value is kept here and put back
    // before returning; otherwise one case's level would carry over into later scans.
    int saved = gmGetDebugCommentLevel();
    gmSetDebugCommentLevel( a_level );
    // The line counter is global too, and is set back to 1 before each text instead of running on
    // from the last one.
    gmlineno = 1;
    gmScanBuffer* buffer = gm_scan_string( a_text );
    std::string out;
    // TOKEN_END stops the loop before it is printed, so a text that yields no tokens gives an
    // empty string.
    for ( int token = gmlex(); token != TOKEN_END; token = gmlex() )
    {
        if ( !out.empty() )
        {
            out += ' ';
        }
        out += gmTokenName( token );
        // The range test relies on the constant tokens being numbered in one run from CONSTANT_HEX
        // to CONSTANT_STRING. Keywords and symbols print by name alone, which is why "and" and
        // "&&" both appear as KEYWORD_AND.
        if ( token == IDENTIFIER || ( token >= CONSTANT_HEX && token <= CONSTANT_STRING ) ||
             token == TOKEN_ERROR )
        {
            // The text is copied out by its length before the next gmlex() call moves on to
            // another token.
            out += ':' + std::string( gmtext, size_t( gmleng ) );
        }
    }
    gm_delete_buffer( buffer );
    gmSetDebugCommentLevel( saved );
    return out;
}

struct Case_s
{
    const char* text;
    const char* tokens;
};

TEST( gmScanner, TokenTable )
{
    // Where a longer form fails, the scanner falls back to the longest piece that does match. "0x"
    // has no hex digit, so it splits into the int 0 and the identifier x; "1f" has neither point
    // nor exponent, so it is the int 1 and f. In "```" the first two quotes make an empty raw
    // string and the third is left over as an error. An unterminated comment swallows the rest
    // without an error token.
    const Case_s cases[] = {
        { "local global member and or if else while for foreach in within dowhile break continue",
          "KEYWORD_LOCAL KEYWORD_GLOBAL KEYWORD_MEMBER KEYWORD_AND KEYWORD_OR KEYWORD_IF KEYWORD_ELSE "
          "KEYWORD_WHILE KEYWORD_FOR KEYWORD_FOREACH KEYWORD_IN KEYWORD_WITHIN KEYWORD_DOWHILE KEYWORD_BREAK "
          "KEYWORD_CONTINUE" },
        { "null return function table this true false fork cleanup as && ||",
          "KEYWORD_NULL KEYWORD_RETURN KEYWORD_FUNCTION KEYWORD_TABLE KEYWORD_THIS KEYWORD_TRUE "
          "KEYWORD_FALSE "
          "KEYWORD_FORK KEYWORD_CLEANUP KEYWORD_AS KEYWORD_AND KEYWORD_OR" },
        // Capitals and trailing identifier characters make identifiers.
        { "If locals _x9 as_", "IDENTIFIER:If IDENTIFIER:locals IDENTIFIER:_x9 IDENTIFIER:as_" },
        { ">>= <<= += -= *= /= %= &= |= ^= ?=",
          "SYMBOL_ASGN_BSR SYMBOL_ASGN_BSL SYMBOL_ASGN_ADD SYMBOL_ASGN_MINUS SYMBOL_ASGN_TIMES "
          "SYMBOL_ASGN_DIVIDE SYMBOL_ASGN_REM SYMBOL_ASGN_BAND SYMBOL_ASGN_BOR SYMBOL_ASGN_BXOR "
          "SYMBOL_ASGN_IFNULL" },
        { ">> << <= >= == != !!",
          "SYMBOL_RIGHT_SHIFT SYMBOL_LEFT_SHIFT SYMBOL_LTE SYMBOL_GTE SYMBOL_EQ SYMBOL_NEQ "
          "SYMBOL_ISNULL" },
        { "?;{},=()[].!-+*/%<>&|^~:",
          "'?' ';' '{' '}' ',' '=' '(' ')' '[' ']' '.' '!' '-' '+' '*' '/' '%' '<' "
          "'>' '&' '|' '^' '~' ':'" },
        // Longest match among operators.
        { "!!! !!= <<<", "SYMBOL_ISNULL '!' SYMBOL_ISNULL '=' SYMBOL_LEFT_SHIFT '<'" },
        { "0x1F 0XaB 0b101 0B1 012", "CONSTANT_HEX:0x1F CONSTANT_HEX:0XaB CONSTANT_BINARY:0b101 "
                                     "CONSTANT_BINARY:0B1 CONSTANT_INT:012" },
        { "0x 0b2", "CONSTANT_INT:0 IDENTIFIER:x CONSTANT_INT:0 IDENTIFIER:b2" },
        { "1e5 .5 1. 1.5f 1.e5f 2E-3 1f", "CONSTANT_FLOAT:1e5 CONSTANT_FLOAT:.5 CONSTANT_FLOAT:1. "
                                          "CONSTANT_FLOAT:1.5f CONSTANT_FLOAT:1.e5f CONSTANT_FLOAT:2E-3 "
                                          "CONSTANT_INT:1 IDENTIFIER:f" },
        { "1.0.0 a.5", "CONSTANT_FLOAT:1.0 CONSTANT_FLOAT:.0 IDENTIFIER:a CONSTANT_FLOAT:.5" },
        { "'a' '\\'' 'ab' ''", "CONSTANT_CHAR:'a' CONSTANT_CHAR:'\\'' CONSTANT_CHAR:'ab' TOKEN_ERROR:' "
                               "TOKEN_ERROR:'" },
        { "\"a\\\"b\" \"\"", "CONSTANT_STRING:\"a\\\"b\" CONSTANT_STRING:\"\"" },
        // Raw strings: a doubled back quote stands for one; an unterminated one is an error token.
        { "`a``b` ```", "CONSTANT_STRING:`a``b` CONSTANT_STRING:`` TOKEN_ERROR:`" },
        { "````", "CONSTANT_STRING:````" },
        { "\"abc", "TOKEN_ERROR:\" IDENTIFIER:abc" },
        { "$@/ $ # \\", "TOKEN_ERROR:$@/ TOKEN_ERROR:$ TOKEN_ERROR:# TOKEN_ERROR:\\" },
        { "a /* b * / c */ d // e\r\nf", "IDENTIFIER:a IDENTIFIER:d IDENTIFIER:f" },
        { "a /* unterminated", "IDENTIFIER:a" },
    };
    for ( const Case_s& c : cases )
    {
        // The whole string is compared, so a missing, extra or reordered token fails the row; the
        // scanned text is printed to identify it.
        EXPECT_EQ( Scan( c.text ), c.tokens ) << c.text;
    }
}

TEST( gmScanner, DebugLinesAndBlocksFollowTheLevel )
{
    struct LevelCase_s
    {
        int level;
        const char* text;
        const char* tokens;
    };
    // A line or block is compiled when it has more "@" than the level: at level 1 "@ b" is dropped
    // and "@@ c" kept, while level 0 keeps both. A skipped block ends at "@/", and a compiled one
    // at "@/" or "$@/". With no block open, "$@/" is an error token.
    const LevelCase_s cases[] = {
        { 1, "a\n@ b\n@@ c\nd", "IDENTIFIER:a IDENTIFIER:c IDENTIFIER:d" },
        { 0, "a\n@ b\n@@ c\nd", "IDENTIFIER:a IDENTIFIER:b IDENTIFIER:c IDENTIFIER:d" },
        { -5, "@ b", "IDENTIFIER:b" },
        // An identifier directly followed by a block opener; the block is skipped to "@/".
        { 1, "x/@ y @ z @/ w", "IDENTIFIER:x IDENTIFIER:w" },
        { 0, "x/@ y @/ w", "IDENTIFIER:x IDENTIFIER:y IDENTIFIER:w" },
        // Four "@" at level 3 compile; a later "@/" closes the block, a further one is a debug line.
        { 3, "/@@@@ a @/ b\n@/ c\nd", "IDENTIFIER:a IDENTIFIER:b IDENTIFIER:d" },
        { 0, "@/ c", "'/' IDENTIFIER:c" },
        { 1, "/@@/ a", "IDENTIFIER:a" },
        { 0, "/@ a $@/ b", "IDENTIFIER:a IDENTIFIER:b" },
        { 1, "a $@/", "IDENTIFIER:a TOKEN_ERROR:$@/" },
    };
    for ( const LevelCase_s& c : cases )
    {
        // The level is printed as well, because the same text appears in rows with different
        // levels.
        EXPECT_EQ( Scan( c.text, c.level ), c.tokens ) << c.level << ": " << c.text;
    }
}

TEST( gmScanner, OpenDebugBlocksDoNotLeakIntoTheNextScan )
{
    // A compiled block left open by one text must not let "$@/" close it in the next one.
    EXPECT_EQ( Scan( "/@ a", 0 ), "IDENTIFIER:a" );
    // If the block were still open, "$@/" would close it silently and the result would be an empty
    // string.
    EXPECT_EQ( Scan( "$@/", 0 ), "TOKEN_ERROR:$@/" );
}

TEST( gmScanner, LinesCountNewlinesInsideTokensAndComments )
{
    // Scan() does not report lines, so this test drives the scanner itself and must set the
    // counter. It leaves the debug level alone, and the expected lines hold only at a level of 1
    // or more, where "@ skipped" yields no token.
    gmlineno = 1;
    gmScanBuffer* buffer = gm_scan_string( "a\n\"b\nc\" /* \n\n */ 'x\n' d\n@ skipped\ne" );
    std::vector<int> lines;
    for ( int token = gmlex(); token != TOKEN_END; token = gmlex() )
    {
        lines.push_back( gmlineno );
    }
    gm_delete_buffer( buffer );
    EXPECT_EQ( lines, ( std::vector<int>{ 1, 3, 6, 6, 8 } ) );
}

} // namespace
