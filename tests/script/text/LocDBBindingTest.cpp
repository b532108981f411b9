// Table files in a data folder: the script type LocDB, the main database and TextCellLoader.

#include "script/text/LocDBBinding.h"
#include "Utf16Bytes.h"
#include "WStringValue.h"
#include "core/framework/FileBuffer.h"
#include "core/framework/FileFixture.h"
#include "host/ScriptLibraries.h"
#include "script/ScriptRunner.h"
#include "script/support/ScriptHost.h"
#include "script/text/WStringBinding.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Runs scripts against table files in a fresh data folder and checks what the script type LocDB
// returns, which database becomes the main one and what is printed when a table is not read in
// full. SetUp registers the types and writes two small tables. A test's script leaves its results
// in globals, which Text and GlobalInt read back. The main database is state shared between tests,
// so it is released before and after each script test. The last two tests need no script: one
// loads cells with TextCellLoader, the other looks for the constructors in a machine with the host
// libraries.
class LocDBBindingTest : public DataFolderTest, public ScriptRunner
{
protected:
    void SetUp() override
    {
        // The first database made becomes the main one, so one left by an earlier test would keep
        // its place and break the test of that rule.
        Loc_DB::ReleaseMainDB();
        gm_wstring_init( m_machine );
        gm_loc_db_init( m_machine );
        // "hello" in languages 1 and 2; numbered lines "a", "b".
        Write( "data-common/keyed.tab", Utf16Bytes( u"hello\t-\t-\t-\tH\tB\n" ) );
        Write( "data-common/numbered.tab", Utf16Bytes( u"a\nb\n" ) );
    }
    void TearDown() override { Loc_DB::ReleaseMainDB(); }

    std::wstring Text( const char* name ) { return WStringValue( Global( name ) ); }
};

TEST_F( LocDBBindingTest, MethodsLookUpTexts )
{
    // In keyed.tab the key itself is language 0, the three "-" cells are notes, and "H" and "B"
    // are languages 1 and 2.
    EXPECT_EQ( RunScript( R"(
        local db = Z.NewLocDB( "keyed.tab" );
        global h1 = db.Get( 1, "hello" ); global h0 = db.Get( 0, "hello" ); global h3 = db.Get( 3, "hello" );
        global hMinus = db.Get( -1, "hello" ); global missing = db.Get( 2, "bye" );
        global same = db.StrCmp( 2, "hello", "B" ); global other = db.StrCmp( 2, "hello", "b" );
        global exists = db.Exists( 1, "hello" ); global absent = db.Exists( 1, "bye" );
        global count1 = db.Count( 1 ); global countMinus = db.Count( -1 ); global count9 = db.Count( 9 );
        local numbered = Z.NewLocDB( "numbered.tab", 1 );
        global n1 = numbered.Get( 0, "1" );
        local keyedAgain = Z.NewLocDB( "numbered.tab", 0 );
        global k = keyedAgain.Get( 0, "b" );
    )" ),
               "" );
    EXPECT_EQ( Text( "h1" ), L"H" );
    EXPECT_EQ( Text( "h0" ), L"hello" );
    // Languages run from 0 to 2 here, so 3 is the first one past the end.
    EXPECT_EQ( Text( "h3" ), L"LANG OUT OF RANGE" );
    EXPECT_EQ( Text( "hMinus" ), L"LANG OUT OF RANGE" );
    // A language in range with an unknown key gives a marker text that holds the key, not an
    // error.
    EXPECT_EQ( Text( "missing" ), L"MISSING:bye" );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    // StrCmp answers 1 for equal text, unlike C's strcmp, and "b" differs from "B" by case.
    EXPECT_EQ( GlobalInt( "other" ), 0 );
    EXPECT_EQ( GlobalInt( "exists" ), 1 );
    EXPECT_EQ( GlobalInt( "absent" ), 0 );
    EXPECT_EQ( GlobalInt( "count1" ), 1 );
    // Count takes a language out of range as having no keys and does not stop the script.
    EXPECT_EQ( GlobalInt( "countMinus" ), 0 );
    EXPECT_EQ( GlobalInt( "count9" ), 0 );
    // Lines are numbered from 0, so key "1" is the second line.
    EXPECT_EQ( Text( "n1" ), L"b" );
    // The same file read without numbering uses its first cell as the key, and language 0 gives
    // that key back.
    EXPECT_EQ( Text( "k" ), L"b" );
}

TEST_F( LocDBBindingTest, FirstDatabaseBecomesMainEvenWhenMissingAndIsReported )
{
    testing::internal::CaptureStdout();
    EXPECT_EQ( RunScript( R"(
        global first = Z.NewLocDB( "absent.tab" );
        global firstGet = first.Get( 0, "x" );
        global second = Z.NewLocDB( "keyed.tab" );
    )" ),
               "" );
    // The comparison is exact, so it also shows that loading keyed.tab afterwards prints nothing.
    EXPECT_EQ( testing::internal::GetCapturedStdout(), "Loc_DB: can not open /datacom/absent.tab\n" );
    const common::StrongHandle<Loc_DB> main = Loc_DB::GetMainDB();
    ASSERT_TRUE( main );
    // Compares addresses: the main database is the very object the script holds in "first", and
    // the second, which did load, has not replaced it.
    EXPECT_EQ( main.get(), Global( "first" ).GetUserSafe( StrongWrapper<Loc_DB>::s_type_id ) );
    // With no languages at all, even language 0 is out of range.
    EXPECT_EQ( main->languageCount(), 0 );
    EXPECT_EQ( Text( "firstGet" ), L"LANG OUT OF RANGE" );
}

