// Localisation tables over byte fixtures: the tokenizer's line and cell rules in both byte orders,
// and the database's columns, keys and lookups.

#include "script/text/LocTable.h"
#include "Utf16Bytes.h"
#include "script/text/Loc_DB.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Feeds UTF-16 tables built in memory to the tokenizer and to the database, without files or
// scripts. Utf16Bytes turns a text into file bytes; Rows passes them to ReadLocTable and returns
// the rows, while Load fills a Loc_DB from them for the lookup tests. The first tests fix how
// bytes become lines and cells, the later ones how cells become keys and languages. Keyed and
// numbered tables follow different rules for leading TABs and for where the languages start, so
// both kinds are covered.
std::vector<lumo2d::LocTableRow> Rows( const std::string& bytes, bool numbered = false )
{
    // The size goes along because UTF-16 text has zero bytes inside it, for example in each ASCII
    // letter.
    return lumo2d::ReadLocTable( reinterpret_cast<const unsigned char*>( bytes.data() ), bytes.size(),
                                 numbered );
}

using Table = std::vector<lumo2d::LocTableRow>;

TEST( LocTable, LinesAndCells )
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool numbered;
        Table rows;
    };
    // A keyed table skips a line that starts with a TAB. A numbered one drops that single TAB and
    // keeps the line, so "\t\tz" gives an empty cell and "z". Text between a CR and the LF is
    // dropped: "c\r junk" gives "c". Quotes stay in the cells at this stage. The joined surrogate
    // pair is expected as one wchar_t, which needs a 32-bit wchar_t.
    const Case cases[] = {
        { "cells end at TAB and LF", Utf16Bytes( u"k\ta\t\"b\"\n" ), false, { { L"k", L"a", L"\"b\"" } } },
        { "big-endian mark",
          Utf16Bytes( u"k\t\u00E9\u4E2D\n", UTF16_BIG ),
          false,
          { { L"k", L"\u00E9\u4E2D" } } },
        { "no mark: the first unit is text",
          Utf16Bytes( u"k\tv\n", UTF16_LITTLE_NO_MARK ),
          false,
          { { L"k", L"v" } } },
        { "comments", Utf16Bytes( u"#c\tx\n\tskipped\nk\t#v\n" ), false, { { L"k", L"#v" } } },
        { "CR LF lines and a CR LF blank line",
          Utf16Bytes( u"a\tb\r\n\r\nc\r junk\nd\n" ),
          false,
          { { L"a", L"b" }, { L"c" }, { L"d" } } },
        { "an LF-only blank line does not end the table",
          Utf16Bytes( u"a\n\n\nb\n" ),
          false,
          { { L"a" }, { L"b" } } },
        { "the last cell is kept without a final newline",
          Utf16Bytes( u"a\tb\nc\td" ),
          false,
          { { L"a", L"b" }, { L"c", L"d" } } },
        { "an empty last cell after TAB", Utf16Bytes( u"a\t" ), false, { { L"a", L"" } } },
        { "numbered: a leading TAB is dropped and starts a data line",
          Utf16Bytes( u"\tx\ty\n#c\n\t\tz\n" ),
          true,
          { { L"x", L"y" }, { L"", L"z" } } },
        { "surrogate pairs join; a lone one stays",
          Utf16Bytes( u"\U0001F600\tx\xD800y\n" ),
          false,
          { { std::wstring( 1, wchar_t( 0x1F600 ) ), L"x\xD800y" } } },
        { "empty file", "", false, {} },
        { "only a mark", "\xFF\xFE", false, {} },
        { "odd trailing byte ignored", Utf16Bytes( u"a\tb" ) + "\x41", false, { { L"a", L"b" } } },
    };
    for ( const Case& c : cases )
        EXPECT_EQ( Rows( c.bytes, c.numbered ), c.rows ) << c.what;
}

