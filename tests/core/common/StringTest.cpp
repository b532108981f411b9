/*
 * Checks String_c, a text that lives inside the object up to 31 characters and in doubling heap
 * buffers beyond that. Most tests are tables: a row carries a function or a finished value, and
 * one loop runs the rows and compares the results. Text and ExpectWellFormed serve nearly all of
 * them, the first for the content, the second for the agreement of length, terminator and storage.
 * Much of the care goes to counts of 0 or past the end, to a string used as its own source, and to
 * growth at the limits.
 */
#include "core/common/String.h"
#include "core/common/Platform.h"
#include "core/container/HashMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using namespace kel;

namespace
{
std::string Text( const String_c& s )
{
    // Goes by the stored length and not by the first zero byte, so a wrong length shows up in the
    // comparison.
    return std::string( s.c_str(), size_t( s.length() ) );
}

// Length and terminator agree, and the inline buffer is used exactly at capacity 32.
void ExpectWellFormed( const String_c& s )
{
    // Strictly less, because one byte of the capacity belongs to the terminator.
    EXPECT_LT( s.length(), s.capacity() );
    EXPECT_EQ( s.c_str()[s.length()], 0 );
    // Tells where the text lies by asking whether its address falls within the object itself. The
    // addresses are compared as integers, since ordering pointers to unrelated memory has no
    // specified result.
    bool inside = uintptr_t( s.c_str() ) >= uintptr_t( &s ) && uintptr_t( s.c_str() ) < uintptr_t( &s + 1 );
    EXPECT_EQ( inside, s.capacity() == String_c::kInlineCapacity );
}
} // namespace

TEST( String, GrowthByDoubling )
{
    struct Case_s
    {
        const char* name;
        std::function<void( String_c& )> build;
        s32 length;
        s32 capacity;
    };
    // Capacities are 32, 64, 128 and so on. Copy takes the next size earlier than reserve does: 63
    // characters and a terminator would just fill 64, which is enough for reserve( 63 ), but Copy
    // goes to 128.
    const Case_s cases[] = {
        { "31 characters stay inline", []( String_c& s ) { s = std::string( 31, 'a' ).c_str(); }, 31, 32 },
        { "the 32nd appended character moves to 64",
          []( String_c& s )
          {
              // Fills the inline buffer to its last usable byte, so that the single character
              // after it forces the move to the heap.
              s = std::string( 31, 'a' ).c_str();
              s += 'b';
          },
          32, 64 },
        { "Copy of 32", []( String_c& s ) { s.Copy( std::string( 32, 'a' ).c_str(), 32 ); }, 32, 64 },
        { "Copy of 63 needs more than 64", []( String_c& s ) { s.Copy( std::string( 63, 'a' ).c_str(), 0 ); },
          63, 128 },
        { "reserve 63", []( String_c& s ) { s.reserve( 63 ); }, 0, 64 },
        { "reserve 64", []( String_c& s ) { s.reserve( 64 ); }, 0, 128 },
        { "append across two doublings", []( String_c& s ) { s.append( 130, 'x' ); }, 130, 256 },
        { "clear returns inline",
          []( String_c& s )
          {
              // The 100 characters have taken a buffer of 128, so a capacity of 32 afterwards
              // shows that clear gave the heap buffer up.
              s.append( 100, 'x' );
              s.clear();
          },
          0, 32 },
        { "shrinking keeps the capacity",
          []( String_c& s )
          {
              // Assigning a shorter text, unlike clear, keeps the buffer of 128.
              s.append( 100, 'x' );
              s = "short";
          },
          5, 128 },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.name );
        String_c s;
        c.build( s );
        EXPECT_EQ( s.length(), c.length );
        EXPECT_EQ( s.capacity(), c.capacity );
        ExpectWellFormed( s );
    }
    // A number passed to the constructor is room to reserve, not text: 100 is rounded up to 128.
    EXPECT_EQ( String_c( 100 ).capacity(), 128 );
    String_c s;
    // The argument is a text length. 62 is the largest that still gets 64, which is the limit Copy
    // follows above.
    EXPECT_EQ( s.CalcBufferSize( 62 ), 64 );
    EXPECT_EQ( s.CalcBufferSize( 63 ), 128 );
}

