// The script type WString, Z.swprintf and the add operator, driven from compiled scripts.

#include "script/text/WStringBinding.h"
#include "WStringValue.h"
#include "script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class WStringBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override { gm_wstring_init( m_machine ); }

    std::wstring Text( const char* name ) { return WStringValue( Global( name ) ); }
    std::string String( const char* name ) { return Global( name ).GetCStringSafe(); }
};

TEST_F( WStringBindingTest, MethodsReadTheTextAndMakeNewObjects )
{
    // A raw literal does not process escapes, so it is closed around the \x bytes and opened again
    // after them; the compiler joins the pieces. Ending the literal after "\xE9" also keeps later
    // characters out of the hex escape.
    EXPECT_EQ( RunScript( R"(
        global empty = Z.NewWString();
        global emptySize = empty.Size(); global emptyLength = empty.Length(); global emptyIsEmpty = empty.IsEmpty();
        global two = Z.NewWString( "a", "b" );
        local abc = Z.NewWString( "abc" );
        global abcString = abc.String();
        global abcIsEmpty = abc.IsEmpty();
        global left0 = abc.Left( 0 ); global leftMinus = abc.Left( -1 ); global left100 = abc.Left( 100 );
        global left2 = abc.Left( 2 );
        global at3 = abc.GetIndex( 3 ); global at1 = abc.GetAt( 1 );
        global find = abc.Find( "b" );
        global joined = abc.Add( Z.NewWString( "d" ) );
        global abcAfter = abc.String();
        global sameAbc = abc.Equals( Z.NewWString( "abc" ) );
        global caseDiffers = abc.Equals( Z.NewWString( "aBc" ) );
        global blankDiffers = abc.Equals( Z.NewWString( "abc " ) );
        global accented = Z.NewWString( ")"
                          "caf\xC3\xA9!"
                          R"(" );
        global accentedSize = accented.Size();
        global accentedBack = accented.String();
        global latin1 = Z.NewWString( ")"
                          "\xE9"
                          R"(" );
    )" ),
               "" );
    EXPECT_EQ( GlobalInt( "emptySize" ), 0 );
    EXPECT_EQ( GlobalInt( "emptyLength" ), 0 );
    EXPECT_EQ( GlobalInt( "emptyIsEmpty" ), 1 );
    // Two arguments give an empty text, not an error.
    EXPECT_EQ( Text( "two" ), L"" );
    EXPECT_EQ( String( "abcString" ), "abc" );
    EXPECT_EQ( GlobalInt( "abcIsEmpty" ), 0 );
    EXPECT_EQ( Text( "left0" ), L"" );
    // A negative count takes the whole text, as does one past the end.
    EXPECT_EQ( Text( "leftMinus" ), L"abc" );
    EXPECT_EQ( Text( "left100" ), L"abc" );
    EXPECT_EQ( Text( "left2" ), L"ab" );
    // The index equal to the length is allowed and gives an empty text.
    EXPECT_EQ( Text( "at3" ), L"" );
    EXPECT_EQ( Text( "at1" ), L"b" );
    EXPECT_EQ( GlobalInt( "find" ), -1 );
    EXPECT_EQ( Text( "joined" ), L"abcd" );
    // Add returned a new object and left abc as it was.
    EXPECT_EQ( String( "abcAfter" ), "abc" );
    EXPECT_EQ( GlobalInt( "sameAbc" ), 1 );
    EXPECT_EQ( GlobalInt( "caseDiffers" ), 0 );
    EXPECT_EQ( GlobalInt( "blankDiffers" ), 0 );
    EXPECT_EQ( GlobalInt( "accentedSize" ), 5 );
    EXPECT_EQ( String( "accentedBack" ), "caf\xC3\xA9!" );
    // A lone E9 byte is not valid UTF-8. It comes through as a signed char widened to wchar_t: 233
    // - 256 = -23.
    EXPECT_EQ( Text( "latin1" ), std::wstring( 1, wchar_t( -23 ) ) );
}

TEST_F( WStringBindingTest, RefusesIndicesOutsideTheTextAndOtherOperands )
{
    const std::string w = R"(local w = Z.NewWString( "abc" ); )";
    // The text has 3 characters, so 3 is the last index taken and 4 the first refused.
    ExpectErrorStops( w + "w.GetIndex( 4 );", "expecting param 0 (i) as int from 0 to 3" );
    ExpectErrorStops( w + "w.GetAt( -1 );", "expecting param 0 (i) as int from 0 to 3" );
    // A float is refused even when its value is whole and in range.
    ExpectErrorStops( w + "w.GetIndex( 1.0 );", "expecting param 0 (i) as int from 0 to 3" );
    ExpectErrorStops( w + "w.Left( \"2\" );", "expecting param 0 (n) as int" );
    // The Add method takes only a WString, while the + operator also accepts a plain string.
    ExpectErrorStops( w + "w.Add( \"d\" );", "Expecting param 0 (b) as GM_WString" );
    ExpectErrorStops( w + "w.Equals( 5 );", "Expecting param 0 (b) as GM_WString" );
    ExpectErrorStops( "Z.NewWString( 5 );", "expecting param 0 (text) as string" );
    ExpectErrorStops( w + "local size = w.Size; size();", "Expecting param (pointer) as GM_WString" );
    // Zero lets go of the engine object, so the next method finds no WString behind this.
    ExpectErrorStops( w + "w.Zero(); w.String();", "Expecting param (pointer) as GM_WString" );
}

