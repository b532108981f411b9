// The vector3 constructor, the methods of the inline vector3 type and Rotate2d on numbers.
#include <cmath>

#include "gmLibTestUtil.h"
#include "script/libs/gmVector3.h"

namespace
{
// Calls the vector3 constructor and methods on a script machine and compares the results as text
// or, where rounding or the sign of zero matters, as floats. Method leaves its value in m_result,
// and Result and ResultFloat check the type before they read it, so they must directly follow the
// call they are about. The last two tests also step outside the fixture: one runs bytecode on a
// machine of its own and one uses the C++ type without a machine.
class gmVector3LibTest : public gmLibTest
{
protected:
    // The components of the last result, which must be a vector3.
    gmVector3 Result()
    {
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void. A wrong type is reported and the read still goes on.
        EXPECT_EQ( m_result.m_type, GM_VEC3 );
        return gmVector3::FromVariable( m_result );
    }
    float ResultFloat()
    {
        EXPECT_EQ( m_result.m_type, GM_FLOAT );
        return m_result.m_value.m_float;
    }
};

const float PI = 3.14159265f;
} // namespace

TEST_F( gmVector3LibTest, Constructor )
{
    EXPECT_EQ( Call( "vector3" ), "vector:<0,0,0>" );
    EXPECT_EQ( Call( "vector3", { Int( 2 ) } ), "vector:<2,2,2>" );
    EXPECT_EQ( Call( "vector3", { Int( 1 ), Float( 2.5f ) } ), "vector:<1,2.5,0>" );
    EXPECT_EQ( Call( "vector3", { Int( 1 ), Int( 2 ), Int( 3 ), Int( 4 ) } ), "vector:<1,2,3>" );
    // A string is not converted, so its component is 0.
    EXPECT_EQ( Call( "vector3", { Str( "5" ), Int( 2 ), Int( 3 ) } ), "vector:<0,2,3>" );
}

TEST_F( gmVector3LibTest, ComponentsLengthsAndText )
{
    // The numbers give whole lengths: 9 + 16 + 144 is 169, the square of 13, and without z it is
    // 25, the square of 5.
    gmVariable v = Vec( 3, 4, 12 );
    EXPECT_EQ( Method( v, "x" ), "float:3" );
    EXPECT_EQ( Method( v, "y" ), "float:4" );
    EXPECT_EQ( Method( v, "z" ), "float:12" );
    EXPECT_EQ( Method( v, "xy" ), "vector:<3,4,0>" );
    EXPECT_EQ( Method( v, "xyz" ), "vector:<3,4,12>" );
    for ( const char* name : { "len", "length", "Length" } )
    {
        EXPECT_EQ( Method( v, name ), "float:13" ) << name;
    }
    EXPECT_EQ( Method( v, "len2d" ), "float:5" );
    for ( const char* name : { "lensqr", "lengthSquared", "LengthSquared" } )
    {
        EXPECT_EQ( Method( v, name ), "float:169" ) << name;
    }
    EXPECT_EQ( Method( v, "lensqr2d" ), "float:25" );
    EXPECT_EQ( Method( Vec( 1, 2.5f, -3 ), "String" ), "string:vector3( 1,2.5,-3 )" );
    EXPECT_EQ( Method( Vec( 1, 2.5f, -3 ), "StringFloat" ), "string:vector3( 1.000000,2.500000,-3.000000 )" );
    EXPECT_EQ( Method( Vec( 1, 2, 3 ), "v4" ), "vector4:vector4( 1,2,3,0 )" );
    EXPECT_EQ( Method( Vec( 1, 2, 3 ), "v4_1" ), "vector4:vector4( 1,2,3,1 )" );
}

TEST_F( gmVector3LibTest, Normalising )
{
    EXPECT_EQ( Method( Vec( 3, 4, 0 ), "unit" ), "vector:<0.6,0.8,0>" );
    EXPECT_EQ( Method( Vec( 0, 0, 0 ), "Unit" ), "exception: vector of length zero passed to Vector.unit()" );
    // The three components are divided by the length in x and y alone, here 5, so z is scaled to
    // 1.6 and not dropped.
    EXPECT_EQ( Method( Vec( 3, 4, 8 ), "unit2d" ), "vector:<0.6,0.8,1.6>" );
    EXPECT_EQ( Method( Vec( 0, 0, 5 ), "unit2d" ),
               "exception: vector of length zero passed to Vector.unit()" );
    EXPECT_EQ( Method( Vec( 0, 0, 5 ), "unit2d_safe" ), "null:null" );
    EXPECT_EQ( Method( Vec( 3, 4, 8 ), "unit2d_safe" ), "vector:<0.6,0.8,1.6>" );
    EXPECT_EQ( Method( Vec( 0, 0, 5 ), "unit2d_safe_zero" ), "vector:<0,0,0>" );
    // A length of 1e-10 is not zero but is treated as such, and z is cleared with the rest.
    EXPECT_EQ( Method( Vec( 1e-10f, 0, 5 ), "unit2d_safe_zero" ), "vector:<0,0,0>" );
    EXPECT_EQ( Method( Vec( 0, 2, 5 ), "unit2d_safe_zero" ), "vector:<0,1,2.5>" );
    // A component near zero comes back as it is instead of becoming a huge number: 1e-7 stays
    // 1e-7.
    EXPECT_EQ( Method( Vec( 2, 0, 1e-7f ), "rcp" ), "vector:<0.5,0,1e-07>" );
    EXPECT_EQ( Method( Vec( -4, 1, 0 ), "Rcp" ), "vector:<-0.25,1,0>" );
}

