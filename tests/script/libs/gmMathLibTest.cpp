// The math library's global functions and the number methods String, Float, Int and Equal.
#include <cmath>

#include "gmLibTestUtil.h"
#include "script/libs/gmRandom.h"

namespace
{
// Calls the math functions and number methods from byte code and compares each outcome as text
// that carries its type, so an int where a float is due fails. Fixed inputs stand in tables of
// function, arguments and wanted text, which a loop feeds to Call. Where the printed text is too
// coarse or the value is random, the tests read m_result instead, which the next call overwrites,
// so it has to be read or saved first. The random tests seed the generator through the script
// function before they draw.
class gmMathLibTest : public gmLibTest
{
};

struct Case_s
{
    // Looked up as a global by Call, and also printed on failure, since all rows of a table share
    // one assertion.
    const char* m_function;
    std::vector<gmVariable> m_args;
    // Compared whole: a bare "exception" also requires that the call logged no message.
    const char* m_want;
};

} // namespace

TEST_F( gmMathLibTest, IntOrFloatFunctions )
{
    // With two arguments log takes the base first, so ( 2, 8 ) gives 3; clamp takes low, value,
    // high, so ( 0, 5, 3 ) gives 3. Halves round upward: -1.5 to -1 and 2.5 to 3. The row 3^19 =
    // 1162261467 is odd and above 2^24, so a float could not hold it. Int calls whose result has
    // no int value, such as sqrt( -1 ), log( 0 ) and 2^40, give INT_MIN.
    const Case_s cases[] = {
        { "abs", { Int( -3 ) }, "int:3" },
        { "abs", { Float( -2.5f ) }, "float:2.5" },
        { "abs", { Int( INT_MIN ) }, "int:-2147483648" }, // stays itself
        { "abs", { Vec( 1, 1, 1 ) }, "exception" },       // silent
        { "sgn", { Float( -0.0f ) }, "float:0" },
        { "sgn", { Float( -4.0f ) }, "float:-1" },
        { "sgn", { Int( 0 ) }, "int:0" },
        { "sgn", { Int( -9 ) }, "int:-1" },
        { "sgn", { gmVariable() }, "exception: sgn( value ) passed non-int or float" },
        { "sqrt", { Int( 10 ) }, "int:3" },
        { "sqrt", { Float( 10.0f ) }, "float:3.16228" },
        { "sqrt", { Int( -1 ) }, "int:-2147483648" },
        { "power", { Int( 2 ), Int( 10 ) }, "int:1024" },
        { "power", { Int( 3 ), Int( 19 ) }, "int:1162261467" }, // exact through double
        { "power", { Int( 2 ), Float( 0.5f ) }, "float:1.41421" },
        { "power", { Int( 2 ), Int( 40 ) }, "int:-2147483648" },
        { "power", { Int( 2 ), gmVariable() }, "exception" },
        { "floor", { Float( -1.5f ) }, "float:-2" },
        { "ceil", { Float( -1.5f ) }, "float:-1" },
        { "round", { Float( -1.5f ) }, "float:-1" },
        { "round", { Float( 2.5f ) }, "float:3" },
        { "floor", { Int( 7 ) }, "int:7" },
        { "exp", { Int( 0 ) }, "float:1" },
        { "exp", { Int( 0 ), Int( 1 ) }, "exception" },
        { "exp", {}, "exception" },
        { "log", { Float( 100.0f ) }, "float:4.60517" },
        { "log", { Int( 100 ) }, "int:4" },
        { "log", { Int( 10 ), Int( 1000 ) }, "int:3" },
        { "log", { Float( 10.0f ), Int( 1000 ) }, "float:3" },
        { "log", { Int( 2 ), Int( 8 ) }, "int:3" },
        { "log", { Int( 1 ), Int( 2 ), Int( 3 ) }, "exception" },
        { "log", { Int( 0 ) }, "int:-2147483648" },
        { "min", { Int( 3 ), Float( 2.5f ) }, "float:2.5" },
        { "max", { Int( 3 ), Int( 4 ) }, "int:4" },
        { "min", { Int( 3 ), Int( 4 ) }, "int:3" },
        { "max", { Float( 1.0f ), Str( "2" ) }, "exception" },
        { "clamp", { Int( 0 ), Int( 5 ), Int( 3 ) }, "int:3" },
        { "clamp", { Int( 0 ), Int( -1 ), Int( 3 ) }, "int:0" },
        { "clamp", { Float( 0.0f ), Int( 2 ), Int( 3 ) }, "float:2" },
        { "clamp", { Int( 0 ), Int( 2 ) }, "exception" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( Call( c.m_function, c.m_args ), c.m_want ) << c.m_function;
    }
}

TEST_F( gmMathLibTest, FloatFunctions )
{
    // Int arguments are accepted but the result is a float. For smoothstep( 0, 4, 1 ), t = 1/4 and
    // t * t * ( 3 - 2t ) = 0.0625 * 2.5 = 0.15625; equal edges give 0 rather than a division by
    // zero. Unlike sgn, sign gives 1 for zero of either sign. An absent argument raises the same
    // message as one of a wrong type, with parameters counted from 0.
    const Case_s cases[] = {
        { "degtorad", { Int( 180 ) }, "float:3.14159" },
        { "deg2rad", { Float( 90.0f ) }, "float:1.5708" },
        { "radtodeg", { Float( 1.0f ) }, "float:57.2958" },
        { "rad2deg", { Int( 0 ) }, "float:0" },
        { "cos", { Int( 0 ) }, "float:1" },
        { "sin", { Float( 0.0f ) }, "float:0" },
        { "tan", { Float( 0.0f ) }, "float:0" },
        { "acos", { Int( 1 ) }, "float:0" },
        { "asin", { Int( 1 ) }, "float:1.5708" },
        { "atan", { Int( 1 ) }, "float:0.785398" },
        { "atan2", { Int( 1 ), Int( 0 ) }, "float:1.5708" },
        { "atan2", { Int( 1 ), Str( "x" ) }, "exception: expecting param 1 (floatValueX) as float or int" },
        { "cos", { Str( "x" ) }, "exception: expecting param 0 (floatValue) as float or int" },
        { "smoothstep", { Int( 0 ), Int( 1 ), Float( 0.5f ) }, "float:0.5" },
        { "smoothstep", { Int( 0 ), Int( 1 ), Int( -1 ) }, "float:0" },
        { "smoothstep", { Int( 0 ), Int( 1 ), Int( 2 ) }, "float:1" },
        { "smoothstep", { Int( 1 ), Int( 1 ), Int( 1 ) }, "float:0" },
        { "smoothstep", { Int( 0 ), Int( 4 ), Int( 1 ) }, "float:0.15625" },
        { "smoothstep", { Int( 0 ), Int( 1 ) }, "exception: expecting param 2 (x) as float or int" },
        { "sign", { Int( 0 ) }, "float:1" },
        { "sign", { Float( -0.0f ) }, "float:1" },
        { "sign", { Float( -0.5f ) }, "float:-1" },
        { "sign", {}, "exception: expecting param 0 (x) as float or int" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( Call( c.m_function, c.m_args ), c.m_want ) << c.m_function;
    }
    // The single-precision factors.
    Call( "degtorad", { Int( 1 ) } );
    // Compares the raw word because the printed text keeps six digits and would hide a change in
    // the last bits.
    EXPECT_EQ( m_result.m_value.m_words[0], 0x3C8EFA35u );
    Call( "radtodeg", { Int( 1 ) } );
    // This word is one step below the float nearest to 180/pi, so recomputing the factor at higher
    // precision would fail here.
    EXPECT_EQ( m_result.m_value.m_words[0], 0x42652EE0u );
}

// Each function's float form, which the interpreter calls for one float argument, gives the bits
// its native gives, NaN and infinities included.
TEST_F( gmMathLibTest, FloatFormsMatchTheNatives )
{
    const char* names[] = { "abs",     "sgn",      "sqrt",    "floor", "ceil", "round", "degtorad",
                            "deg2rad", "radtodeg", "rad2deg", "cos",   "sin",  "tan",   "acos",
                            "asin",    "atan",     "exp",     "log",   "sign" };
    // Covers both zeros, halves for the rounding functions, a magnitude far beyond int, a
    // subnormal, and values outside the domain of acos, asin, sqrt and log.
    const float inputs[] = { 0.0f,  -0.0f,   0.5f,     -1.5f,     2.5f, 1000.0f,
                             1e30f, -1e-40f, INFINITY, -INFINITY, NAN };
    for ( const char* name : names )
    {
        gmFunctionObject* function = m_machine.GetGlobals()->Get( &m_machine, name ).GetFunctionObjectSafe();
        ASSERT_NE( function, nullptr ) << name;
        // Without a form both calls below would run the native, and the comparison would prove
        // nothing.
        ASSERT_NE( function->GetFloatForm(), nullptr ) << name;
        // The same native without its form, as the interpreter runs any native.
        gmVariable plain = Keep( gmVariable( m_machine.AllocFunctionObject( function->GetNative() ) ) );
        // Keep roots the new function object in a global; held by this C++ variable alone, it
        // could be collected during the allocations of the calls below.
        for ( float x : inputs )
        {
            std::string byForm = Call( name, { Float( x ) } );
            // Saved now because CallOn replaces m_result.
            gmuint formBits = m_result.m_value.m_words[0];
            // A null `this` matches what Call pushes, so the two runs differ in the function
            // object alone.
            std::string byNative = CallOn( gmVariable(), plain, { Float( x ) } );
            EXPECT_EQ( byForm, byNative ) << name << "( " << x << " )";
            // Comparing words lets a NaN equal itself and tells -0 from 0, which a float
            // comparison would not.
            EXPECT_EQ( formBits, m_result.m_value.m_words[0] ) << name << "( " << x << " )";
        }
    }
}

TEST_F( gmMathLibTest, NumberMethods )
{
    // Conversion drops the fraction toward zero, so -2.9 gives -2 where floor would give -3.
    EXPECT_EQ( Method( Float( 2.9f ), "Int" ), "int:2" );
    EXPECT_EQ( Method( Float( -2.9f ), "Int" ), "int:-2" );
    // 3e10 does not fit an int, so the wanted value comes from gmFloatToInt instead of a literal.
    EXPECT_EQ( Method( Float( 3e10f ), "Int" ), "int:" + std::to_string( gmFloatToInt( 3e10f ) ) );
    EXPECT_EQ( Method( Int( 7 ), "String" ), "string:7" );
    EXPECT_EQ( Method( Int( 7 ), "Float" ), "float:7" );
    // The method writes six decimals, unlike the shorter form that Show prints for a float value.
    EXPECT_EQ( Method( Float( 1.5f ), "String" ), "string:1.500000" );
    EXPECT_EQ( Method( Float( 1.5f ), "Float" ), "float:1.5" );
    // The second argument is a tolerance: |1 - 1.25| = 0.25 lies within 0.5.
    EXPECT_EQ( Method( Int( 1 ), "Equal", { Float( 1.25f ), Float( 0.5f ) } ), "int:1" );
    // The tolerance is exclusive: a difference of exactly 1 is not within 1, while the next row's
    // tolerance of 2 accepts it.
    EXPECT_EQ( Method( Float( 1.0f ), "Equal", { Int( 2 ), Int( 1 ) } ), "int:0" );
    EXPECT_EQ( Method( Float( 1.0f ), "Equal", { Int( 2 ), Int( 2 ) } ), "int:1" );
    EXPECT_EQ( Method( Float( 1.0f ), "Equal", { Str( "1" ), Int( 2 ) } ),
               "exception: expecting param 0 (second) as float or int" );
    // The conversions called on other types.
    EXPECT_EQ( CallOn( Table(), TypeMethod( GM_INT, "String" ) ), "exception" );
    // Taking the method from the type's table and calling it through CallOn gives it a `this` that
    // a normal lookup on the value would not.
    EXPECT_EQ( CallOn( gmVariable(), TypeMethod( GM_INT, "Int" ) ), "exception" );
    EXPECT_EQ( CallOn( Vec( 1, 2, 3 ), TypeMethod( GM_FLOAT, "Float" ) ), "exception" );
    EXPECT_EQ( CallOn( Str( "x" ), TypeMethod( GM_FLOAT, "Equal" ), { Int( 1 ), Int( 1 ) } ), "exception" );
    // Vector comes from the string type's table but also accepts a number as `this`, copying it to
    // all three components.
    EXPECT_EQ( CallOn( Int( 3 ), TypeMethod( GM_STRING, "Vector" ) ), "vector:<3,3,3>" );
    EXPECT_EQ( CallOn( Float( 0.5f ), TypeMethod( GM_STRING, "Vector" ) ), "vector:<0.5,0.5,0.5>" );
    EXPECT_EQ( CallOn( Table(), TypeMethod( GM_STRING, "Vector" ) ), "exception" );
}

TEST_F( gmMathLibTest, RandomRanges )
{
    // A fixed seed makes a failing draw repeatable.
    Call( "randseed", { Int( 1234 ) } );
    for ( int draw = 0; draw < 200; ++draw )
    {
        // The upper bound is exclusive, so a range of 1 leaves 0 as the sole result.
        EXPECT_EQ( Call( "randint", { Int( 1 ) } ), "int:0" );
        EXPECT_EQ( Call( "randint", { Int( 5 ), Int( 5 ) } ), "int:5" );
        // Reversed int bounds are not swapped: the range starts at the first argument and spans
        // the difference, so ( 10, 5 ) draws from 10 to 14.
        Call( "randint", { Int( 10 ), Int( 5 ) } );
        EXPECT_TRUE( m_result.m_value.m_int >= 10 && m_result.m_value.m_int < 15 );
        // A negative single argument counts by its magnitude: -4 draws from 0 to 3.
        Call( "randint", { Int( -4 ) } );
        EXPECT_TRUE( m_result.m_value.m_int >= 0 && m_result.m_value.m_int < 4 );
        // The range is taken in 64 bits: the full int range does not overflow.
        Call( "randint", { Int( INT_MIN ), Int( INT_MAX ) } );
        // Any int may come out of this range, so the type is all there is to check.
        EXPECT_EQ( m_result.m_type, GM_INT );
        Call( "randint", { Int( INT_MIN ), Int( 0 ) } );
        // Zero is the exclusive upper bound, so the draw has to be negative.
        EXPECT_LT( m_result.m_value.m_int, 0 );
        Call( "randfloat", { Float( 2.0f ) } );
        EXPECT_TRUE( m_result.m_value.m_float >= 0.0f && m_result.m_value.m_float < 2.0f );
        // Reversed float bounds do act as swapped, unlike those of randint: ( 3, 1 ) draws from 1
        // up to but not including 3.
        Call( "randfloat", { Int( 3 ), Int( 1 ) } );
        EXPECT_TRUE( m_result.m_value.m_float >= 1.0f && m_result.m_value.m_float < 3.0f );
    }
    EXPECT_EQ( Call( "randfloat", { Int( 2 ), Int( 2 ) } ), "float:2" );
    EXPECT_EQ( Call( "randfloat", { Str( "2" ) } ), "exception: expecting param 0 (max) as float or int" );
    // With two arguments the maximum is parameter 1, while the one-argument form above reports it
    // as parameter 0.
    EXPECT_EQ( Call( "randfloat", { Int( 1 ), Str( "2" ) } ),
               "exception: expecting param 1 (max) as float or int" );
    EXPECT_EQ( Call( "randint", { Str( "2" ) } ), "exception: expecting param 0 as int" );
    EXPECT_EQ( Call( "randseed", { Table() } ), "exception: expecting param 0 as int" );
}

// Records 20 pairs of int and float draws, then seeds again with the same number and expects the
// same pairs, so one seed has to govern both functions.
TEST_F( gmMathLibTest, SeedRepeatsTheSequence )
{
    std::vector<std::string> first;
    Call( "randseed", { Int( 99 ) } );
    for ( int draw = 0; draw < 20; ++draw )
    {
        first.push_back( Call( "randint", { Int( 1000 ) } ) + Call( "randfloat", { Float( 1.0f ) } ) );
    }
    // Restarts the sequence; without it these draws would carry on from where the first loop
    // stopped.
    Call( "randseed", { Int( 99 ) } );
    for ( int draw = 0; draw < 20; ++draw )
    {
        // The draws must mirror the recording loop in kind, arguments and number, since one extra
        // or absent draw would shift what follows.
        EXPECT_EQ( Call( "randint", { Int( 1000 ) } ) + Call( "randfloat", { Float( 1.0f ) } ),
                   first[size_t( draw )] );
    }
}