TEST_F( WStringBindingTest, AddOperatorJoinsWideAndNarrowText )
{
    EXPECT_EQ( RunScript( R"(
        local a = Z.NewWString( "ab" );
        global wideWide = a + Z.NewWString( "cd" );
        global wideNarrow = a + ")"
                          "\xE2\x82\xAC"
                          R"(";
        global narrowWide = "x" + a;
        global aAfter = a.String();
        global sameObject = a.Equal( wideWide );
    )" ),
               "" );
    EXPECT_EQ( Text( "wideWide" ), L"abcd" );
    // The three UTF-8 bytes of the narrow operand become one wide character.
    EXPECT_EQ( Text( "wideNarrow" ), L"ab\u20AC" );
    EXPECT_EQ( Text( "narrowWide" ), L"xab" );
    EXPECT_EQ( String( "aAfter" ), "ab" );
    // Equal compares the objects, not their text as Equals does: the operator made a new one.
    EXPECT_EQ( GlobalInt( "sameObject" ), 0 );

    // Both orders are tried with a number, since the unsuitable operand may stand on either side.
    for ( const char* operands : { "a + 5", "5 + a", "a + null", "a + 1.5", "a + {}" } )
        ExpectErrorStops( std::string( R"(local a = Z.NewWString( "ab" ); local b = )" ) + operands + ";",
                          "WString add expects a WString or a string on each side" );
}

TEST_F( WStringBindingTest, SwprintfFormatsOneCheckedConversion )
{
    struct Case
    {
        const char* format;
        // Script source, pasted in as the second argument, so it can be a number or an expression
        // that makes a WString.
        const char* value;
        std::wstring expected;
    };
    // Some results worked out: %hhd keeps the low 8 bits, so 300 - 256 = 44. %5.2f pads "1.50" to
    // five characters. %c takes a character code, and 8364 is 0x20AC. A precision on %s cuts the
    // text, so %.2s of "abcd" is "ab". %s, %S, %ls and %lS take a WString.
    const Case cases[] = {
        { "n=%d!", "5", L"n=5!" },
        { "%i", "-12", L"-12" },
        { "[%5.2f]", "1.5", L"[ 1.50]" },
        { "%-4x|", "255", L"ff  |" },
        { "%#X", "255", L"0XFF" },
        { "%+ld", "7", L"+7" },
        { "%hhd", "300", L"44" },
        { "%e", "100.0", L"1.000000e+02" },
        { "%g", "0.5", L"0.5" },
        { "%o", "8", L"10" },
        { "%#o", "8", L"010" },
        { "<%S>", "Z.NewWString( \"h\xC3\xA9\" )", L"<h\u00E9>" },
        { "<%ls>", "Z.NewWString( \"abc\" )", L"<abc>" },
        { "%-4lS|", "Z.NewWString( \"a\" )", L"a   |" },
        { "%.2s", "Z.NewWString( \"abcd\" )", L"ab" },
        { "%-3s|", "Z.NewWString( \"a\" )", L"a  |" },
        { "%c", "8364", L"\u20AC" },
        { "%3c", "65", L"  A" },
        { "\xC3\xA9%d\xC3\xA9", "1", L"\u00E91\u00E9" },
    };
    for ( const Case& c : cases )
    {
        RunScript( std::string( "global result = Z.swprintf( Z.NewWString( \"" ) + c.format + "\" ), " +
                   c.value + " );" );
        EXPECT_EQ( Text( "result" ), c.expected ) << c.format;
    }

    // The longest result.
    RunScript( R"(global result = Z.swprintf( Z.NewWString( "%1023d" ), 1 );)" );
    // A width of 1023 gives 1022 blanks and the digit, which just meets the limit; the refusal
    // test below tries 1024.
    EXPECT_EQ( Text( "result" ), std::wstring( 1022, L' ' ) + L"1" );
}

TEST_F( WStringBindingTest, SwprintfReturnsTheFormatItselfUnlessItHasOnePercent )
{
    // Only a format with exactly one percent sign is formatted. "100%%" has two, so it comes back
    // as it is, with both signs still there.
    for ( const char* format : { "plain", "100%%", "100%% %d", "%d and %d", "" } )
    {
        RunScript( std::string( "global format = Z.NewWString( \"" ) + format +
                   "\" ); global same = Z.swprintf( format, 5 ).Equal( format );" );
        // Equal compares objects, so 1 means the format object itself came back and not a copy
        // with the same text.
        EXPECT_EQ( GlobalInt( "same" ), 1 ) << format;
    }
}

