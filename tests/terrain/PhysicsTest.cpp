// The physics vector helpers of the table Z on their reference cases, degenerate inputs and
// refused arguments.

#include "terrain/Physics.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <string>

namespace
{

// Runs one-line scripts against the vector helpers of the table Z and checks what comes back. The
// fixture is a test and a script runner at once, so each test gets its own m_machine, with the
// standard libraries and the physics table bound before the test body starts. One test evaluates
// calls and compares the returned value, the other expects a call to stop its thread with a given
// message. Both walk a table of script text, so a new case is a new row.
class PhysicsTest : public ::testing::Test, public ScriptRunner
{
protected:
    PhysicsTest()
    {
        gmBindStandardLibraries( &m_machine );
        physics::Init( m_machine );
    }
};

// Centrifugal force: mass 2, speed squared 25 and offset (10, 0) give 2 * 25 / 10 = 5. With an
// explicit radius the offset keeps its own length: (0, 2) * 1 / 4 = 0.5. A zero offset or radius
// gives the zero vector. LimitLenV2 scales (3, 4), of length 5, by 2.5 / 5. InvalidDirV2 takes
// away the part of v that points along the direction and leaves an opposing v alone; a third
// argument of 0 gives the same result as none.
TEST_F( PhysicsTest, Formulas )
{
    // The pushed velocity rows put the second body at x = 10, moving at -3 towards the first. A
    // first body at rest gets -3, one already retreating at -1 gets the missing -2, and one
    // approaching at 2 still gets -3. Retreating faster, a second body moving away or equal
    // positions give null, which the Zero variant turns into a zero vector.
    const struct
    {
        const char* call;
        bool isNull;
        float x, y;
    } cases[] = {
        { "Z.CentrifugalForceV2( 2, vector3( 3, 4, 0 ), vector3( 10, 0, 0 ) )", false, 5.0f, 0.0f },
        { "Z.CentrifugalForceV2( 1, vector3( 1, 0, 0 ), vector3( 0, 2, 0 ), 4 )", false, 0.0f, 0.5f },
        { "Z.CentrifugalForceV2( 1.5, vector4( 2, 0, 0, 9 ), vector3( 0, -3, 0 ) )", false, 0.0f, -2.0f },
        { "Z.CentrifugalForceV2( 2, vector3( 3, 4, 0 ), vector3( 0, 0, 0 ) )", false, 0.0f, 0.0f },
        { "Z.CentrifugalForceV2( 2, vector3( 3, 4, 0 ), vector3( 1, 0, 0 ), 0 )", false, 0.0f, 0.0f },
        { "Z.LimitLenV2( vector3( 3, 4, 0 ), 10 )", false, 3.0f, 4.0f },
        { "Z.LimitLenV2( vector3( 3, 4, 0 ), 2.5 )", false, 1.5f, 2.0f },
        { "Z.LimitLenV2( vector3( 3, 4, 0 ), 5 )", false, 3.0f, 4.0f },
        { "Z.InvalidDirV2( vector3( 1, 1, 0 ), vector3( 0, 2, 0 ) )", false, 1.0f, 0.0f },
        { "Z.InvalidDirV2( vector3( 1, -1, 0 ), vector3( 0, 2, 0 ) )", false, 1.0f, -1.0f },
        { "Z.InvalidDirV2( vector3( 1, 1, 0 ), vector3( 0, 2, 0 ), 0.5 )", false, 1.0f, 0.5f },
        { "Z.InvalidDirV2( vector3( 1, 1, 0 ), vector3( 0, 2, 0 ), 0 )", false, 1.0f, 0.0f },
        { "Z.InvalidDirV2( vector3( 1, 1, 0 ), vector3( 0, 0, 0 ) )", false, 1.0f, 1.0f },
        { "Z.InvalidDirByUnitV2( vector3( 1, 1, 0 ), vector3( 0, 1, 0 ) )", false, 1.0f, 0.0f },
        { "Z.InvalidDirByUnitV2( vector3( 1, 1, 0 ), vector3( 0, 2, 0 ), 0.25 )", false, 1.0f, 0.0f },
        { "Z.InvalidDirByUnitV2( vector3( 1, 1, 0 ), vector3( 0, -1, 0 ) )", false, 1.0f, 1.0f },
        { "Z.CalcPushedVelocityV2( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), vector3( 10, 0, 0 ), vector3( -3, "
          "0, 0 ) )",
          false, -3.0f, 0.0f },
        { "Z.CalcPushedVelocityV2( vector3( 0, 0, 0 ), vector3( -1, 0, 0 ), vector3( 10, 0, 0 ), vector3( "
          "-3, 0, 0 ) )",
          false, -2.0f, 0.0f },
        { "Z.CalcPushedVelocityV2( vector3( 0, 0, 0 ), vector3( 2, 0, 0 ), vector3( 10, 0, 0 ), vector3( -3, "
          "0, 0 ) )",
          false, -3.0f, 0.0f },
        { "Z.CalcPushedVelocityV2( vector3( 0, 0, 0 ), vector3( -5, 0, 0 ), vector3( 10, 0, 0 ), vector3( "
          "-3, 0, 0 ) )",
          true, 0.0f, 0.0f },
        { "Z.CalcPushedVelocityV2( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), vector3( 10, 0, 0 ), vector3( 3, "
          "0, 0 ) )",
          true, 0.0f, 0.0f },
        { "Z.CalcPushedVelocityV2( vector3( 1, 1, 0 ), vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), vector3( -3, "
          "0, 0 ) )",
          true, 0.0f, 0.0f },
        { "Z.CalcPushedVelocityV2Zero( vector3( 0, 0, 0 ), vector3( -1, 0, 0 ), vector3( 10, 0, 0 ), "
          "vector3( -3, 0, 0 ) )",
          false, -2.0f, 0.0f },
        { "Z.CalcPushedVelocityV2Zero( vector3( 0, 0, 0 ), vector3( -5, 0, 0 ), vector3( 10, 0, 0 ), "
          "vector3( -3, 0, 0 ) )",
          false, 0.0f, 0.0f },
        { "Z.CalcPushedVelocityV2Zero( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), vector3( 10, 0, 0 ), vector3( "
          "3, 0, 0 ) )",
          false, 0.0f, 0.0f },
        { "Z.CalcPushedVelocityV2Zero( vector3( 1, 1, 0 ), vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), vector3( "
          "-3, 0, 0 ) )",
          false, 0.0f, 0.0f },
    };
    for ( const auto& c : cases )
    {
        const gmVariable value = Evaluate( c.call );
        // Null rows leave the loop body here, so their x and y are placeholders that are not
        // compared.
        if ( c.isNull )
        {
            EXPECT_TRUE( value.IsNull() ) << c.call;
            continue;
        }
        // The type has to be settled before m_vec3 is read, hence ASSERT: a wrong type ends the
        // test.
        ASSERT_EQ( value.m_type, GM_VEC3 ) << c.call;
        EXPECT_FLOAT_EQ( value.m_value.m_vec3[0], c.x ) << c.call;
        EXPECT_FLOAT_EQ( value.m_value.m_vec3[1], c.y ) << c.call;
        // The inputs have z = 0, so z is compared exactly rather than within a tolerance.
        EXPECT_EQ( value.m_value.m_vec3[2], 0.0f ) << c.call;
    }
}

// Parameters are counted from 0 in the messages. CentrifugalForceV2 is tried with two and with
// five arguments, on both sides of its range. An explicit null radius is refused, not taken as
// left out, and a missing fourth argument of CalcPushedVelocityV2 is reported as a wrong type, not
// as a wrong count.
TEST_F( PhysicsTest, WrongArgumentsEndTheThread )
{
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.CentrifugalForceV2( 1, vector3( 1, 0, 0 ) );", "expecting 3 or 4 params" },
        { "Z.CentrifugalForceV2( 1, vector3( 1, 0, 0 ), vector3( 1, 0, 0 ), 1, 1 );",
          "expecting 3 or 4 params" },
        { "Z.CentrifugalForceV2( \"m\", vector3( 1, 0, 0 ), vector3( 1, 0, 0 ) );",
          "expecting param 0 (mass) as float or int" },
        { "Z.CentrifugalForceV2( 1, vector3( 1, 0, 0 ), vector3( 1, 0, 0 ), null );",
          "expecting param 3 (radius) as float or int" },
        { "Z.CentrifugalForceV2( 1, 2, vector3( 1, 0, 0 ) );",
          "expecting param 1 (v) as vector3 or vector4" },
        { "Z.LimitLenV2( vector3( 3, 4, 0 ), \"2\" );", "expecting param 1 (limit_len) as float or int" },
        { "Z.InvalidDirV2( {}, vector3( 0, 1, 0 ) );", "expecting param 0 (v) as vector3 or vector4" },
        { "Z.CalcPushedVelocityV2( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), vector3( 1, 0, 0 ) );",
          "expecting param 3 (vel_b) as vector3 or vector4" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
}

} // namespace