// A table past the limit of a whole-file read is not read, and its line says why.
TEST_F( LocDBBindingTest, ATableLargerThanTheLimitIsReportedAsSuch )
{
    // One byte over the limit is the smallest size that has to be refused.
    WriteSparse( "data-common/big.tab", common::kMaxWholeFileBytes + 1 );
    testing::internal::CaptureStdout();
    EXPECT_EQ( RunScript( "global big = Z.NewLocDB( \"big.tab\" ); global bigGet = big.Get( 1, \"x\" );" ),
               "" );
    EXPECT_EQ( testing::internal::GetCapturedStdout(),
               "Loc_DB: /datacom/big.tab did not load: data-common/big.tab is larger than 1 GiB\n" );
    // The script still gets an object after a failed load; it just holds no languages.
    EXPECT_EQ( Text( "bigGet" ), L"LANG OUT OF RANGE" );
}

// A line of more TABs than any table has languages costs no more than the languages kept.
TEST_F( LocDBBindingTest, LanguagesPastTheLimitAreCutWithOneLine )
{
    // Language 0 is the key, so the loop adds languages - 1 cells after the three notes. A cell
    // ends in the last digit of its language: 255 gives "t5".
    const auto table = []( int languages )
    {
        std::u16string line = u"k\t-\t-\t-";
        for ( int language = 1; language < languages; ++language )
            line += u"\tt" + std::u16string( 1, char16_t( u'0' + language % 10 ) );
        return Utf16Bytes( line + u"\nk2\t-\t-\t-\tsecond\n" );
    };
    // 256 languages just fit, with 255 as the last index; 257 is the first count that is cut.
    Write( "data-common/full.tab", table( 256 ) );
    Write( "data-common/wide.tab", table( 257 ) );
    testing::internal::CaptureStdout();
    EXPECT_EQ( RunScript( R"(
        local full = Z.NewLocDB( "full.tab" );
        global fullLast = full.Get( 255, "k" );
        local wide = Z.NewLocDB( "wide.tab" );
        global wideLast = wide.Get( 255, "k" ); global widePast = wide.Get( 256, "k" );
        global second = wide.Get( 1, "k2" );
    )" ),
               "" );
    EXPECT_EQ( testing::internal::GetCapturedStdout(),
               "Loc_DB: /datacom/wide.tab has more than 256 languages; the cells after them are not read\n" );
    EXPECT_EQ( Text( "fullLast" ), L"t5" );
    EXPECT_EQ( Text( "wideLast" ), L"t5" );
    EXPECT_EQ( Text( "widePast" ), L"LANG OUT OF RANGE" );
    // The line after the cut one is still read.
    EXPECT_EQ( Text( "second" ), L"second" );
}

TEST_F( LocDBBindingTest, RefusesArgumentsOfOtherTypes )
{
    ExpectErrorStops( "Z.NewLocDB( 5 );", "expecting param 0 (name) as string" );
    const std::string db = R"(local db = Z.NewLocDB( "keyed.tab" ); )";
    // The string "1" is not converted to a number.
    ExpectErrorStops( db + R"(db.Get( "1", "hello" );)", "expecting param 0 (language) as int" );
    ExpectErrorStops( db + "db.Exists( 1, 2 );", "expecting param 1 (key) as string" );
    ExpectErrorStops( db + R"(db.StrCmp( 1, "hello" );)", "expecting param 2 (text) as string" );
    // Called through a local, the method has no LocDB as its this.
    ExpectErrorStops( db + "local count = db.Count; count( 1 );", "Expecting param (pointer) as Loc_DB" );
}

using TextCellLoaderTest = DataFolderTest;

TEST_F( TextCellLoaderTest, KeepsEveryDataLineAsARowOfCells )
{
    // The comment, the line with a leading TAB and the blank line give no row; the quotes around
    // "a" go, and "c" counts without a final newline.
    Write( "data-common/cells.tab", Utf16Bytes( u"#c\n\tskipped\n\"a\"\tb\r\n\nc" ) );
    TextCellLoader loader;
    ASSERT_TRUE( loader.load( "/datacom/cells.tab" ) );
    EXPECT_EQ( loader.lines, ( std::vector<std::vector<std::wstring>>{ { L"a", L"b" }, { L"c" } } ) );
    ASSERT_TRUE( loader.load( "/datacom/cells.tab" ) );
    // A second load adds to the rows already there: 2 + 2 = 4. Only clear empties them.
    EXPECT_EQ( loader.lines.size(), 4u );
    loader.clear();
    EXPECT_TRUE( loader.lines.empty() );

    Write( "data-common/empty.tab", "" );
    EXPECT_FALSE( loader.load( "/datacom/empty.tab" ) );
    EXPECT_FALSE( loader.load( "/datacom/absent.tab" ) );
}

TEST( ScriptHostTextTypesTest, TheHostLibrariesBringWideStringsAndLocalisation )
{
    gmMachine machine;
    gmInitLibsStandard( &machine );
    gmInitLibsCustom( &machine );
    gmTableObject* z = machine.GetGlobals()->Get( &machine, "Z" ).GetTableObjectSafe();
    ASSERT_NE( z, nullptr );
    for ( const char* name : { "NewWString", "swprintf", "NewLocDB" } )
        EXPECT_EQ( z->Get( &machine, name ).m_type, GM_FUNCTION ) << name;
}

} // namespace