// Each would need a string longer than an s32 capacity holds; none may touch memory.
TEST( String, GrowthPastTheLargestLengthThrowsAndKeepsTheText )
{
    struct Case_s
    {
        const char* name;
        std::function<void( String_c& )> grow;
    };
    // The string already holds 2 characters, so the second row asks for 2 + kLargestLength - 1,
    // exactly one more than allowed. The INT_MAX rows would overflow an s32 if the lengths were
    // simply added.
    const Case_s cases[] = {
        { "append", []( String_c& s ) { s.append( INT_MAX, 'x' ); } },
        { "append one past", []( String_c& s ) { s.append( String_c::kLargestLength - 1, 'x' ); } },
        { "insert", []( String_c& s ) { s.insert( 1, INT_MAX, 'x' ); } },
        { "format room", []( String_c& s ) { s.format( INT_MAX, "%d", 1 ); } },
        { "Copy", []( String_c& s ) { s.Copy( "abc", INT_MAX ); } },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.name );
        String_c s( "ab" );
        // The size has to be refused before anything is changed, or the text and the storage
        // checked next would be damaged.
        EXPECT_THROW( c.grow( s ), std::bad_alloc );
        EXPECT_EQ( Text( s ), "ab" );
        ExpectWellFormed( s );
    }
    String_c s;
    // Doubling cannot go past 2^30 in an s32, so the largest length gets a buffer of INT_MAX bytes
    // instead of a power of two.
    EXPECT_EQ( s.CalcBufferSize( String_c::kLargestLength ), INT_MAX );
    EXPECT_THROW( s.CalcBufferSize( INT_MAX ), std::bad_alloc );
}

TEST( String, ConstructionAndCountConvention )
{
    String_c abcd( "abcd" );
    const char* text = "hello world";
    struct Case_s
    {
        const char* name;
        String_c value;
        const char* want;
    };
    // A count of 0 means everything for the constructors and the rest for substr, but nothing for
    // assign from a text. Counts past the end are clipped, except that assign from a string pads:
    // positions 2 and 3 of "abcd" with a count of 5 give "cd" and three spaces. A start past the
    // end gives an empty text without padding.
    const Case_s cases[] = {
        { "null text", String_c( static_cast<const char*>( nullptr ) ), "" },
        { "text and count", String_c( text, 5 ), "hello" },
        { "text and count 0 is the whole text", String_c( text, 0 ), "hello world" },
        { "string and count", String_c( abcd, 2 ), "ab" },
        { "string and count 0 is all", String_c( abcd, 0 ), "abcd" },
        { "string and a count past its end", String_c( abcd, 10 ), "abcd" },
        { "pair range", String_c( Pair_s<const char*, const char*>{ text + 6, text + 9 } ), "wor" },
        { "equal pair is empty", String_c( Pair_s<const char*, const char*>{ text, text } ), "" },
        { "character", String_c( 'z' ), "z" },
        { "substr with count 0 takes the rest", abcd.substr( 1, 0 ), "bcd" },
        { "substr to the end", abcd.substr( 2 ), "cd" },
        { "substr at the length", abcd.substr( 4 ), "" },
        { "substr clips its count", abcd.substr( 1, 10 ), "bcd" },
        { "assign text with count 0 is empty", String_c( "x" ).assign( text, 0 ), "" },
        { "assign text and count", String_c( "x" ).assign( text, 4 ), "hell" },
        { "assign pads with spaces", String_c().assign( abcd, 2, 5 ), "cd   " },
        { "assign from past the end", String_c( "x" ).assign( abcd, 9, 2 ), "" },
        { "assign copies of a character", String_c( "x" ).assign( 3, 'q' ), "qqq" },
        { "operator+ string", abcd + String_c( "ef" ), "abcdef" },
        { "operator+ text", abcd + "ef", "abcdef" },
        { "operator+ character", abcd + 'e', "abcde" },
        { "text + string", "xy" + abcd, "xyabcd" },
        { "character + string", 'x' + abcd, "xabcd" },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.name );
        EXPECT_EQ( Text( c.value ), c.want );
        ExpectWellFormed( c.value );
    }
    // Begins on the heap, so the assignment of one character has to shorten a long text and end it
    // in the right place.
    String_c single( "long enough to have left the inline buffer" );
    single = 'c';
    EXPECT_EQ( Text( single ), "c" );
}