TEST( LocTable, StripQuotesOnlyAroundWholeCells )
{
    EXPECT_EQ( lumo2d::StripQuotes( L"\"a b\"" ), L"a b" );
    EXPECT_EQ( lumo2d::StripQuotes( L"\"\"" ), L"" );
    // A single quote mark cannot be both the opening and the closing one, so it stays.
    EXPECT_EQ( lumo2d::StripQuotes( L"\"" ), L"\"" );
    // Only the outer pair goes; doubled quotes inside are not folded into one.
    EXPECT_EQ( lumo2d::StripQuotes( L"\"a\"\"b\"" ), L"a\"\"b" );
    EXPECT_EQ( lumo2d::StripQuotes( L"a\"" ), L"a\"" );
}

Loc_DB Load( const std::u16string& text, bool numbered = false )
{
    // These bytes are gone when Load returns, so the lookups in the tests depend on the database
    // having its own copy of the texts.
    const std::string bytes = Utf16Bytes( text );
    Loc_DB database;
    database.loadTable( reinterpret_cast<const unsigned char*>( bytes.data() ), bytes.size(), numbered );
    return database;
}

TEST( LocDB, KeyedColumnsAndLanguages )
{
    // Cell 0 is the key, cells 1 to 3 are notes, and languages 1 and 2 start at cell 4.
    const Loc_DB database = Load( u"# key, three notes, two languages\n"
                                  u"hello\tn1\tn2\tn3\tHallo\t\"Bonjour\"\n"
                                  u"\"quoted\"\tx\tx\tx\tq\n"
                                  u"short\tn\n"
                                  u"caf\u00E9\tx\tx\tx\tK\n"
                                  u"hello\tx\tx\tx\tHallo!\n" );
    // The longest line decides the count: the key as language 0 plus two translations.
    ASSERT_EQ( database.languageCount(), 3 );
    EXPECT_EQ( database.getText( 0, "hello" ), L"hello" );
    // The key "hello" occurs twice and the later line wins.
    EXPECT_EQ( database.getText( 1, "hello" ), L"Hallo!" );
    // The later "hello" line ends before language 2, so the text from the first one stays.
    EXPECT_EQ( database.getText( 2, "hello" ), L"Bonjour" );
    EXPECT_EQ( database.getText( 3, "hello" ), L"LANG OUT OF RANGE" );
    EXPECT_EQ( database.getText( -1, "hello" ), L"LANG OUT OF RANGE" );
    // A quoted key keeps its quotes; language 0 holds it stripped.
    EXPECT_EQ( database.getText( 0, "\"quoted\"" ), L"quoted" );
    EXPECT_EQ( database.getText( 1, "quoted" ), L"MISSING:quoted" );
    // A line that does not reach a language has no entry there.
    EXPECT_TRUE( database.existsText( 0, "short" ) );
    EXPECT_FALSE( database.existsText( 1, "short" ) );
    EXPECT_EQ( database.getText( 1, "short" ), L"MISSING:short" );
    // Keys are UTF-8.
    EXPECT_EQ( database.getText( 1, "caf\xC3\xA9" ), L"K" );
    // The marker shows the key as wide text: the two UTF-8 bytes of the last letter are one
    // character again.
    EXPECT_EQ( database.getText( 2, "caf\xC3\xA9" ), L"MISSING:caf\u00E9" );
    EXPECT_FALSE( database.existsText( 5, "hello" ) );
    EXPECT_EQ( database.keyCount( 0 ), 4 );
    // Only the first "hello" line reaches language 2.
    EXPECT_EQ( database.keyCount( 2 ), 1 );
    EXPECT_EQ( database.keyCount( -1 ), 0 );
    EXPECT_EQ( database.keyCount( 3 ), 0 );
}

TEST( LocDB, NumberedLinesCountDataLinesOnly )
{
    const Loc_DB database = Load( u"# header\nzero\tnull\none\n\ttwo\tzwei\n", true );
    ASSERT_EQ( database.languageCount(), 2 );
    EXPECT_EQ( database.getText( 0, "0" ), L"zero" );
    EXPECT_EQ( database.getText( 1, "0" ), L"null" );
    EXPECT_EQ( database.getText( 0, "2" ), L"two" );
    EXPECT_EQ( database.getText( 1, "2" ), L"zwei" );
    EXPECT_EQ( database.getText( 1, "1" ), L"MISSING:1" );
}