TEST_F( WStringBindingTest, SwprintfRefusesUnsafeOrMismatchedConversions )
{
    // A conversion it does not take is the format's fault, whatever the value: the message quotes
    // the conversion as written, without the text after it. The letters b, B and I format no value
    // at all; I is also the length modifier I, I32 or I64.
    const char* const unsupported[][2] = {
        { "%n", "%n" },       { "[%zd]", "%zd" },    { "%lc", "%lc" },     { "%*d", "%*d" },
        { "%1$d", "%1$d" },   { "%p", "%p" },        { "%a", "%a" },       { "%lld!", "%lld" },
        { "%.*f", "%.*f" },   { "%q", "%q" },        { "100%", "%" },      { "%b", "%b" },
        { "[%B]", "%B" },     { "%I", "%I" },        { "%I items", "%I" }, { "%I64", "%I" },
        { "%I64d", "%I64d" }, { "%I32d!", "%I32d" }, { "%Id", "%Id" },
    };
    // The value is 5 throughout, so only the conversion can be the cause. In "100%" the sign ends
    // the format and is quoted alone.
    for ( const auto& c : unsupported )
        ExpectErrorStops( std::string( "Z.swprintf( Z.NewWString( \"" ) + c[0] + "\" ), 5 );",
                          std::string( "Z.swprintf: the conversion \"" ) + c[1] +
                              "\" of param 0 (format_string) is not supported\n" );

    // These conversions are supported but the value has the wrong type. Nothing is converted to
    // fit: %f refuses the int 1 and %d refuses the float 1.5.
    const char* const mismatched[][2] = {
        { "%ls", "5" }, { "%d", "1.5" }, { "%f", "1" },   { "%S", "5" },
        { "%s", "42" }, { "%c", "1.0" }, { "%x", "2.5" }, { "%d", "Z.NewWString( \"1\" )" },
    };
    for ( const auto& c : mismatched )
        ExpectErrorStops( std::string( "Z.swprintf( Z.NewWString( \"" ) + c[0] + "\" ), " + c[1] + " );",
                          "cannot format param 1 (value)" );

    // Fields and results past 1023 characters are the format's fault, whatever the value.
    const std::string limit = " above the limit of 1023";
    const std::string made = "param 0 (format_string) with param 1 (value) would make ";
    // The first three break the limit by a single field. "%99999999999d" does not fit in 32 bits
    // and must still be reported as too wide, not wrap to a small number. The last two have fields
    // within the limit but too long a result: 1023 + 5 for " tail" is 1028, and 1022 + 2 brackets
    // is 1024.
    const std::string tooLong[][3] = {
        { "%1024d", "5", "the conversion \"%1024d\" of param 0 (format_string) has a width" + limit },
        { "%.1024f", "1.0", "the conversion \"%.1024f\" of param 0 (format_string) has a precision" + limit },
        { "%99999999999d", "5",
          "the conversion \"%99999999999d\" of param 0 (format_string) has a width" + limit },
        { "%1023d tail", "1", made + "1028 characters," + limit },
        { "<%S>", "Z.NewWString( \"" + std::string( 1022, 'w' ) + "\" )", made + "1024 characters," + limit },
    };
    for ( const auto& c : tooLong )
        ExpectErrorStops( "Z.swprintf( Z.NewWString( \"" + c[0] + "\" ), " + c[1] + " );",
                          "Z.swprintf: " + c[2] );

    // A narrow string is no valid value even for %s, and the message names the accepted types.
    ExpectErrorStops( R"(Z.swprintf( Z.NewWString( "%s" ), "narrow" );)",
                      "Expecting param 1 (value) as int, float or GM_WString" );
    // A missing value gets the same message as one of the wrong type.
    ExpectErrorStops( R"(Z.swprintf( Z.NewWString( "%d" ) );)",
                      "Expecting param 1 (value) as int, float or GM_WString" );
    ExpectErrorStops( R"(Z.swprintf( "%d", 5 );)", "Expecting param 0 (format_string) as GM_WString" );
}

TEST_F( WStringBindingTest, PrintsAsAddressAndText )
{
    RunScript( "global w = Z.NewWString( \"h\xC3\xA9\" );" );
    char buffer[256];
    const std::string shown = Global( "w" ).AsString( &m_machine, buffer, int( sizeof( buffer ) ) );
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    // The address differs between runs, so the text is checked at its two ends.
    EXPECT_EQ( shown.rfind( "WString:(0x", 0 ), 0u ) << shown;
    // The last 5 bytes are the bracket, the blank, the h and the two UTF-8 bytes of the accented
    // letter.
    EXPECT_EQ( shown.substr( shown.size() - 5 ), ") h\xC3\xA9" ) << shown;
}

} // namespace
