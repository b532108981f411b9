// String methods and the string type's ^ and [ ] operators.
#include "gmLibTestUtil.h"

namespace
{
// Runs string methods and operators on a script machine and compares the outcome with a text such
// as type:value, or with exception and its message if it has one. On makes the `this` string and
// hands the call to Method, which also leaves the raw value in m_result; tests about identity or
// length read that value after the call. Op runs an operator instead, and CallOn calls a method on
// a `this` of another type.
class gmStringLibTest : public gmLibTest
{
protected:
    // The method on a string `this`.
    std::string On( const char* self, const char* method, std::vector<gmVariable> args = {} )
    {
        return Method( Str( self ), method, args );
    }
};
} // namespace

TEST_F( gmStringLibTest, LengthsAndSlices )
{
    EXPECT_EQ( On( "", "IsEmpty" ), "int:1" );
    EXPECT_EQ( On( "a", "IsEmpty" ), "int:0" );
    EXPECT_EQ( On( "abc", "Length" ), "int:3" );
    // The count is held to the range 0 to the length: 9 on a string of three gives the full text
    // and -1 an empty one, with no exception.
    EXPECT_EQ( On( "abc", "Left", { Int( 2 ) } ), "string:ab" );
    EXPECT_EQ( On( "abc", "Left", { Int( 9 ) } ), "string:abc" );
    EXPECT_EQ( On( "abc", "Left", { Int( -1 ) } ), "string:" );
    EXPECT_EQ( On( "abc", "Right", { Int( 2 ) } ), "string:bc" );
    EXPECT_EQ( On( "abc", "Right", { Int( -3 ) } ), "string:" );
    // RightAt takes a start position, where Right takes a count, so 1 drops only the a. A start
    // past the end gives an empty string and a negative one counts as 0.
    EXPECT_EQ( On( "abc", "RightAt", { Int( 1 ) } ), "string:bc" );
    EXPECT_EQ( On( "abc", "RightAt", { Int( 7 ) } ), "string:" );
    EXPECT_EQ( On( "abc", "RightAt", { Int( -7 ) } ), "string:abc" );
    EXPECT_EQ( On( "abc", "Mid", { Float( 1.9f ), Int( 10 ) } ), "string:bc" );
    EXPECT_EQ( On( "abc", "Mid", { Int( 5 ), Int( 1 ) } ), "string:" );
    // A start of -4 moves to 0 and the count stays 2; it is not shortened by the positions before
    // the text, which would leave nothing.
    EXPECT_EQ( On( "abc", "Mid", { Int( -4 ), Int( 2 ) } ), "string:ab" );
    EXPECT_EQ( On( "abc", "Mid", { Int( 1 ), Int( -2 ) } ), "string:" );
    // A string that holds digits is not taken as a number. The comparison is exact, so this also
    // pins that Mid gives no message, unlike Left and Right below.
    EXPECT_EQ( On( "abc", "Mid", { Str( "1" ), Int( 1 ) } ), "exception" );
    EXPECT_EQ( On( "abc", "Mid", { Int( 1 ) } ), "exception" );
    // Positions must be numbers; a float is truncated.
    EXPECT_EQ( On( "abc", "Left", { Float( 2.9f ) } ), "string:ab" );
    EXPECT_EQ( On( "abc", "Left", {} ), "exception: expecting param 0 as int" );
    EXPECT_EQ( On( "abc", "Right", { Str( "x" ) } ), "exception: expecting param 0 as int" );
}

TEST_F( gmStringLibTest, ResultsThatEqualThisAreThis )
{
    gmVariable self = Str( "path/name" );
    for ( const char* method : { "TrimLeft", "TrimRight", "String" } )
    {
        Method( self, method );
        EXPECT_TRUE( m_result.IsSame( self ) ) << method;
    }
    Method( self, "Left", { Int( 99 ) } );
    EXPECT_TRUE( m_result.IsSame( self ) );
    Method( self, "SetAt", { Int( 99 ), Int( 'x' ) } );
    EXPECT_TRUE( m_result.IsSame( self ) );
}

TEST_F( gmStringLibTest, Comparison )
{
    EXPECT_EQ( On( "abc", "Compare", { Str( "abc" ) } ), "int:0" );
    // Only the sign is checked, through the five characters of int:-, because C promises the sign
    // of a comparison and not its size.
    EXPECT_EQ( On( "abc", "Compare", { Str( "abd" ) } ).substr( 0, 5 ), "int:-" );
    EXPECT_NE( On( "b", "Compare", { Str( "a" ) } ), "int:0" );
    EXPECT_EQ( On( "ABC", "CompareNoCase", { Str( "abc" ) } ), "int:0" );
    EXPECT_EQ( On( "ABC", "CompareNoCase", { Str( "abd" ) } ).substr( 0, 5 ), "int:-" );
    // A byte above 127 sorts after ASCII, as strcmp does.
    EXPECT_NE( On( "\xe9", "CompareNoCase", { Str( "a" ) } ).substr( 0, 5 ), "int:-" );
    EXPECT_EQ( On( "abc", "Compare", { Int( 1 ) } ), "exception" );
    EXPECT_EQ( On( "abc", "CompareNoCase", {} ), "exception" );
}

