// Z.CatmullRom and Z.CatmullRomArray through a script machine.

#include "host/curves/Curves.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Runs the curve functions from script text and checks the points they return, so argument parsing
// and curve arithmetic are tested together. The fixture's constructor puts the functions into its
// own script machine, and each test then builds an expression as a string and hands it to
// ExpectVector. Failures take another route: RunScript gives back the error text, which is empty
// on success. The tables of cases share the point lists kLine and kSquare, pasted into the script
// as source.
class CurvesTest : public ::testing::Test, public ScriptRunner
{
protected:
    CurvesTest()
    {
        gmBindStandardLibraries( &m_machine );
        RegisterCurvesGm( m_machine );
    }

    // The vector3 the expression gives, compared per axis within tolerance.
    void ExpectVector( const std::string& expression, float x, float y, float z, float tolerance = 1e-6f )
    {
        const gmVariable value = Evaluate( expression );
        // The type must be checked before the union member m_vec3 is read. A failed assertion
        // leaves only this helper, so the remaining cases of the calling test still run.
        ASSERT_EQ( value.m_type, GM_VEC3 ) << expression;
        EXPECT_NEAR( value.m_value.m_vec3[0], x, tolerance ) << expression;
        EXPECT_NEAR( value.m_value.m_vec3[1], y, tolerance ) << expression;
        EXPECT_NEAR( value.m_value.m_vec3[2], z, tolerance ) << expression;
    }
};

// A script table literal, the form Z.CatmullRom takes. The points are one apart, so with three
// segments the time t falls at segment position 3t: 0.4 gives 1.2, which is 0.2 into the middle
// segment.
const std::string kLine =
    "{ vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 2, 0, 0 ), vector3( 3, 0, 0 ) }";
// A script array, the form Z.CatmullRomArray takes. Passing it to Z.CatmullRom is an error, which
// the bad argument test relies on.
const std::string kSquare =
    "array( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ) )";

TEST_F( CurvesTest, TableCurvePassesThroughItsPoints )
{
    struct Case
    {
        std::string call;
        float x, y, z;
    };
    // Times outside 0 to 1 are clamped: 7.0 gives the last point and -2.0 the first. Halfway
    // through a segment the curve is (-a + 9b + 9c - d) / 16. With the first point repeated, t =
    // 1/6 on kLine uses x = 0, 0, 1, 2 and gives (9 - 2) / 16 = 0.4375, not 0.5.
    const Case cases[] = {
        { "Z.CatmullRom( { vector3( 1, 2, 3 ), vector3( 3, 6, 9 ) }, 0.0 )", 1, 2, 3 },
        { "Z.CatmullRom( { vector3( 1, 2, 3 ), vector3( 3, 6, 9 ) }, 0.5 )", 2, 4, 6 },
        { "Z.CatmullRom( { vector3( 1, 2, 3 ), vector3( 3, 6, 9 ) }, 1 )", 3, 6, 9 }, // an int t
        { "Z.CatmullRom( { vector3( 1, 2, 3 ), vector3( 3, 6, 9 ) }, 7.0 )", 3, 6, 9 },
        { "Z.CatmullRom( { vector3( 1, 2, 3 ), vector3( 3, 6, 9 ) }, -2.0 )", 1, 2, 3 },
        // The middle segment of evenly spaced points is straight; the repeated ends bend the rest.
        { "Z.CatmullRom( " + kLine + ", 0.4 )", 1.2f, 0, 0 },
        { "Z.CatmullRom( " + kLine + ", 0.5 )", 1.5f, 0, 0 },
        { "Z.CatmullRom( " + kLine + ", 1.0 / 6.0 )", 0.4375f, 0, 0 },
        // A number stands for the point ( v, v, v ); other values for the origin.
        { "Z.CatmullRom( { 2, 4.0 }, 1.0 )", 4, 4, 4 },
        { "Z.CatmullRom( { 2, \"text\" }, 1.0 )", 0, 0, 0 },
        { "Z.CatmullRom( {}, 0.5 )", 0, 0, 0 },
    };
    for ( const Case& c : cases )
        ExpectVector( c.call, c.x, c.y, c.z );
}

TEST_F( CurvesTest, NotANumberTimeReadsAsZero )
{
    // The NaN is stored as a script global so that the expressions below can pass it by name.
    // Clamping by comparison alone could let it through, as every ordered comparison with NaN is
    // false.
    SetGlobal( "nan", gmVariable( std::nanf( "" ) ) );
    ExpectVector( "Z.CatmullRom( { vector3( 1, 2, 3 ), vector3( 3, 6, 9 ) }, nan )", 1, 2, 3 );
    ExpectVector( "Z.CatmullRomArray( " + kSquare + ", nan, 0, 0 )", 0, 0, 0 );
}