TEST( String, FormatAppends )
{
    String_c s( "ab" );
    // This overload returns the number of characters added, here 1, and not the new length of 3.
    EXPECT_EQ( s.format( "%d", 7 ), 1 );
    EXPECT_EQ( Text( s ), "ab7" );
    // The 36 characters of text and "-005" make 40. With the 3 already there the result no longer
    // fits inline, so the buffer moves during the call.
    EXPECT_EQ( s.format( "%s-%03d", "long text that crosses into the heap", 5 ), 40 );
    EXPECT_EQ( Text( s ), "ab7long text that crosses into the heap-005" );
    ExpectWellFormed( s );

    String_c bounded( "xy" );
    // The overload with a count returns the whole length: 2 + 6 = 8.
    EXPECT_EQ( bounded.format( 4, "%s", "abcdef" ), 8 ); // the bound is the free capacity, not the count
    EXPECT_EQ( Text( bounded ), "xyabcdef" );
    // 28 characters leave room for three more inline, so only "012" of the ten digits is added and
    // the result is 31.
    String_c tight( std::string( 28, 'a' ).c_str() );
    EXPECT_EQ( tight.format( 1, "%s", "0123456789" ), 31 ); // cut at the inline capacity
    ExpectWellFormed( tight );
}

// Appending, assigning, inserting and formatting a string's own text, whole or in part,
// while the string stays inline and while it moves to a bigger buffer.
TEST( String, OwnTextAsSource )
{
    // Ten characters become 20 and stay inside the object, while the 20 of the other text become
    // 40 and need a heap buffer. Each edit below runs once with each text.
    const std::string shortText = "abcdefghij"; // stays inline when doubled
    const std::string longText( 20, 'k' );      // moves to the heap when doubled
    for ( const std::string& base : { shortText, longText } )
    {
        SCOPED_TRACE( base );
        String_c s( base.c_str() );

        String_c appended( s );
        // The text being read is in the buffer that growth replaces, so the old one must stay
        // valid until the copy is done.
        appended += appended;
        EXPECT_EQ( Text( appended ), base + base );
        appended = String_c( base.c_str() );
        appended.append( appended.c_str() + 3 );
        EXPECT_EQ( Text( appended ), base + base.substr( 3 ) );
        appended = String_c( base.c_str() );
        appended.append( appended, 2, 4 );
        EXPECT_EQ( Text( appended ), base + base.substr( 2, 4 ) );
        appended = String_c( base.c_str() );
        appended.append( appended.c_str(), 5 );
        EXPECT_EQ( Text( appended ), base + base.substr( 0, 5 ) );

        String_c assigned( s );
        // Source and target overlap, with the source two characters further on, so the copy has to
        // allow for that.
        assigned = assigned.c_str() + 2;
        EXPECT_EQ( Text( assigned ), base.substr( 2 ) );
        assigned = String_c( base.c_str() );
        const String_c& same = assigned;
        assigned = same;
        EXPECT_EQ( Text( assigned ), base );
        assigned.assign( assigned, 1, 3 );
        EXPECT_EQ( Text( assigned ), base.substr( 1, 3 ) );

        String_c inserted( s );
        // The insertion point splits the source: opening a gap at 3 moves its tail away from its
        // head, and both parts must still be found. "abcdefghij" becomes "abc", the whole text,
        // then "defghij".
        inserted.insert( 3, inserted );
        EXPECT_EQ( Text( inserted ), base.substr( 0, 3 ) + base + base.substr( 3 ) );
        inserted = String_c( base.c_str() );
        // Here the whole source lies behind the insertion point and is shifted by the gap. The
        // result begins with "a", then "efg", then "bcd".
        inserted.insert( 1, inserted.c_str() + 4, 3 );
        EXPECT_EQ( Text( inserted ), base.substr( 0, 1 ) + base.substr( 4, 3 ) + base.substr( 1 ) );

        String_c replaced( s );
        // One character goes and the whole old text takes its place, including the character being
        // replaced.
        replaced.replace( 2, 1, replaced );
        EXPECT_EQ( Text( replaced ), base.substr( 0, 2 ) + base + base.substr( 3 ) );

        String_c formatted( s );
        // Both arguments point into the string that the output is appended to. The longer text
        // grows from 20 to 61 characters, so it also changes its buffer.
        formatted.format( "%s|%s", formatted.c_str(), formatted.c_str() );
        EXPECT_EQ( Text( formatted ), base + base + "|" + base );

        String_c path( s );
        path.AppendPath( path );
        EXPECT_EQ( Text( path ), base + "/" + base );

        for ( const String_c* result : { &appended, &assigned, &inserted, &replaced, &formatted, &path } )
            ExpectWellFormed( *result );
    }
}

