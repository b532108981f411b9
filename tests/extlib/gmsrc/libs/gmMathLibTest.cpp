// The math library's global functions and the number methods String, Float, Int and Equal.
#include <cmath>

#include "binds/gmRandom.h"
#include "gmLibTestUtil.h"

namespace
{
// Library functions and number methods are called from C++ with arguments built as script
// variables, and the outcome is compared as one string: the type and value, or "exception" with
// its message if it has one. The tables cover fixed inputs, while the random tests check ranges
// and repeatability. Where the printed form is too coarse or the value is not known beforehand,
// the tests read m_result, which holds the result of the latest call and so must be read before
// the next one.
class gmMathLibTest : public gmLibTest
{
};

// One call and its expected outcome. A bare "exception" in m_want stands for a call that raises
// without a message.
struct Case_s
{
    const char* m_function;
    std::vector<gmVariable> m_args;
    const char* m_want;
};

gmVariable I( int value )
{
    return gmVariable( gmint( value ) );
}
gmVariable F( float value )
{
    return gmVariable( gmfloat( value ) );
}
} // namespace

TEST_F( gmMathLibTest, IntOrFloatFunctions )
{
    // Int arguments mostly give an int with the fraction cut off: log( 100 ) is 4.605, so 4. One
    // float among them makes the result a float, as in min( 3, 2.5 ), while exp gives a float even
    // for an int. Results that no int can hold, such as power( 2, 40 ) or sqrt( -1 ), come out as
    // the lowest int. Halves round upwards, so -1.5 becomes -1 and 2.5 becomes 3. With two
    // arguments log takes the base first, and a quotient slightly below 3 for 1000 to base 10
    // would be cut to 2. The clamp rows read as lower bound, value, upper bound.
    const Case_s cases[] = {
        { "abs", { I( -3 ) }, "int:3" },
        { "abs", { F( -2.5f ) }, "float:2.5" },
        { "abs", { I( INT_MIN ) }, "int:-2147483648" }, // stays itself
        { "abs", { Vec( 1, 1, 1 ) }, "exception" },     // silent
        { "sgn", { F( -0.0f ) }, "float:0" },
        { "sgn", { F( -4.0f ) }, "float:-1" },
        { "sgn", { I( 0 ) }, "int:0" },
        { "sgn", { I( -9 ) }, "int:-1" },
        { "sgn", { gmVariable() }, "exception: sgn( value ) passed non-int or float" },
        { "sqrt", { I( 10 ) }, "int:3" },
        { "sqrt", { F( 10.0f ) }, "float:3.16228" },
        { "sqrt", { I( -1 ) }, "int:-2147483648" },
        { "power", { I( 2 ), I( 10 ) }, "int:1024" },
        { "power", { I( 3 ), I( 19 ) }, "int:1162261467" }, // exact through double
        { "power", { I( 2 ), F( 0.5f ) }, "float:1.41421" },
        { "power", { I( 2 ), I( 40 ) }, "int:-2147483648" },
        { "power", { I( 2 ), gmVariable() }, "exception" },
        { "floor", { F( -1.5f ) }, "float:-2" },
        { "ceil", { F( -1.5f ) }, "float:-1" },
        { "round", { F( -1.5f ) }, "float:-1" },
        { "round", { F( 2.5f ) }, "float:3" },
        { "floor", { I( 7 ) }, "int:7" },
        { "exp", { I( 0 ) }, "float:1" },
        { "exp", { I( 0 ), I( 1 ) }, "exception" },
        { "exp", {}, "exception" },
        { "log", { F( 100.0f ) }, "float:4.60517" },
        { "log", { I( 100 ) }, "int:4" },
        { "log", { I( 10 ), I( 1000 ) }, "int:3" },
        { "log", { F( 10.0f ), I( 1000 ) }, "float:3" },
        { "log", { I( 2 ), I( 8 ) }, "int:3" },
        { "log", { I( 1 ), I( 2 ), I( 3 ) }, "exception" },
        { "log", { I( 0 ) }, "int:-2147483648" },
        { "min", { I( 3 ), F( 2.5f ) }, "float:2.5" },
        { "max", { I( 3 ), I( 4 ) }, "int:4" },
        { "min", { I( 3 ), I( 4 ) }, "int:3" },
        { "max", { F( 1.0f ), Str( "2" ) }, "exception" },
        { "clamp", { I( 0 ), I( 5 ), I( 3 ) }, "int:3" },
        { "clamp", { I( 0 ), I( -1 ), I( 3 ) }, "int:0" },
        { "clamp", { F( 0.0f ), I( 2 ), I( 3 ) }, "float:2" },
        { "clamp", { I( 0 ), I( 2 ) }, "exception" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( Call( c.m_function, c.m_args ), c.m_want ) << c.m_function;
    }
}

TEST_F( gmMathLibTest, FloatFunctions )
{
    // These give a float whatever number type comes in, and their messages count parameters from
    // 0. For smoothstep( 0, 4, 1 ) the position is t = 1 / 4, and t * t * ( 3 - 2 * t ) = 0.0625 *
    // 2.5 = 0.15625; equal edges give 0. Unlike sgn above, sign has no zero result: 0 and -0 both
    // give 1.
    const Case_s cases[] = {
        { "degtorad", { I( 180 ) }, "float:3.14159" },
        { "deg2rad", { F( 90.0f ) }, "float:1.5708" },
        { "radtodeg", { F( 1.0f ) }, "float:57.2958" },
        { "rad2deg", { I( 0 ) }, "float:0" },
        { "cos", { I( 0 ) }, "float:1" },
        { "sin", { F( 0.0f ) }, "float:0" },
        { "tan", { F( 0.0f ) }, "float:0" },
        { "acos", { I( 1 ) }, "float:0" },
        { "asin", { I( 1 ) }, "float:1.5708" },
        { "atan", { I( 1 ) }, "float:0.785398" },
        { "atan2", { I( 1 ), I( 0 ) }, "float:1.5708" },
        { "atan2", { I( 1 ), Str( "x" ) }, "exception: expecting param 1 (floatValueX) as float or int" },
        { "cos", { Str( "x" ) }, "exception: expecting param 0 (floatValue) as float or int" },
        { "smoothstep", { I( 0 ), I( 1 ), F( 0.5f ) }, "float:0.5" },
        { "smoothstep", { I( 0 ), I( 1 ), I( -1 ) }, "float:0" },
        { "smoothstep", { I( 0 ), I( 1 ), I( 2 ) }, "float:1" },
        { "smoothstep", { I( 1 ), I( 1 ), I( 1 ) }, "float:0" },
        { "smoothstep", { I( 0 ), I( 4 ), I( 1 ) }, "float:0.15625" },
        { "smoothstep", { I( 0 ), I( 1 ) }, "exception: expecting param 2 (x) as float or int" },
        { "sign", { I( 0 ) }, "float:1" },
        { "sign", { F( -0.0f ) }, "float:1" },
        { "sign", { F( -0.5f ) }, "float:-1" },
        { "sign", {}, "exception: expecting param 0 (x) as float or int" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( Call( c.m_function, c.m_args ), c.m_want ) << c.m_function;
    }
    // The single-precision factors.
    Call( "degtorad", { I( 1 ) } );
    // An argument of 1 makes the result the factor itself. Its bits are compared because the
    // printed form, such as 57.2958, would hide a difference in the last places.
    EXPECT_EQ( m_result.m_value.m_words[0], 0x3C8EFA35u );
    Call( "radtodeg", { I( 1 ) } );
    EXPECT_EQ( m_result.m_value.m_words[0], 0x42652EE0u );
}

TEST_F( gmMathLibTest, NumberMethods )
{
    // Int cuts towards zero, so -2.9 gives -2 where floor would give -3.
    EXPECT_EQ( Method( F( 2.9f ), "Int" ), "int:2" );
    EXPECT_EQ( Method( F( -2.9f ), "Int" ), "int:-2" );
    // 3e10 does not fit an int, so the expected value is taken from gmFloatToInt instead of being
    // written out.
    EXPECT_EQ( Method( F( 3e10f ), "Int" ), "int:" + std::to_string( gmFloatToInt( 3e10f ) ) );
    EXPECT_EQ( Method( I( 7 ), "String" ), "string:7" );
    EXPECT_EQ( Method( I( 7 ), "Float" ), "float:7" );
    EXPECT_EQ( Method( F( 1.5f ), "String" ), "string:1.500000" );
    EXPECT_EQ( Method( F( 1.5f ), "Float" ), "float:1.5" );
    // The second argument of Equal is a tolerance, and the difference must be strictly below it:
    // 0.25 against 0.5 holds, 1 against 1 does not, 1 against 2 does.
    EXPECT_EQ( Method( I( 1 ), "Equal", { F( 1.25f ), F( 0.5f ) } ), "int:1" );
    EXPECT_EQ( Method( F( 1.0f ), "Equal", { I( 2 ), I( 1 ) } ), "int:0" );
    EXPECT_EQ( Method( F( 1.0f ), "Equal", { I( 2 ), I( 2 ) } ), "int:1" );
    EXPECT_EQ( Method( F( 1.0f ), "Equal", { Str( "1" ), I( 2 ) } ),
               "exception: expecting param 0 (second) as float or int" );
    // The conversions called on other types.
    EXPECT_EQ( CallOn( Table(), TypeMethod( GM_INT, "String" ) ), "exception" );
    // TypeMethod picks the method of one type and CallOn applies it to a value of another, so the
    // method itself has to reject a value it cannot convert.
    EXPECT_EQ( CallOn( gmVariable(), TypeMethod( GM_INT, "Int" ) ), "exception" );
    EXPECT_EQ( CallOn( Vec( 1, 2, 3 ), TypeMethod( GM_FLOAT, "Float" ) ), "exception" );
    EXPECT_EQ( CallOn( Str( "x" ), TypeMethod( GM_FLOAT, "Equal" ), { I( 1 ), I( 1 ) } ), "exception" );
    // A single number fills all three components.
    EXPECT_EQ( CallOn( I( 3 ), TypeMethod( GM_STRING, "Vector" ) ), "vector:<3,3,3>" );
    EXPECT_EQ( CallOn( F( 0.5f ), TypeMethod( GM_STRING, "Vector" ) ), "vector:<0.5,0.5,0.5>" );
    EXPECT_EQ( CallOn( Table(), TypeMethod( GM_STRING, "Vector" ) ), "exception" );
}

TEST_F( gmMathLibTest, RandomRanges )
{
    // A fixed seed, so that a failing draw can be repeated.
    Call( "randseed", { I( 1234 ) } );
    for ( int draw = 0; draw < 200; ++draw )
    {
        // With one argument the range starts at 0 and leaves out the bound, so a bound of 1 can
        // give nothing but 0. Two equal bounds give that bound.
        EXPECT_EQ( Call( "randint", { I( 1 ) } ), "int:0" );
        EXPECT_EQ( Call( "randint", { I( 5 ), I( 5 ) } ), "int:5" );
        Call( "randint", { I( 10 ), I( 5 ) } );
        // With the bounds reversed, randint still counts up from its first argument by the
        // distance between them: 10 and 5 give 10 to 14, not 5 to 9. In the same way -4 gives 0 to
        // 3.
        EXPECT_TRUE( m_result.m_value.m_int >= 10 && m_result.m_value.m_int < 15 );
        Call( "randint", { I( -4 ) } );
        EXPECT_TRUE( m_result.m_value.m_int >= 0 && m_result.m_value.m_int < 4 );
        // The range is taken in 64 bits: the full int range does not overflow.
        Call( "randint", { I( INT_MIN ), I( INT_MAX ) } );
        EXPECT_EQ( m_result.m_type, GM_INT );
        Call( "randint", { I( INT_MIN ), I( 0 ) } );
        // The distance from INT_MIN to 0 is 2147483648, one more than an int holds; the draw must
        // still stay below the upper bound.
        EXPECT_LT( m_result.m_value.m_int, 0 );
        Call( "randfloat", { F( 2.0f ) } );
        EXPECT_TRUE( m_result.m_value.m_float >= 0.0f && m_result.m_value.m_float < 2.0f );
        Call( "randfloat", { I( 3 ), I( 1 ) } );
        // Unlike randint, randfloat with reversed bounds stays between them: 3 and 1 give values
        // from 1 up to 3.
        EXPECT_TRUE( m_result.m_value.m_float >= 1.0f && m_result.m_value.m_float < 3.0f );
    }
    EXPECT_EQ( Call( "randfloat", { I( 2 ), I( 2 ) } ), "float:2" );
    EXPECT_EQ( Call( "randfloat", { Str( "2" ) } ), "exception: expecting param 0 (max) as float or int" );
    // The bound called max is parameter 0 when it stands alone and parameter 1 when a lower bound
    // comes first, so the two messages differ in the number.
    EXPECT_EQ( Call( "randfloat", { I( 1 ), Str( "2" ) } ),
               "exception: expecting param 1 (max) as float or int" );
    EXPECT_EQ( Call( "randint", { Str( "2" ) } ), "exception: expecting param 0 as int" );
    EXPECT_EQ( Call( "randseed", { Table() } ), "exception: expecting param 0 as int" );
}

TEST_F( gmMathLibTest, SeedRepeatsTheSequence )
{
    std::vector<std::string> first;
    Call( "randseed", { I( 99 ) } );
    for ( int draw = 0; draw < 20; ++draw )
    {
        // Each entry joins an int draw and a float draw, so the comparison below holds only if
        // randseed restarts what both functions draw from.
        first.push_back( Call( "randint", { I( 1000 ) } ) + Call( "randfloat", { F( 1.0f ) } ) );
    }
    // The same seed again, after 40 draws have moved the generator on.
    Call( "randseed", { I( 99 ) } );
    for ( int draw = 0; draw < 20; ++draw )
    {
        EXPECT_EQ( Call( "randint", { I( 1000 ) } ) + Call( "randfloat", { F( 1.0f ) } ),
                   first[size_t( draw )] );
    }
}
