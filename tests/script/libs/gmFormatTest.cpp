// The script "format" function: directives are parsed and formatted here, never handed to printf
// as script text.
#include "script/libs/gmFormat.h"
#include "gmLibTestUtil.h"

namespace
{
class gmFormatTest : public gmLibTest
{
protected:
    gmFormatTest()
    {
        static const gmFunctionEntry entries[] = { { "format", gmfFormat, nullptr } };
        m_machine.RegisterLibrary( entries, 1 );
    }

    std::string Format( const char* format, std::vector<gmVariable> values = {} )
    {
        values.insert( values.begin(), Str( format ) );
        return Call( "format", values );
    }
};

} // namespace

TEST_F( gmFormatTest, Directives )
{
    EXPECT_EQ( Format( "%d%%", { Int( 5 ) } ), "string:5%" );
    EXPECT_EQ( Format( "%s", { Int( 5 ) } ), "null:null" ); // empty result
    EXPECT_EQ( Format( "%5.1f", { Float( 2.5f ) } ), "string:  2.5" );
    EXPECT_EQ( Format( "%5.1f", { Int( 2 ) } ), "string:  0.0" );
    EXPECT_EQ( Format( "a=%d b=%s c=%x", { Int( -3 ), Str( "txt" ), Int( 255 ) } ),
               "string:a=-3 b=txt c=ff" );
    EXPECT_EQ( Format( "%-4d|%04d|%+d|% d", { Int( 7 ), Int( 7 ), Int( 7 ), Int( 7 ) } ),
               "string:7   |0007|+7| 7" );
    EXPECT_EQ( Format( "%#X %o", { Int( 255 ) } ), "string:0XFF %o" ); // o is not a conversion here
    EXPECT_EQ( Format( "%c%C", { Int( 'h' ), Int( 'i' ) } ), "string:hi" );
    EXPECT_EQ( Format( "%u %U %D %i", { Int( -1 ), Int( 3 ), Int( 4 ), Int( 5 ) } ),
               "string:4294967295 3 4 5" );
    EXPECT_EQ( Format( "%ld %lf %hd %hhd", { Int( 9 ), Float( 0.5f ), Int( 65537 ), Int( 257 ) } ),
               "string:9 0.500000 1 1" );
    EXPECT_EQ( Format( "%e %G %S", { Float( 1.0f ), Float( 1e-10f ), Str( "x" ) } ),
               "string:1.000000e+00 1E-10 x" );
    EXPECT_EQ( Format( "%.2s|%5s|%-5s|", { Str( "abc" ), Str( "ab" ), Str( "ab" ) } ),
               "string:ab|   ab|ab   |" );
    // Letters printf does not define print themselves; their value is still used.
    EXPECT_EQ( Format( "%b %3B %I %d", { Int( 1 ), Int( 2 ), Int( 3 ), Int( 4 ) } ), "string:b   B I 4" );
    EXPECT_EQ( Format( "100%" ), "string:100%" );
    EXPECT_EQ( Format( "no directives" ), "string:no directives" );
    EXPECT_EQ( Format( "%d %d", { Int( 1 ) } ), "string:1 0" );
    EXPECT_EQ( Call( "format" ), "null:null" );
    EXPECT_EQ( Call( "format", { Int( 5 ) } ), "null:null" );
}

// Directives that printf would read or write through: copied as text, no value used.
TEST_F( gmFormatTest, UnsafeDirectivesAreRefused )
{
    EXPECT_EQ( Format( "%n%d", { Int( 7 ) } ), "string:%n7" );
    EXPECT_EQ( Format( "%nd", { Int( 7 ) } ), "string:%nd" );
    EXPECT_EQ( Format( "%*d|%d", { Int( 7 ) } ), "string:%*d|7" );
    EXPECT_EQ( Format( "%.*f|%d", { Int( 7 ) } ), "string:%.*f|7" );
    EXPECT_EQ( Format( "%ls|%lc|%Lf|%lld|%zd|%jd|%hs|%hf", { Str( "s" ) } ),
               "string:%ls|%lc|%Lf|%lld|%zd|%jd|%hs|%hf" );
    EXPECT_EQ( Format( "%1$d|%p|%a", { Int( 1 ) } ), "string:%1$d|%p|%a" );
    EXPECT_EQ( Format( "%5 items", { Int( 3 ) } ), "string:%5 items" );
}

TEST_F( gmFormatTest, Limits )
{
    // Width up to 127 is honoured; the output of one directive is cut to 127 characters.
    std::string padded = Format( "%127d", { Int( 1 ) } );
    EXPECT_EQ( padded, "string:" + std::string( 126, ' ' ) + "1" );
    std::string cut = Format( "%100d and then some more text to go past the limit.", { Int( 1 ) } );
    EXPECT_EQ( cut.size(), std::string( "string:" ).size() + 127 );
    // Wide fields are formatted into the same 127 characters, and the next directive takes the
    // next value.
    const std::string spaces( 127, ' ' );
    const std::string zeros( 127, '0' );
    struct Wide_s
    {
        const char* format;
        std::vector<gmVariable> values;
        std::string expected;
    };
    const Wide_s wide[] = {
        { "%200d|%d", { Int( 1 ), Int( 2 ) }, spaces + "2" },
        { "%-200d|%d", { Int( 1 ), Int( 2 ) }, "1" + spaces.substr( 1 ) + "2" },
        { "%0200d", { Int( -5 ) }, "-" + zeros.substr( 1 ) },
        { "%.300d", { Int( 5 ) }, zeros },
        { "%300.250d", { Int( 5 ) }, std::string( 50, ' ' ) + zeros.substr( 50 ) },
        { "%999999999999d|%s", { Int( 5 ), Str( "x" ) }, spaces + "x" },
        { "%.200f", { Float( 1.0f ) }, "1." + zeros.substr( 2 ) },
        { "%210.200f", { Float( 1.0f ) }, std::string( 8, ' ' ) + "1." + zeros.substr( 10 ) },
        { "%300.200g|", { Float( 0.5f ) }, spaces },
        { "%.500s|%d", { Str( "ab" ), Int( 3 ) }, "ab|3" },
        { "%130.500s", { Str( "ab" ) }, spaces },
        { "%200c|%d", { Int( 'z' ), Int( 4 ) }, spaces + "4" },
    };
    for ( const Wide_s& c : wide )
    {
        EXPECT_EQ( Format( c.format, c.values ), "string:" + c.expected ) << c.format;
    }
    // A directive longer than 127 characters is copied as text.
    std::string longDirective = "%d" + std::string( 130, 'x' );
    EXPECT_EQ( Format( longDirective.c_str(), { Int( 1 ) } ), "string:" + longDirective );
    // Text before a directive is copied whole, however long.
    std::string longText( 5000, 'y' );
    Format( ( longText + "%d!" ).c_str(), { Int( 42 ) } );
    EXPECT_TRUE( m_result.GetCStringSafe() == longText + "42!" );
}