TEST( String, Editing )
{
    struct Case_s
    {
        const char* name;
        std::function<void( String_c& )> edit;
        const char* want;
    };
    // Each edit starts from "abcdef" unless it assigns a text of its own. Counts past the end are
    // clipped on both sides, for the part removed and for the text put in; a negative count in
    // replace takes the whole text.
    const Case_s cases[] = {
        { "insert text", []( String_c& s ) { s.insert( 2, "XY" ); }, "abXYcdef" },
        { "insert at the end", []( String_c& s ) { s.insert( 6, String_c( "XY" ) ); }, "abcdefXY" },
        { "insert text and a count past it", []( String_c& s ) { s.insert( 0, "XY", 9 ); }, "XYabcdef" },
        { "insert part of a string", []( String_c& s ) { s.insert( 1, String_c( "0123" ), 1, 2 ); },
          "a12bcdef" },
        { "insert copies", []( String_c& s ) { s.insert( 3, 2, '-' ); }, "abc--def" },
        { "erase inside", []( String_c& s ) { s.erase( 1, 2 ); }, "adef" },
        { "erase to the end", []( String_c& s ) { s.erase( 2 ); }, "ab" },
        { "erase past the end", []( String_c& s ) { s.erase( 4, 10 ); }, "abcd" },
        { "replace shorter", []( String_c& s ) { s.replace( 1, 3, "X" ); }, "aXef" },
        { "replace longer", []( String_c& s ) { s.replace( 1, 1, "XYZ" ); }, "aXYZcdef" },
        { "replace clipped text count", []( String_c& s ) { s.replace( 0, 2, "XY", 9 ); }, "XYcdef" },
        { "replace with negative count", []( String_c& s ) { s.replace( 0, 2, "XYZ", -1 ); }, "XYZcdef" },
        { "replace from part of a string", []( String_c& s ) { s.replace( 0, 1, String_c( "0123" ), 2, 5 ); },
          "23bcdef" },
        { "replace with copies", []( String_c& s ) { s.replace( 1, 2, 3, '*' ); }, "a***def" },
        { "replace with copies, nothing erased", []( String_c& s ) { s.replace( 1, 0, 1, '*' ); },
          "a*bcdef" },
        // A count reaching past the end stops at the end instead of writing past it.
        { "replace count past the end", []( String_c& s ) { s.replace( 4, 10, "0123456789AB" ); },
          "abcd0123456789AB" },
        { "replaceAll",
          []( String_c& s )
          {
              // The new text contains the one searched for, so the search has to go on behind each
              // insertion or it would never finish.
              s = "a.b.c";
              s.replaceAll( ".", ".." );
          },
          "a..b..c" },
        { "replaceAll continues after the inserted text",
          []( String_c& s )
          {
              s = "aa";
              s.replaceAll( "a", "aa" );
          },
          "aaaa" },
        { "replaceAll with an empty search", []( String_c& s ) { s.replaceAll( "", "x" ); }, "abcdef" },
        { "resize pads with spaces", []( String_c& s ) { s.resize( 8 ); }, "abcdef  " },
        { "resize cuts", []( String_c& s ) { s.resize( 2 ); }, "ab" },
        { "ToUpper",
          []( String_c& s )
          {
              s = "aB1z";
              s.ToUpper();
          },
          "AB1Z" },
        { "ToLower",
          []( String_c& s )
          {
              s = "aB1Z";
              s.ToLower();
          },
          "ab1z" },
        { "RTrim",
          []( String_c& s )
          {
              // Tabs and line ends count as blanks just like spaces.
              s = "ab \t\n";
              s.RTrim();
          },
          "ab" },
        { "LTrim",
          []( String_c& s )
          {
              s = "\r\n ab ";
              s.LTrim();
          },
          "ab " },
        { "Trim of blanks only",
          []( String_c& s )
          {
              s = "    ";
              s.Trim();
          },
          "" },
        { "Trim",
          []( String_c& s )
          {
              // The literal is a space, a tab and then "ab c". Both ends are trimmed, and the
              // space in the middle stays.
              s = " \tab c\r\n";
              s.Trim();
          },
          "ab c" },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.name );
        // A new string for every row, so no edit sees what an earlier one left.
        String_c s( "abcdef" );
        c.edit( s );
        EXPECT_EQ( Text( s ), c.want );
        ExpectWellFormed( s );
    }
    String_c s( "abcdef" );
    EXPECT_EQ( Text( s.erase( 0, 1 ) ), "bcdef" ); // returns a copy of the result
    String_c gap( "abc" );
    // Opens 40 characters after the "a", which moves "bc" from 1 to 41 and the length from 3 to
    // 43. What the gap holds is not checked, so a caller should fill it.
    gap.InsertGap( 1, 40 );
    EXPECT_EQ( gap.length(), 43 );
    EXPECT_EQ( gap[0], 'a' );
    EXPECT_EQ( std::string( gap.c_str() + 41 ), "bc" );
}