TEST_F( CurvesTest, ArrayCurveOpenLoopedAndByLength )
{
    struct Case
    {
        std::string arguments;
        float x, y, z;
    };
    // After the time come the loop flag and the normalised flag. Without flags the time spans the
    // whole curve, so 0.5 over three segments is position 1.5; with normalised 0 the time is that
    // position itself, and 9.0 is clamped to the end. At the middle of segment 1, x is (9 + 9) /
    // 16 = 1.125 and y is (9 - 1) / 16 = 0.5.
    const Case cases[] = {
        { kSquare + ", 0.0", 0, 0, 0 },
        { kSquare + ", 1.0", 0, 1, 0 },
        { kSquare + ", 1.0, 1", 0, 0, 0 }, // the loop closes at t = 1
        // On an axis where both segment ends agree, the outer points' coordinates count as 0.
        { kSquare + ", 0.5", 1.125f, 0.5f, 0 },
        { kSquare + ", 1.5, 0, 0", 1.125f, 0.5f, 0 },
        { kSquare + ", 9.0, 0, 0", 0, 1, 0 },
        { kSquare + ", 0.5, 0.0, 1.0", 1.125f, 0.5f, 0 }, // float flags
        // Reflected ends make a single segment straight.
        { "array( vector3( 0, 0, 0 ), vector3( 3, 4, 0 ) ), 0.5", 1.5f, 2, 0 },
    };
    for ( const Case& c : cases )
        ExpectVector( "Z.CatmullRomArray( " + c.arguments + " )", c.x, c.y, c.z );

    // The last flag selects measuring by length. On this single open segment time 0 is expected at
    // the second point and time 1 at the first, the reverse of the cases above. The result is
    // approximate, hence the wider tolerance.
    ExpectVector( "Z.CatmullRomArray( array( vector3( 0, 0, 0 ), vector3( 3, 4, 0 ) ), 0.0, 0, 1, 1 )", 3, 4,
                  0, 2e-5f );
    ExpectVector( "Z.CatmullRomArray( array( vector3( 0, 0, 0 ), vector3( 3, 4, 0 ) ), 1.0, 0, 1, 1 )", 0, 0,
                  0 );
    // A looped segment is measured to its end.
    ExpectVector( "Z.CatmullRomArray( array( vector3( 0, 0, 0 ), vector3( 3, 0, 0 ) ), 1.0, 1, 1, 1 )", 3, 0,
                  0, 2e-5f );

    // One point makes no segment: the call succeeds without a script error but its result is null,
    // so it can't go through ExpectVector.
    EXPECT_EQ( RunScript( "global none = Z.CatmullRomArray( array( vector3( 1, 1, 1 ) ), 0.5 );" ), "" );
    EXPECT_EQ( Global( "none" ).m_type, GM_NULL );
}

TEST_F( CurvesTest, TableGivesItsFirst24Points )
{
    struct Case
    {
        int points;
        float t;
        float expected;
    };
    // Point i has the value i on each axis, so the result tells how many points were used. At t =
    // 0.5 the 24 points give 23 * 0.5 = 11.5, while using all 30 would give 14.5.
    const Case cases[] = {
        { 24, 1.0f, 23 },
        { 30, 1.0f, 23 },
        { 30, 0.5f, 11.5f },
    };
    for ( const Case& c : cases )
    {
        // std::to_string writes a float with six decimals, so 1.0f enters the script as 1.000000,
        // a float and not an int.
        const std::string script =
            "local t = table(); local i = 0; while ( i < " + std::to_string( c.points ) +
            " ) { t[i] = i; i += 1; } global point = Z.CatmullRom( t, " + std::to_string( c.t ) + " );";
        ASSERT_EQ( RunScript( script ), "" ) << script;
        ExpectVector( "point", c.expected, c.expected, c.expected, 1e-5f );
    }
}

TEST_F( CurvesTest, BadPointsAndNumbersAreScriptErrors )
{
    struct Case
    {
        std::string script;
        std::string message;
    };
    // A missing argument is reported with the same message as one of the wrong type, as the third
    // case shows for t.
    const Case cases[] = {
        { "Z.CatmullRom( " + kSquare + ", 0.5 );", "expecting param 0 (points) as table" },
        { "Z.CatmullRom( { 1, 2 }, \"half\" );", "expecting param 1 (t) as float or int" },
        { "Z.CatmullRom( { 1, 2 } );", "expecting param 1 (t) as float or int" },
        { "Z.CatmullRomArray( { 1, 2 }, 0.5 );", "expecting param 0 (points) as array" },
        { "Z.CatmullRomArray( " + kSquare + ", 0.5, \"yes\" );", "expecting param 2 (loop) as float or int" },
        { "Z.CatmullRomArray( " + kSquare + ", 0.5, 0, vector3( 1, 1, 1 ) );",
          "expecting param 3 (normalised) as float or int" },
    };
    // Only part of the error text is compared. A script that wrongly succeeds gives an empty
    // string, in which the message isn't found, so that fails too.
    for ( const Case& c : cases )
        EXPECT_NE( RunScript( c.script ).find( c.message ), std::string::npos ) << c.script;
}

} // namespace
