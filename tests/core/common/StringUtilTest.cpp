/*
 * Checks the string helpers against small inputs with known results: splitting and tokenizing,
 * bounded copies, printf-style formatting, number parsing, digit counts and thousands separators.
 * Three wrappers in the unnamed namespace turn interfaces built on out-parameters and va_list into
 * plain calls whose results the tests can compare. The tests share no state and can run in any
 * order. Text handed back by Strdup and Vasprintf is released here with delete[], so both must
 * keep allocating with new[].
 */
#include "core/common/StringUtil.h"
#include "core/common/String.h"
#include "core/container/Vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kel;

namespace
{
// Copies the pieces into standard containers, which gtest can compare and print, and checks on the
// way that the returned count matches the number of pieces.
std::vector<std::string> Split( const char* text, const char* delimiters, bool skipRuns )
{
    Vector_c<String_c> pieces;
    pieces.PushBack( String_c( "stale" ) ); // StrSplit replaces what was there
    s32 count = StrSplit( String_c( text ), delimiters, pieces, skipRuns );
    std::vector<std::string> result;
    for ( s32 i = 0; i < pieces.Size(); ++i )
        result.push_back( pieces[i].c_str() );
    EXPECT_EQ( count, s32( result.size() ) );
    return result;
}

// Vscprintf takes a va_list, so a variadic wrapper is needed to feed it plain arguments. The
// length waits in a local because va_end has to run before the return.
int FormattedLength( const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    int length = Vscprintf( format, arguments );
    va_end( arguments );
    return length;
}

// The caller owns the text left in out and must free it with delete[].
int AllocateFormatted( char** out, const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    int length = Vasprintf( out, format, arguments );
    va_end( arguments );
    return length;
}
} // namespace

TEST( StringUtil, SplitKeepsOrSkipsEmptyPieces )
{
    typedef std::vector<std::string> Pieces_t;
    struct Case_s
    {
        const char* text;
        bool skipRuns;
        Pieces_t want;
    };
    // With runs kept, ",,a" loses its first delimiter, the second one closes an empty piece, and
    // "a" follows: two pieces, where ",a" gives one.
    const Case_s cases[] = {
        { "a,,b", false, { "a", "", "b" } },
        { "a,,b", true, { "a", "b" } },
        { "a,b,", false, { "a", "b" } }, // a trailing delimiter gives no empty piece
        { ",a", false, { "a" } },        // one leading delimiter is skipped
        { ",,a", false, { "", "a" } },
        { ",,a", true, { "a" } },
        { "a;b c", false, { "a", "b", "c" } }, // any character of the set splits
        { "", false, {} },
        { ",", false, {} },
        { "abc", true, { "abc" } },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( std::string( c.text ) + ( c.skipRuns ? " skipping runs" : "" ) );
        EXPECT_EQ( Split( c.text, ",; ", c.skipRuns ), c.want );
    }
}

TEST( StringUtil, Strtok2StaysInsideItsRange )
{
    const char text[] = "ab,cd,ef";
    const char* cursor = nullptr;
    // A null cursor starts the walk. The token is not terminated: it runs from the returned
    // pointer up to cursor, so offsets 0 to 2 are "ab" and, on the next call, 3 to 5 are "cd".
    const char* token = Strtok2( text, 5, ",", cursor, false ); // "ab,cd" only
    ASSERT_EQ( token, text );
    EXPECT_EQ( cursor, text + 2 );
    token = Strtok2( text, 5, ",", cursor, false );
    ASSERT_EQ( token, text + 3 );
    EXPECT_EQ( cursor, text + 5 );
    EXPECT_EQ( Strtok2( text, 5, ",", cursor, false ), nullptr );

    cursor = text + 8; // a cursor at the range's end ends the walk
    EXPECT_EQ( Strtok2( text, 8, ",", cursor, false ), nullptr );
}