TEST_F( gmStringLibTest, CaseSpansAndReplacement )
{
    EXPECT_EQ( On( "aBc1", "Upper" ), "string:ABC1" );
    EXPECT_EQ( On( "aBc1", "Lower" ), "string:abc1" );
    EXPECT_EQ( On( "aabxa", "SpanIncluding", { Str( "ab" ) } ), "string:aab" );
    EXPECT_EQ( On( "xyz:rest", "SpanExcluding", { Str( ":;" ) } ), "string:xyz" );
    EXPECT_EQ( On( "xyz", "SpanExcluding", { Str( ":" ) } ), "string:xyz" );
    EXPECT_EQ( On( "xyz", "SpanIncluding", { Int( 1 ) } ), "exception" );
    EXPECT_EQ( On( "a b\\c/d:e-f+g", "ReplaceCharsInSet" ), "string:a_b_c_d_e_f_g" );
    EXPECT_EQ( On( "a.b.c", "ReplaceCharsInSet", { Int( '-' ), Str( "." ) } ), "string:a-b-c" );
    // A replacement that is not an int falls back to the underscore instead of raising an
    // exception.
    EXPECT_EQ( On( "a.b", "ReplaceCharsInSet", { Str( "x" ), Str( "." ) } ), "string:a_b" );
    // 95 is the code of the underscore, which is in the set itself, and that is refused. Below,
    // 256 does not fit a byte and is refused too, where SetAt would keep the low byte.
    EXPECT_EQ( On( "a_x", "ReplaceCharsInSet", { Int( 95 ), Str( "_x" ) } ), "exception" );
    EXPECT_EQ( On( "abc", "ReplaceCharsInSet", { Int( 256 ), Str( "b" ) } ), "exception" );
}