// A swap hands each heap buffer to the other string instead of copying the texts, so a text
// taking another's place costs no memory; inline texts trade places.
TEST( String, SwapExchangesTheBuffers )
{
    const std::string longer( 5000, 'L' );
    const std::string shorter( 1000, 'S' );
    struct Case_s
    {
        std::string first;
        std::string second;
    };
    // The pairs cover heap with heap, inline with heap in both orders, inline with inline, and an
    // empty text.
    const Case_s cases[] = {
        { shorter, longer }, { "short", longer }, { longer, "short" }, { "ab", "cde" }, { "", longer },
    };
    for ( const Case_s& c : cases )
    {
        String_c first( c.first.c_str() );
        String_c second( c.second.c_str() );
        // Taken before the swap, since afterwards each capacity and address belongs to the other
        // string.
        const bool firstInline = first.capacity() == String_c::kInlineCapacity;
        const bool secondInline = second.capacity() == String_c::kInlineCapacity;
        const char* firstBuffer = first.c_str();
        const char* secondBuffer = second.c_str();
        const s32 firstCapacity = first.capacity();
        const s32 secondCapacity = second.capacity();
        first.swap( second );
        EXPECT_EQ( Text( first ), c.second );
        EXPECT_EQ( Text( second ), c.first );
        EXPECT_EQ( first.capacity(), secondCapacity ) << c.first.size() << " " << c.second.size();
        EXPECT_EQ( second.capacity(), firstCapacity ) << c.first.size() << " " << c.second.size();
        // Only a heap buffer can change hands with its address unchanged. Inline text is part of
        // its object and has to be copied.
        if ( !secondInline )
            EXPECT_EQ( first.c_str(), secondBuffer );
        if ( !firstInline )
            EXPECT_EQ( second.c_str(), firstBuffer );
        ExpectWellFormed( first );
        ExpectWellFormed( second );
        // Each string still works on its own buffer after the swap.
        first += "+";
        // Writing to both strings would reveal one that still points into the other, which reading
        // alone might miss.
        second += "-";
        EXPECT_EQ( Text( first ), c.second + "+" );
        EXPECT_EQ( Text( second ), c.first + "-" );
    }
    String_c self( longer.c_str() );
    // Swapping with itself must neither lose nor free the only buffer.
    self.swap( self );
    EXPECT_EQ( Text( self ), longer );
}