TEST( LocDB, NumberedKeysAreTheLineNumbersAsWritten )
{
    // The valid keys are exactly "0", "1" and "2". A sign, a blank or a leading zero makes a
    // different key, even where a number parser would read the same value.
    const Loc_DB database = Load( u"a\nb\nc\n", true );
    EXPECT_EQ( database.getText( 0, "0" ), L"a" );
    EXPECT_EQ( database.getText( 0, "2" ), L"c" );
    // 4294967297 is line 1 in 32 bits.
    for ( const char* key : { "3", "00", "01", "+1", " 1", "1 ", "-0", "", "4294967297" } )
        EXPECT_FALSE( database.existsText( 0, key ) ) << '"' << key << '"';
}

// The languages past the limit are dropped from every line; the lines and the languages before
// it read as before.
TEST( LocDB, CellsPastTheLanguageLimitAreDropped )
{
    struct Case
    {
        const char* what;
        std::u16string text;
        bool numbered;
        // Counts language 0 too, so a limit of 2 keeps the key and one translation.
        size_t limit;
        // What loadTable returns: false once a cell past the limit was dropped.
        bool whole;
        // Indexed by language; the pairs are a key and its text.
        std::vector<std::vector<std::pair<std::string, std::wstring>>> languages;
    };
    // In the first case A2 and A3 would be languages 2 and 3 and are dropped, while lines b and c
    // are still read. Notes are not languages, so the notes-only line is whole even at a limit of
    // 1. In the numbered case "z" would be language 2.
    const Case cases[] = {
        { "keyed, cut",
          u"a\tn\tn\tn\tA1\tA2\tA3\nb\tn\tn\tn\tB1\nc\n",
          false,
          2,
          false,
          { { { "a", L"a" }, { "b", L"b" }, { "c", L"c" } }, { { "a", L"A1" }, { "b", L"B1" } } } },
        { "keyed, at the limit",
          u"a\tn\tn\tn\tA1\n",
          false,
          2,
          true,
          { { { "a", L"a" } }, { { "a", L"A1" } } } },
        { "keyed, notes only", u"a\tn\tn\tn\n", false, 1, true, { { { "a", L"a" } } } },
        { "numbered, cut",
          u"x\ty\tz\n\tu\n",
          true,
          2,
          false,
          { { { "0", L"x" }, { "1", L"u" } }, { { "0", L"y" } } } },
    };
    for ( const Case& c : cases )
    {
        const std::string bytes = Utf16Bytes( c.text );
        Loc_DB database;
        EXPECT_EQ( database.loadTable( reinterpret_cast<const unsigned char*>( bytes.data() ), bytes.size(),
                                       c.numbered, c.limit ),
                   c.whole )
            << c.what;
        // Stops the test on a mismatch, since the loop below takes its languages from the expected
        // list.
        ASSERT_EQ( database.languageCount(), int( c.languages.size() ) ) << c.what;
        for ( size_t language = 0; language < c.languages.size(); ++language )
        {
            // The count catches surplus keys, which looking up the expected ones would not show.
            EXPECT_EQ( database.keyCount( int( language ) ), int( c.languages[language].size() ) ) << c.what;
            for ( const auto& [key, text] : c.languages[language] )
                EXPECT_EQ( database.getText( int( language ), key ), text ) << c.what << " " << key;
        }
    }
}

TEST( LocDB, EmptyTableAnswersOutOfRange )
{
    // Utf16Bytes still writes the byte order mark, so the input here is two bytes, not none.
    const Loc_DB database = Load( u"" );
    EXPECT_EQ( database.languageCount(), 0 );
    EXPECT_EQ( database.getText( 0, "k" ), L"LANG OUT OF RANGE" );
}

} // namespace