TEST_F( gmStringLibTest, Find )
{
    struct Case_s
    {
        const char* m_self;
        std::vector<gmVariable> m_args;
        const char* m_want;
    };
    // An empty `this` answers -1 before the arguments are looked at: the last row passes a float
    // that raises on abc. The start must be an int from 0 to the length; an int outside that gives
    // -1, and a float start raises instead of being truncated.
    const Case_s cases[] = {
        { "abcabc", { Str( "bc" ) }, "int:1" },
        { "abcabc", { Str( "bc" ), Int( 2 ) }, "int:4" },
        { "abcabc", { Int( 'c' ), Int( 3 ) }, "int:5" },
        { "abcabc", { Int( 'c' + 256 ) }, "int:2" },   // the low byte
        { "abc", { Str( "" ), Int( 2 ) }, "int:2" },   // empty text: start
        { "abc", { Int( 0 ) }, "int:3" },              // zero byte: the length
        { "abc", { Str( "c" ), Int( 3 ) }, "int:-1" }, // start may equal the length
        { "abc", { Str( "x" ) }, "int:-1" },
        { "", { Str( "" ) }, "int:-1" },
        { "abc", { Str( "a" ), Int( -1 ) }, "int:-1" },
        { "abc", { Str( "a" ), Int( 4 ) }, "int:-1" },
        { "abc", {}, "exception" },
        { "abc", { Str( "a" ), Int( 0 ), Int( 0 ) }, "exception" },
        { "abc", { Str( "a" ), Float( 1.0f ) }, "exception" },
        { "abc", { Float( 1.0f ) }, "exception" },
        { "", { Float( 1.0f ) }, "int:-1" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( On( c.m_self, "Find", c.m_args ), c.m_want ) << c.m_self << " " << c.m_args.size();
    }
}

TEST_F( gmStringLibTest, ReverseAndReverseFind )
{
    EXPECT_EQ( On( "abc", "Reverse" ), "string:cba" );
    EXPECT_EQ( On( "", "Reverse" ), "null:null" );
    // The match at 0 uses two bytes and the search goes on at 2, where one a is left, so the
    // answer is 0 and not 1.
    EXPECT_EQ( On( "aaa", "ReverseFind", { Str( "aa" ) } ), "int:0" ); // no overlapping matches
    EXPECT_EQ( On( "abab", "ReverseFind", { Str( "ab" ) } ), "int:2" );
    EXPECT_EQ( On( "abab", "ReverseFind", { Str( "x" ) } ), "int:-1" );
    EXPECT_EQ( On( "abab", "ReverseFind", { Str( "" ) } ), "int:4" ); // ends
    EXPECT_EQ( On( "abab", "ReverseFind", { Int( 'a' ) } ), "int:2" );
    EXPECT_EQ( On( "abab", "ReverseFind", { Int( 0 ) } ), "int:4" );
    EXPECT_EQ( On( "abab", "ReverseFind", { Float( 1.0f ) } ), "exception" );
    EXPECT_EQ( On( "abab", "ReverseFind" ), "exception" );
}

TEST_F( gmStringLibTest, BytesAndTrimming )
{
    EXPECT_EQ( On( "abc", "GetAt", { Int( 1 ) } ), "int:98" );
    // Bytes are read as signed: 0xe9 is 233, and 233 - 256 is -23.
    EXPECT_EQ( On( "\xe9", "GetAt", { Int( 0 ) } ), "int:-23" );
    EXPECT_EQ( On( "abc", "GetAt", { Int( 3 ) } ), "null:null" );
    EXPECT_EQ( On( "abc", "GetAt", { Int( -1 ) } ), "null:null" );
    // 'X' is 88, so the value is 600, and its low byte is 88 again.
    EXPECT_EQ( On( "abc", "SetAt", { Int( 1 ), Int( 'X' + 512 ) } ), "string:aXc" );
    EXPECT_EQ( On( "abc", "SetAt", { Int( -1 ), Int( 'X' ) } ), "string:abc" );
    EXPECT_EQ( On( " \t\v\r\nab \n", "TrimLeft" ), "string:ab \n" );
    EXPECT_EQ( On( " ab \t\n", "TrimRight" ), "string: ab" );
    EXPECT_EQ( On( "xxabx", "TrimLeft", { Str( "x" ) } ), "string:abx" );
    EXPECT_EQ( On( "xxabx", "TrimRight", { Str( "xb" ) } ), "string:xxa" );
    EXPECT_EQ( On( "   ", "TrimRight" ), "string:" );
    EXPECT_EQ( On( "   ", "TrimLeft" ), "string:" );
}

TEST_F( gmStringLibTest, Paths )
{
    EXPECT_EQ( On( "dir", "AppendPath", { Str( "file" ) } ), "string:dir\\file" );
    // A trailing separator of the argument is dropped unless a second argument of 1 asks for one.
    // The separator that gets added is a backslash.
    EXPECT_EQ( On( "dir", "AppendPath", { Str( "file/" ) } ), "string:dir\\file" );
    EXPECT_EQ( On( "dir", "AppendPath", { Str( "sub" ), Int( 1 ) } ), "string:dir\\sub\\" );
    EXPECT_EQ( On( "dir/", "AppendPath", { Str( "/file" ) } ), "string:dir/file" );
    EXPECT_EQ( On( "", "AppendPath", { Str( "" ) } ), "string:" );
    EXPECT_EQ( On( "", "AppendPath", { Str( "" ), Int( 1 ) } ), "string:" );
    EXPECT_EQ( On( "dir", "AppendPath" ), "exception" );
    EXPECT_EQ( On( "dir", "AppendPath", { Int( 1 ) } ), "exception" );

    // The last dot of the whole text counts, even one in a folder name, and SetExtension cuts at
    // the same dot: a.b/c with x becomes a.x.
    EXPECT_EQ( On( "a.b/c", "GetExtension" ), "string:b/c" );
    EXPECT_EQ( On( "file", "GetExtension" ), "string:" );
    EXPECT_EQ( On( "dir/file.txt", "GetExtension", { Int( 1 ) } ), "string:.txt" );
    EXPECT_EQ( On( "a.b/c", "SetExtension", { Str( "x" ) } ), "string:a.x" );
    EXPECT_EQ( On( "a.txt", "SetExtension", { Str( ".png" ) } ), "string:a.png" );
    EXPECT_EQ( On( "a.txt", "SetExtension" ), "string:a" );
    EXPECT_EQ( On( "a", "SetExtension", { Int( 3 ) } ), "string:a" );
    EXPECT_EQ( On( "dir/file.tar.gz", "GetFilenameNoExt" ), "string:file.tar" );
    EXPECT_EQ( On( ".hidden", "GetFilenameNoExt" ), "string:" );
    // The folder is removed before the dot is looked for, so the dot in a.b does not matter.
    EXPECT_EQ( On( "a.b\\file", "GetFilenameNoExt" ), "string:file" );
    EXPECT_EQ( On( "dir\\file.txt", "GetFilename" ), "string:file.txt" );
    EXPECT_EQ( On( "file", "GetFilename" ), "string:file" );
    EXPECT_EQ( On( "/file", "GetPath" ), "string:" );
    EXPECT_EQ( On( "/file", "GetPath", { Int( 1 ) } ), "string:/" );
    EXPECT_EQ( On( "a/b\\c", "GetPath" ), "string:a/b" );
    EXPECT_EQ( On( "file", "GetPath", { Int( 1 ) } ), "string:" );
}

TEST_F( gmStringLibTest, Conversions )
{
    EXPECT_EQ( On( "42abc", "Int" ), "int:42" );
    // Too large a number stops at the largest 32-bit int instead of wrapping.
    EXPECT_EQ( On( "99999999999", "Int" ), "int:2147483647" );
    EXPECT_EQ( On( "2.5x", "Float" ), "float:2.5" );
    EXPECT_EQ( On( "x", "Float" ), "float:0" );
    EXPECT_EQ( On( "s", "String" ), "string:s" );
    EXPECT_EQ( On( "<1.5, -2, 3>", "Vector" ), "vector:<1.5,-2,3>" );
    // A single number fills the three components, while two numbers leave z at 0.
    EXPECT_EQ( On( "7", "Vector" ), "vector:<7,7,7>" );
    EXPECT_EQ( On( "1 2", "Vector" ), "vector:<1,2,0>" );
    EXPECT_EQ( On( "1e+5", "Vector" ), "vector:<100000,5,5>" ); // '+' stops the skip
    EXPECT_EQ( On( "", "Vector" ), "vector:<0,0,0>" );
}

TEST_F( gmStringLibTest, Operators )
{
    EXPECT_EQ( Op( BC_BIT_XOR, { Str( "a" ), Str( "b" ) } ), "string:a\\b" );
    EXPECT_EQ( Op( BC_BIT_XOR, { Str( "a/" ), Str( "/b" ) } ), "string:a/b" );
    // Unlike AppendPath, the operator keeps a trailing separator of the right side.
    EXPECT_EQ( Op( BC_BIT_XOR, { Str( "a" ), Str( "\\b/" ) } ), "string:a\\b/" );
    EXPECT_EQ( Op( BC_BIT_XOR, { Str( "" ), Str( "b" ) } ), "string:b" );
    EXPECT_EQ( Op( BC_BIT_XOR, { Str( "a" ), Str( "" ) } ), "string:a" );
    EXPECT_EQ( Op( BC_BIT_XOR, { Str( "a" ), Int( 5 ) } ), "null:null" );
    EXPECT_EQ( Op( BC_BIT_XOR, { Int( 5 ), Str( "a" ) } ), "null:null" );
    EXPECT_EQ( Op( BC_GETIND, { Str( "ab" ), Int( 1 ) } ), "int:98" );
    EXPECT_EQ( Op( BC_GETIND, { Str( "\xff" ), Int( 0 ) } ), "int:-1" );
    EXPECT_EQ( Op( BC_GETIND, { Str( "ab" ), Int( 2 ) } ), "null:null" );
    // A float index gives null; it is not truncated as the positions of Left and Mid are.
    EXPECT_EQ( Op( BC_GETIND, { Str( "ab" ), Float( 0.0f ) } ), "null:null" );
}

// A method taken from a string and called on something else reads nothing through it.
TEST_F( gmStringLibTest, ThisMustBeAString )
{
    for ( const char* method : { "Length", "Upper", "Find", "AppendPath", "GetPath", "Reverse" } )
    {
        // The same argument goes to each method, whether it takes one or not, since the type of
        // `this` decides the outcome first.
        EXPECT_EQ( CallOn( Int( 7 ), TypeMethod( GM_STRING, method ), { Str( "a" ) } ),
                   "exception: string method called on int" )
            << method;
    }
}

// Results are interned strings: the same text is the same object.
TEST_F( gmStringLibTest, ResultsAreInterned )
{
    On( "HeLLo", "Lower" );
    gmVariable lower = m_result;
    EXPECT_TRUE( lower.IsSame( Str( "hello" ) ) );
}

// A zero byte written into a string stays part of it, and such a string leaves the machine's
// string table cleanly when it is collected.
TEST_F( gmStringLibTest, ZeroBytesInsideStrings )
{
    On( "abc", "SetAt", { Int( 1 ), Int( 0 ) } );
    ASSERT_NE( m_result.GetStringObjectSafe(), nullptr );
    EXPECT_EQ( m_result.GetStringObjectSafe()->GetLength(), 3 );
    EXPECT_EQ( On( "abc", "SetAt", { Int( 1 ), Int( 0 ) } ), On( "abc", "SetAt", { Int( 1 ), Int( 256 ) } ) );
    // Clears the fixture's own reference first, so that m_result does not point at a string the
    // collection may free.
    m_result = gmVariable();
    m_machine.CollectGarbage( true );
    // The length is passed because counting up to the first zero byte would give 1; memcmp is used
    // below for the same reason.
    gmStringObject* again = m_machine.AllocStringObject( "a\0c", 3 );
    EXPECT_EQ( again->GetLength(), 3 );
    EXPECT_EQ( std::memcmp( again->GetString(), "a\0c", 3 ), 0 );
}