TEST_F( gmVector3LibTest, Angles )
{
    Method( Vec( 1, 0, 0 ), "angle", { Vec( 0, 1, 0 ) } );
    EXPECT_FLOAT_EQ( ResultFloat(), PI / 2 );
    // The angle has a sign: the turn from `this` to the argument is positive from x towards y and
    // negative the other way. Without an argument the turn is measured from the x axis to `this`.
    Method( Vec( 0, 1, 0 ), "angle", { Vec( 1, 0, 0 ) } );
    EXPECT_FLOAT_EQ( ResultFloat(), -PI / 2 );
    Method( Vec( 0, 1, 0 ), "angle2d" );
    EXPECT_FLOAT_EQ( ResultFloat(), PI / 2 );
    // For parallel and opposite vectors the 2D determinant is 0, which takes the negative sign,
    // hence -0.0 here and -PI below. signbit is needed since -0.0 compares equal to 0.0.
    Method( Vec( 2, 0, 0 ), "Angle", { Vec( 5, 0, 0 ) } );
    EXPECT_TRUE( std::signbit( ResultFloat() ) && ResultFloat() == 0.0f ); // parallel: -0.0
    Method( Vec( 1, 0, 0 ), "Angle", { Vec( -3, 0, 0 ) } );
    EXPECT_FLOAT_EQ( ResultFloat(), -PI );
    EXPECT_EQ( Method( Vec( 1, 0, 0 ), "angle", { Vec( 0, 1, 0 ), Vec( 0, 1, 0 ) } ),
               "exception: expecting 0 or 1 vector param" );
    EXPECT_EQ( Method( Vec( 1, 0, 0 ), "angle", { Int( 1 ) } ), "exception: expecting param 0 as vector3" );

    EXPECT_EQ( Method( Vec( 0, 0, 0 ), "AngleSafe" ), "null:null" );
    EXPECT_EQ( Method( Vec( 0, 0, 0 ), "AngleSafeZero" ), "float:0" );
    EXPECT_EQ( Method( Vec( 1, 0, 0 ), "angle2d_safe", { Vec( 0, 0, 3 ) } ), "null:null" );
    EXPECT_EQ( Method( Vec( 1, 0, 0 ), "angle2d_safe_zero", { Vec( 0, 0, 3 ) } ), "float:0" );
    Method( Vec( 1, 0, 0 ), "angle2d_safe", { Vec( 0, 2, 0 ) } );
    EXPECT_FLOAT_EQ( ResultFloat(), PI / 2 );
}

TEST_F( gmVector3LibTest, ComponentWise )
{
    EXPECT_EQ( Method( Vec( 1, 2, 3 ), "perp" ), "vector:<-2,1,0>" );
    EXPECT_EQ( Method( Vec( 1, 2, 3 ), "perp2d" ), "vector:<-2,1,0>" );
    EXPECT_EQ( Method( Vec( 1, 2, 3 ), "dot", { Vec( 4, 5, 6 ) } ), "float:32" );
    EXPECT_EQ( Method( Vec( 1, 2, 3 ), "det2d", { Vec( 4, 5, 6 ) } ), "float:-3" );
    EXPECT_EQ( Method( Vec( -1, -0.0f, 2 ), "abs" ), "vector:<1,0,2>" );
    EXPECT_EQ( Method( Vec( 5, -5, 0.5f ), "clamp", { Vec( 0, 0, 0 ), Vec( 1, 1, 1 ) } ),
               "vector:<1,0,0.5>" );
    EXPECT_EQ( Method( Vec( NAN, 2, 0 ), "clamp", { Vec( -1, 0, 0 ), Vec( 1, 1, 1 ) } ), "vector:<-1,1,0>" );
    EXPECT_EQ( Method( Vec( 0, 1, 0 ), "exp" ), "vector:<1,2.71828,1>" );
    // Zero counts as positive, and so does -0.0.
    EXPECT_EQ( Method( Vec( -2, 0, -0.0f ), "sign" ), "vector:<-1,1,1>" );
    EXPECT_EQ( Method( Vec( 1, 5, 3 ), "min", { Vec( 2, 3, 3 ) } ), "vector:<1,3,3>" );
    EXPECT_EQ( Method( Vec( 1, 5, 3 ), "max", { Vec( 2, 3, 3 ) } ), "vector:<2,5,3>" );
    // The normal need not have length 1: (0, 2, 0) acts as (0, 1, 0). Used as it stands, it would
    // give y = -1 + 8 = 7.
    EXPECT_EQ( Method( Vec( 1, -1, 0 ), "reflect", { Vec( 0, 2, 0 ) } ), "vector:<1,1,0>" );
    EXPECT_EQ( Method( Vec( 1, 2, 3 ), "min", { Float( 1.0f ) } ),
               "exception: expecting param 0 as vector3" );
    // rot turns x and y and sets z to 0, so the 7 is gone. x comes out only near 0, as PI / 2 is
    // rounded.
    Method( Vec( 1, 0, 7 ), "rot", { Float( PI / 2 ) } );
    gmVector3 r = Result();
    EXPECT_NEAR( r.x, 0.0f, 1e-6f );
    EXPECT_NEAR( r.y, 1.0f, 1e-6f );
    EXPECT_EQ( r.z, 0.0f );
    EXPECT_EQ( Method( Vec( 1, 0, 7 ), "rot", { Str( "a" ) } ),
               "exception: expecting param 0 (angle) as float or int" );
}