TEST( String, Search )
{
    String_c abab( "abab" );
    String_c s( "path/to/file.txt" );
    struct Case_s
    {
        const char* name;
        s32 got;
        s32 want;
    };
    // Missing texts give -1. For rfind the start limits the last character of the match, not its
    // first: in "abab" a start of 2 gives 0, because the "ab" at 2 reaches to 3. A count shortens
    // the search text, so "bax" with 2 looks for "ba". An empty text or a count of 0 finds nothing
    // here.
    const Case_s cases[] = {
        { "find", s.find( "to" ), 5 },
        { "find from", s.find( '/', 5 ), 7 },
        { "find missing", s.find( "xyz" ), -1 },
        { "find string", s.find( String_c( "file" ) ), 8 },
        { "find counted prefix", s.find( "filex", 0, 4 ), 8 },
        { "find counted 0", s.find( "file", 0, 0 ), -1 },
        { "rfind from 3", abab.rfind( "ab", 3 ), 2 },
        { "rfind from 2", abab.rfind( "ab", 2 ), 0 },
        { "rfind whole", abab.rfind( "ab" ), 2 },
        { "rfind empty", abab.rfind( "" ), -1 },
        { "rfind character", s.rfind( '/' ), 7 },
        { "rfind character before", s.rfind( '/', 6 ), 4 },
        { "rfind counted", abab.rfind( "bax", -1, 2 ), 1 },
        { "rfind string", abab.rfind( String_c( "ba" ) ), 1 },
        { "find_first_of missing character", s.find_first_of( 'z' ), -1 },
        { "find_first_of set", s.find_first_of( "./" ), 4 },
        { "find_first_of set from", s.find_first_of( String_c( "./" ), 8 ), 12 },
        { "find_first_of counted set", s.find_first_of( "z.", 0, 1 ), -1 },
        { "find_first_of none", s.find_first_of( "XYZ" ), -1 },
        { "find_first_not_of", s.find_first_not_of( "path" ), 4 },
        { "find_first_not_of character", abab.find_first_not_of( 'a' ), 1 },
        { "find_first_not_of all", abab.find_first_not_of( "ab" ), -1 },
        { "find_last_of character", s.find_last_of( 't' ), 15 },
        { "find_last_of set", s.find_last_of( "/." ), 12 },
        { "find_last_of set before", s.find_last_of( "/.", 10 ), 7 },
        { "find_last_of none", s.find_last_of( "XY" ), -1 },
        // The last position at or before the start whose character is not in the set.
        { "find_last_not_of", s.find_last_not_of( "txt." ), 11 },
        { "find_last_not_of from", String_c( "aab" ).find_last_not_of( "a", 0 ), -1 },
        { "find_last_not_of from inside", String_c( "xaab" ).find_last_not_of( "a", 2 ), 0 },
        { "find_last_not_of empty set", abab.find_last_not_of( "" ), 3 },
        { "find_last_not_of all in set", abab.find_last_not_of( "ab" ), -1 },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.name );
        EXPECT_EQ( c.got, c.want );
    }
}

TEST( String, CompareAndAccess )
{
    String_c s( "Hello World" );
    EXPECT_EQ( s.compare( "Hello World" ), 0 );
    // Case decides this one: 'W' has a lower code than 'x'.
    EXPECT_LT( s.compare( String_c( "Hello xorld" ) ), 0 );
    EXPECT_GT( s.compare( "Hello" ), 0 );
    // Only the five characters of the range are compared, so the "!" behind them does not count.
    EXPECT_EQ( s.compare( 6, 5, "World!" ), 0 );
    EXPECT_EQ( s.compare( 6, 5, String_c( "Worlds" ) ), 0 );
    // Takes "Hel" out of the second string and compares just those three. With a count of 4 in the
    // next line, "Help" meets "Hell" and differs.
    EXPECT_EQ( s.compare( 0, 5, String_c( "xxHelp" ), 2, 3 ), 0 );
    EXPECT_NE( s.compare( 0, 5, String_c( "xxHelp" ), 2, 4 ), 0 );
    // The smaller of the two counts limits the comparison: 3 characters, although 9 are allowed
    // for the text.
    EXPECT_EQ( s.compare( 0, 3, "Help", 9 ), 0 );
    EXPECT_EQ( s.icompare( "hello world" ), 0 );
    EXPECT_EQ( s.icompare( String_c( "HELLO WORLD" ) ), 0 );
    EXPECT_EQ( s.icompare( 6, 5, "WORLD" ), 0 );
    EXPECT_EQ( s.icompare( 6, 5, String_c( "worldly" ) ), 0 );
    EXPECT_EQ( s.icompare( 0, 4, String_c( "-hELl" ), 1, 4 ), 0 );
    // Equal up to the last character even without regard to case; there 'o' is less than 'p'.
    EXPECT_LT( s.icompare( 0, 5, "hellp", 5 ), 0 );

    EXPECT_TRUE( s.HasLower() );
    EXPECT_TRUE( s.HasUpper() );
    EXPECT_FALSE( String_c( "ABC1" ).HasLower() );
    EXPECT_FALSE( String_c( "abc1" ).HasUpper() );
    // Reading starts at index 2, behind the "x=".
    EXPECT_EQ( String_c( "x=42" ).ToInt( 2 ), 42 );
    EXPECT_EQ( s.End() - s.Begin(), 11 );

    char buffer[6] = "#####";
    // Six bytes hold five characters and the terminator, so the text is cut to "Hello".
    s.CopyTo( buffer, sizeof( buffer ) );
    EXPECT_STREQ( buffer, "Hello" );
    // A size of 0 writes nothing, not even a terminator, and the earlier text stays.
    s.CopyTo( buffer, 0 );
    EXPECT_STREQ( buffer, "Hello" );
    EXPECT_EQ( Text( Platform_c::GetThreadName() ), "defaultName" );
}