TEST( StringUtil, BoundedCopies )
{
    char buffer[6];
    // The size includes the terminator, so six bytes hold five characters.
    EXPECT_STREQ( Strcpy( buffer, sizeof( buffer ), "abcdefgh" ), "abcde" );
    EXPECT_STREQ( Strcpy( buffer, sizeof( buffer ), "ab" ), "ab" );
    EXPECT_STREQ( Strcat( buffer, sizeof( buffer ), "cdefg" ), "abcde" );
    EXPECT_STREQ( Strcat( buffer, sizeof( buffer ), "x" ), "abcde" );

    struct Case_s
    {
        const char* source;
        size_t count;
        const char want[8]; // the whole 7-byte buffer after the copy, pre-filled with '#'
    };
    const Case_s cases[] = {
        { "abc", 5, "abc\0\0##" },      // source ended first: zero-fill up to count
        { "abc", 2, "ab#####" },        // count reached: no terminator
        { "abcdefghij", 9, "abcdefg" }, // buffer full: no terminator
        { "ab", 20, "ab\0\0\0\0\0" },   // zero-fill stops at the buffer's end
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.source );
        char out[8];
        std::memset( out, '#', sizeof( out ) );
        // The size passed is one less than the real array, so the last '#' reveals a write past
        // the limit.
        Strncpy( out, 7, c.source, c.count );
        // Both strings are built with an explicit length because the buffer may hold zeros in the
        // middle or no terminator at all.
        EXPECT_EQ( std::string( out, 7 ), std::string( c.want, 7 ) );
        EXPECT_EQ( out[7], '#' );
    }

    char* copy = Strdup( "dup" );
    EXPECT_STREQ( copy, "dup" );
    delete[] copy;
    EXPECT_EQ( Strdup( nullptr ), nullptr );
}

TEST( StringUtil, Formatting )
{
    char small[8];
    // The result is the length of the whole text, 10 for "12-abcdefg", even though only seven
    // characters and the terminator fit.
    EXPECT_EQ( Sprintf( small, "%d-%s", 12, "abcdefg" ), 10 );
    EXPECT_STREQ( small, "12-abcd" );
    char buffer[32];
    // 2.25 is exact in binary, so one decimal is a tie that rounds to the even digit: 2.2, then
    // zero-padded to width five.
    EXPECT_EQ( Sprintf( buffer, sizeof( buffer ), "%05.1f", 2.25 ), 5 );
    EXPECT_STREQ( buffer, "002.2" );
    EXPECT_EQ( FormattedLength( "%s=%d", "key", 1234 ), 8 );

    char* text = nullptr;
    EXPECT_EQ( AllocateFormatted( &text, "%s %d", "value", 42 ), 8 );
    EXPECT_STREQ( text, "value 42" );
    delete[] text;

    int a = 0;
    float b = 0;
    EXPECT_EQ( Sscanf( "7 2.5", "%d %f", &a, &b ), 2 );
    EXPECT_EQ( a, 7 );
    EXPECT_FLOAT_EQ( b, 2.5f );
    EXPECT_STREQ( Itoa( -305, buffer, sizeof( buffer ), 16 ), "-305" );
    // The value is above 2147483647, so parsing through a signed 32-bit integer would fail here.
    EXPECT_EQ( Atou( "4000000000" ), 4000000000u );
    EXPECT_FLOAT_EQ( Atof( "0.5" ), 0.5f );

    char letters[] = "aBcD";
    EXPECT_STREQ( Strupr( letters, 2 ), "ABcD" );
    EXPECT_STREQ( Strlwr( letters, 4 ), "abcd" );
    EXPECT_STREQ( GetPlatformCharString(), "osx" );
}

TEST( StringUtil, DigitsAndPrettyPrint )
{
    EXPECT_EQ( GetNumDigits( 0, 10 ), 1 );
    EXPECT_EQ( GetNumDigits( 9, 10 ), 1 );
    EXPECT_EQ( GetNumDigits( 10, 10 ), 2 );
    EXPECT_EQ( GetNumDigits( -999, 10 ), 3 );
    // The magnitude 2147483648 does not fit in s32, so negating the value before counting would
    // overflow. The sign is not counted as a digit.
    EXPECT_EQ( GetNumDigits( s32( INT32_MIN ), 10 ), 10 );
    EXPECT_EQ( GetNumDigits( s64( INT64_MIN ), 10 ), 19 );
    EXPECT_EQ( GetNumDigits( s64( INT64_MAX ), 2 ), 63 );
    EXPECT_EQ( GetNumDigitsUint( 0xFFFFFFFFu, 16 ), 8 );
    EXPECT_EQ( GetNumDigitsUint( 0x10u, 16 ), 2 );

    struct Case_s
    {
        u64 value;
        const char* want;
    };
    const Case_s cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1000, "1,000" },
        { 123456, "123,456" },
        { 1234567, "1,234,567" },
        { UINT64_MAX, "18,446,744,073,709,551,615" },
    };
    // The first group has one to three digits: 999 needs no comma, 1000 is the first value that
    // does, and the 20 digits of UINT64_MAX start with a group of two.
    for ( const Case_s& c : cases )
        EXPECT_STREQ( PrettyPrint( c.value ).c_str(), c.want ) << c.value;
}