TEST_F( gmVector3LibTest, SettersAndEquality )
{
    gmVariable v = Vec( 1, 2, 3 );
    EXPECT_EQ( Method( v, "set_x", { Int( 7 ) } ), "vector:<7,2,3>" );
    EXPECT_EQ( Method( v, "set_y", { Int( 7 ) } ), "vector:<1,7,3>" );
    EXPECT_EQ( Method( v, "set_z", { Float( 0.5f ) } ), "vector:<1,2,0.5>" );
    // The setters return a changed copy; v itself still holds its old values.
    EXPECT_EQ( Show( v ), "vector:<1,2,3>" );
    EXPECT_EQ( Method( v, "set_y", { Str( "7" ) } ), "exception: expecting param 0 (value) as float or int" );
    EXPECT_EQ( Method( v, "equal", { Vec( 1.05f, 2, 3 ), Float( 0.1f ) } ), "int:1" );
    // A difference of 0.5 is not below an epsilon of 0.5. For the same reason an epsilon of 0
    // makes even identical vectors unequal.
    EXPECT_EQ( Method( v, "Equal", { Vec( 1.5f, 2, 3 ), Float( 0.5f ) } ), "int:0" ); // strictly less
    EXPECT_EQ( Method( v, "Equal", { Vec( 1, 2, 3 ), Int( 0 ) } ), "int:0" );
    EXPECT_EQ( Method( v, "equal", { Vec( 1, 2, 3 ) } ),
               "exception: expecting param 1 (epsilon) as float or int" );
}

// A method value called with another `this` reads (0, 0, 0).
TEST_F( gmVector3LibTest, NonVectorThisIsZero )
{
    EXPECT_EQ( CallOn( Str( "x" ), TypeMethod( GM_VEC3, "xyz" ) ), "vector:<0,0,0>" );
    EXPECT_EQ( CallOn( Int( 5 ), TypeMethod( GM_VEC3, "len" ) ), "float:0" );
}

TEST_F( gmVector3LibTest, Rotate2dOnNumbers )
{
    // With the vector4 library bound, Rotate2d gives a vector4.
    EXPECT_EQ( Method( Int( 0 ), "Rotate2d" ), "vector4:vector4( -1,-0,0,0 )" );
    Method( Float( 3.14159f ), "Rotate2d" );
    gmVector4 v = Vec4Of( m_result );
    EXPECT_NEAR( v.x, 1.0f, 1e-5f );
    EXPECT_NEAR( v.y, 0.0f, 1e-5f );

    gmMachine own; // only the machine's own libraries
    gmTestCode code( own );
    // BC_DUP copies the 0 so that one copy serves as `this` while BC_GETDOT turns the other into
    // the method; BC_CALL then passes no arguments.
    code.Int( 0 ).Op( BC_DUP ).Sym( BC_GETDOT, "Rotate2d" ).Op( BC_CALL, 0 ).Op( BC_RETV );
    gmVariable result;
    ASSERT_EQ( gmTestRun( own, code.Build(), &result ), gmThread::KILLED );
    char text[64];
    EXPECT_STREQ( result.AsString( &own, text, int( sizeof( text ) ) ), "<-1,-0,0>" );
}

TEST( gmVector3, RemainderMatchesTheModOperator )
{
    // The remainder takes the sign of the left side: 7.5 - 3 * 2 is 1.5, and -7.5 gives -1.5.
    // These values are exact in binary, so plain equality holds.
    gmVector3 r = gmVector3{ 7.5f, -7.5f, 1.0f } % gmVector3{ 2.0f, 2.0f, 0.5f };
    EXPECT_EQ( r.x, 1.5f );
    EXPECT_EQ( r.y, -1.5f );
    EXPECT_EQ( r.z, 0.0f );
}