TEST( String, PathOperations )
{
    struct Case_s
    {
        const char* name;
        String_c ( *operation )( const String_c& );
        const char* path;
        const char* want;
    };
    // Both slash and backslash separate folders, and the later one in the path counts, whichever
    // kind it is. For a name without a separator RemoveFilePath returns it whole, while
    // ExtractFileName returns an empty text. GoBackOneFolder drops a file name together with its
    // folder, so "a/b/file.txt" gives "a/", but from "a/b/c/" it takes only "c/".
    const Case_s cases[] = {
        { "RemoveFileExtension", &String_c::RemoveFileExtension, "dir/file.txt", "dir/file" },
        { "RemoveFileExtension keeps a folder's dot", &String_c::RemoveFileExtension, "dir.d/file",
          "dir.d/file" },
        { "RemoveFileExtension cuts the last of two", &String_c::RemoveFileExtension, "a/file.tar.gz",
          "a/file.tar" },
        { "RemoveFileExtension with backslashes", &String_c::RemoveFileExtension, "a.b\\c.d", "a.b\\c" },
        { "RemoveFileExtension without separator", &String_c::RemoveFileExtension, "file.txt", "file" },
        { "RemoveFileExtension with mixed separators", &String_c::RemoveFileExtension, "a\\b.c/d",
          "a\\b.c/d" },
        { "RemoveFilePath", &String_c::RemoveFilePath, "a/b/c.txt", "c.txt" },
        { "RemoveFilePath backslash", &String_c::RemoveFilePath, "a\\b\\c.txt", "c.txt" },
        { "RemoveFilePath without separator", &String_c::RemoveFilePath, "c.txt", "c.txt" },
        { "ExtractFilePath", &String_c::ExtractFilePath, "a/b/c.txt", "a/b/" },
        { "ExtractFilePath later separator", &String_c::ExtractFilePath, "a/b\\c.txt", "a/b\\" },
        { "ExtractFilePath without separator", &String_c::ExtractFilePath, "c.txt", "" },
        { "ExtractFileName", &String_c::ExtractFileName, "a\\b/c.txt", "c.txt" },
        { "ExtractFileName without separator", &String_c::ExtractFileName, "c.txt", "" },
        { "ExtractFileExtension", &String_c::ExtractFileExtension, "a/b.c/d.tga", "tga" },
        { "ExtractFileExtension without dot", &String_c::ExtractFileExtension, "a/b", "" },
        // A dot that lies only in a folder name is no extension.
        { "ExtractFileExtension folder dot", &String_c::ExtractFileExtension, "a.d/file", "" },
        { "ExtractFileExtension dot before separator", &String_c::ExtractFileExtension, "a./file", "" },
        { "GoBackOneFolder", &String_c::GoBackOneFolder, "a/b/file.txt", "a/" },
        { "GoBackOneFolder of a folder", &String_c::GoBackOneFolder, "a/b/c/", "a/b/" },
        { "GoBackOneFolder of the last folder", &String_c::GoBackOneFolder, "a/", "" },
        { "GoBackOneFolder without separator", &String_c::GoBackOneFolder, "file", "" },
    };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.name );
        EXPECT_EQ( Text( c.operation( String_c( c.path ) ) ), c.want );
    }

    // From here on the methods change the string itself, and each step starts from the result of
    // the one before, so their order matters.
    String_c path( "a\\b\\c.txt" );
    // The new extension is passed with its dot, whereas ExtractFileExtension returns one without.
    path.ReplaceFileExtension( ".dds" );
    EXPECT_EQ( Text( path ), "a\\b\\c.dds" );
    path.ConvertToForwardSlashes();
    EXPECT_EQ( Text( path ), "a/b/c.dds" );
    path.RemoveFilename();
    EXPECT_EQ( Text( path ), "a/b/" );
    // The path already ends in a slash, so none is added; the next call finds "a/b/d" and has to
    // add one.
    path.AppendPath( "d" );
    EXPECT_EQ( Text( path ), "a/b/d" );
    path.AppendPath( String_c( "e.txt" ) );
    EXPECT_EQ( Text( path ), "a/b/d/e.txt" );
    String_c empty;
    // An empty path gets no slash in front, which would turn a relative path into an absolute one.
    empty.AppendPath( "x" );
    EXPECT_EQ( Text( empty ), "x" );
}
