// The vector4 type: constructor, index and arithmetic operators, methods, type checks and its
// allocation accounting.
#include <cmath>
#include <cstdio>

#include "gmLibTestUtil.h"

namespace
{
// Checks vector4 values, which scripts hold as references to garbage-collected objects, through
// their constructor, operators and methods. Results are compared as text, or as floats read from
// m_result where rounding matters. A C++ variable does not keep such an object alive, so some
// tests store theirs in the global keep. Bad operands and zero lengths are reported on standard
// output, which those tests capture around the call.
class gmVector4Test : public gmLibTest
{
protected:
    // Runs the operator with standard output captured.
    std::string OpCapturing( gmuint opcode, std::vector<gmVariable> operands, std::string& printed )
    {
        // The caller has already built the operands, so what is captured comes from running the
        // operator. gtest allows one capture of a stream at a time, so it must end before the next
        // one starts.
        testing::internal::CaptureStdout();
        std::string result = Op( opcode, operands );
        printed = testing::internal::GetCapturedStdout();
        return result;
    }
};

const float PI = 3.14159265f;
} // namespace

TEST_F( gmVector4Test, Constructor )
{
    EXPECT_EQ( Call( "vector4" ), "vector4:vector4( 0,0,0,0 )" );
    EXPECT_EQ( Call( "vector4", { Int( 2 ) } ), "vector4:vector4( 2,2,2,2 )" );
    EXPECT_EQ( Call( "vector4", { Int( 1 ), Float( 2.5f ) } ), "vector4:vector4( 1,2.5,0,0 )" );
    EXPECT_EQ( Call( "vector4", { Int( 1 ), Int( 2 ), Int( 3 ) } ), "vector4:vector4( 1,2,3,0 )" );
    EXPECT_EQ( Call( "vector4", { Int( 1 ), Int( 2 ), Int( 3 ), Int( 4 ), Int( 5 ) } ),
               "vector4:vector4( 1,2,3,4 )" );
    EXPECT_EQ( Call( "vector4", { Str( "9" ) } ), "vector4:vector4( 0,0,0,0 )" );
}

TEST_F( gmVector4Test, IndexOperatorsShareTheObject )
{
    gmVariable a = Vec4( 1, 2, 3, 4 );
    m_machine.GetGlobals()->Set( &m_machine, "keep", a );
    EXPECT_EQ( Op( BC_GETIND, { a, Int( 3 ) } ), "float:4" );
    // The index is made into an int first: 1.7 becomes 1, a vector3 gives its x of 2.2, cut to 2,
    // and a string counts as 0, so "w" reads the x component.
    EXPECT_EQ( Op( BC_GETIND, { a, Float( 1.7f ) } ), "float:2" );
    EXPECT_EQ( Op( BC_GETIND, { a, Vec( 2.2f, 0, 0 ) } ), "float:3" );
    EXPECT_EQ( Op( BC_GETIND, { a, Str( "w" ) } ), "float:1" );
    // Outside 0..3: nothing is read or written.
    EXPECT_EQ( Op( BC_GETIND, { a, Int( 4 ) } ), "null:null" );
    EXPECT_EQ( Op( BC_GETIND, { a, Int( -1 ) } ), "null:null" );
    // 1e10 does not fit an int; it still has to count as outside.
    EXPECT_EQ( Op( BC_GETIND, { a, Float( 1e10f ) } ), "null:null" );
    Op( BC_SETIND, { a, Int( 4 ), Int( 9 ) } );
    Op( BC_SETIND, { a, Int( -1 ), Int( 9 ) } );
    EXPECT_EQ( Show( a ), "vector4:vector4( 1,2,3,4 )" );
    Op( BC_SETIND, { a, Int( 0 ), Int( 9 ) } );
    Op( BC_SETIND, { a, Int( 1 ), Float( 0.5f ) } );
    // The stored value is reduced to one float: a vector3 gives its x, 7, and a string gives 0.
    Op( BC_SETIND, { a, Int( 2 ), Vec( 7, 8, 9 ) } );
    Op( BC_SETIND, { a, Int( 3 ), Str( "x" ) } );
    // Reads the object through the global, which shows that BC_SETIND changed it in place and made
    // no copy.
    gmVariable b = m_machine.GetGlobals()->Get( &m_machine, "keep" );
    EXPECT_EQ( Show( b ), "vector4:vector4( 9,0.5,7,0 )" );
}

TEST_F( gmVector4Test, Arithmetic )
{
    gmVariable a = Vec4( 1, 2, 3, 4 );
    EXPECT_EQ( Op( BC_OP_ADD, { a, Int( 1 ) } ), "vector4:vector4( 2,3,4,5 )" );
    EXPECT_EQ( Op( BC_OP_MUL, { Int( 2 ), a } ), "vector4:vector4( 2,4,6,8 )" );
    EXPECT_EQ( Op( BC_OP_SUB, { a, Vec4( 1, 1, 1, 1 ) } ), "vector4:vector4( 0,1,2,3 )" );
    EXPECT_EQ( Op( BC_OP_DIV, { a, Float( 2.0f ) } ), "vector4:vector4( 0.5,1,1.5,2 )" );
    EXPECT_EQ( Op( BC_OP_DIV, { a, Int( 0 ) } ), "vector4:vector4( inf,inf,inf,inf )" );
    // A vector3 operand adds nothing to w, so 4 stays 4.
    EXPECT_EQ( Op( BC_OP_ADD, { a, Vec( 1, 1, 1 ) } ), "vector4:vector4( 2,3,4,4 )" );
    // With a string on either side, add joins texts; mul refuses a string, as the bad operand test
    // shows.
    EXPECT_EQ( Op( BC_OP_ADD, { a, Str( "a" ) } ), "string:vector4( 1,2,3,4 )a" );
    EXPECT_EQ( Op( BC_OP_ADD, { Str( "v=" ), a } ), "string:v=vector4( 1,2,3,4 )" );
    // Equality is identity.
    EXPECT_EQ( Op( BC_OP_EQ, { a, Vec4( 1, 2, 3, 4 ) } ), "int:0" );
    EXPECT_EQ( Op( BC_OP_EQ, { a, a } ), "int:1" );
}

namespace
{
// Takes the place of the host's hook and prints to standard output, so the test can see that the
// dump comes before the error line.
void PrintDumpMarker()
{
    std::printf( "stack dump\n" );
}
} // namespace

// A bad operand runs the host's stack dump, prints its line and gives null; the machine's log
// keeps what it held, so the script goes on.
TEST_F( gmVector4Test, BadOperandDumpsTheStackPrintsAndGivesNull )
{
    // The hook is static and so shared by all machines; it has to be set back to null, as done
    // below, or later tests would print the marker too.
    gmMachine::s_stackDumpCallback = PrintDumpMarker;
    gmVariable a = Vec4( 1, 2, 3, 4 );
    struct Case_s
    {
        gmuint m_op;
        gmVariable m_other;
        const char* m_line;
    };
    const Case_s cases[] = {
        { BC_OP_ADD, gmVariable(), "bad parameter in vector4 operator add\n" },
        { BC_OP_SUB, Table(), "bad parameter in vector4 operator sub\n" },
        { BC_OP_MUL, Str( "x" ), "bad parameter in vector4 operator mul\n" },
        { BC_OP_DIV, gmVariable(), "bad parameter in vector4 operator div\n" },
    };
    for ( const Case_s& c : cases )
    {
        // The global keeps this case's operand reachable for the collector while the operator
        // runs.
        m_machine.GetGlobals()->Set( &m_machine, "keep", c.m_other );
        std::string printed;
        EXPECT_EQ( OpCapturing( c.m_op, { a, c.m_other }, printed ), "null:null" ) << c.m_line;
        EXPECT_EQ( printed, std::string( "stack dump\n" ) + c.m_line );
    }
    gmMachine::s_stackDumpCallback = nullptr;
    std::string printed;
    OpCapturing( BC_OP_ADD, { a, gmVariable() }, printed );
    EXPECT_EQ( printed, "bad parameter in vector4 operator add\n" ); // no hook installed

    m_machine.GetLog().LogEntry( "earlier entry" );
    gmTestCode code( m_machine );
    m_machine.GetGlobals()->Set( &m_machine, "a", a );
    // Adds null to a in bytecode. Ending as KILLED means the thread ran to its end and raised no
    // exception.
    code.Sym( BC_GETGLOBAL, "a" ).Op( BC_PUSHNULL ).Op( BC_OP_ADD ).Op( BC_RETV );
    testing::internal::CaptureStdout();
    EXPECT_EQ( gmTestRun( m_machine, code.Build() ), gmThread::KILLED );
    testing::internal::GetCapturedStdout();
    // GetEntry starts at the oldest entry while first is true and clears the flag, so the second
    // call asks for the next entry and null shows there is none.
    bool first = true;
    EXPECT_STREQ( m_machine.GetLog().GetEntry( first ), "earlier entry\n" );
    EXPECT_EQ( m_machine.GetLog().GetEntry( first ), nullptr );
}

TEST_F( gmVector4Test, Methods )
{
    // 9 + 16 + 144 + 7056 is 7225, the square of 85.
    gmVariable v = Vec4( 3, 4, 12, 84 );
    EXPECT_EQ( Method( v, "x" ), "float:3" );
    EXPECT_EQ( Method( v, "w" ), "float:84" );
    EXPECT_EQ( Method( v, "xy" ), "vector4:vector4( 3,4,0,0 )" );
    // The picked components move to the front and the rest is 0, so z and w land in x and y.
    EXPECT_EQ( Method( v, "zw" ), "vector4:vector4( 12,84,0,0 )" );
    EXPECT_EQ( Method( v, "xyz" ), "vector4:vector4( 3,4,12,0 )" );
    EXPECT_EQ( Method( v, "xyzw" ), "vector4:vector4( 3,4,12,84 )" );
    EXPECT_FALSE( m_result.IsSame( v ) );
    EXPECT_EQ( Method( v, "v3" ), "vector:<3,4,12>" );
    EXPECT_EQ( Method( v, "Length" ), "float:85" );
    EXPECT_EQ( Method( v, "lengthSquared" ), "float:7225" );
    EXPECT_EQ( Method( Vec4( 0, 3, 0, 4 ), "unit" ), "vector4:vector4( 0,0.6,0,0.8 )" );
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "perp" ), "vector4:vector4( -2,1,0,0 )" );
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "dot", { Vec4( 1, 1, 1, 1 ) } ), "float:10" );
    EXPECT_EQ( Method( Vec4( -1, -0.0f, 2, -3 ), "abs" ), "vector4:vector4( 1,0,2,3 )" );
    EXPECT_EQ( Method( Vec4( 0, 1, 0, 0 ), "exp" ), "vector4:vector4( 1,2.71828,1,1 )" );
    EXPECT_EQ( Method( Vec4( -2, 0, -0.0f, 3 ), "sign" ), "vector4:vector4( -1,1,1,1 )" );
    EXPECT_EQ( Method( Vec4( 5, 1, 2, 3 ), "clamp", { Vec4( 2, 0, 0, 0 ) } ), "vector4:vector4( 5,5,5,2 )" );
    // Only the argument's x is used, against each component in turn: min( 5, 2 ), min( 1, 2 ),
    // min( 2, 2 ), min( 3, 2 ). The nines have no effect, and max below works alike.
    EXPECT_EQ( Method( Vec4( 5, 1, 2, 3 ), "min", { Vec4( 2, 9, 9, 9 ) } ), "vector4:vector4( 2,1,2,2 )" );
    EXPECT_EQ( Method( Vec4( 5, 1, 2, 3 ), "max", { Vec4( 2, 9, 9, 9 ) } ), "vector4:vector4( 5,2,2,3 )" );
    EXPECT_EQ( Method( Vec4( 1, -1, 0, 0 ), "reflect", { Vec4( 0, 2, 0, 0 ) } ),
               "vector4:vector4( 1,1,0,0 )" );
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "set_w", { Int( 9 ) } ), "vector4:vector4( 1,2,3,9 )" );
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "set_y", { Float( 0.5f ) } ), "vector4:vector4( 1,0.5,3,4 )" );
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "set_w", { Str( "9" ) } ),
               "exception: expecting param 0 (w) as float or int" );
    EXPECT_EQ( Method( Vec4( 1, 2.5f, 3, 4 ), "String" ), "string:vector4( 1,2.5,3,4 )" );
    EXPECT_EQ( Method( Vec4( 1, 2.5f, 3, 4 ), "StringFloat" ),
               "string:vector4( 1.000000,2.500000,3.000000,4.000000 )" );
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "equal", { Vec4( 1.5f, 2, 3, 4 ), Float( 0.6f ) } ), "int:1" );
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "Equal", { Vec4( 1.5f, 2, 3, 4 ), Float( 0.5f ) } ), "int:0" );
    Method( Vec4( 1, 0, 7, 7 ), "rot", { Float( PI / 2 ) } );
    gmVector4 r = Vec4Of( m_result );
    EXPECT_NEAR( r.x, 0.0f, 1e-6f );
    EXPECT_NEAR( r.y, 1.0f, 1e-6f );
    EXPECT_EQ( r.z, 0.0f );
    EXPECT_EQ( r.w, 0.0f );
}

TEST_F( gmVector4Test, ZeroUnitPrintsWarning )
{
    testing::internal::CaptureStdout();
    // Where the vector3 method raises an exception, this one prints a warning and returns zeros,
    // so the script goes on.
    EXPECT_EQ( Method( Vec4( 0, 0, 0, 0 ), "Unit" ), "vector4:vector4( 0,0,0,0 )" );
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        " *** warning: vector4.Unit: vector of length zero passed to Vector.unit() - build in Debug to "
        "get a stack\n" );
}

TEST_F( gmVector4Test, Angles )
{
    Method( Vec4( 1, 0, 0, 0 ), "angle", { Vec4( 0, 1, 0, 0 ) } );
    EXPECT_FLOAT_EQ( m_result.m_value.m_float, PI / 2 );
    // Not normalised: acos( 0.25 ), negated.
    Method( Vec4( 0.5f, 0, 0, 0 ), "angle", { Vec4( 0.5f, 0, 0, 0 ) } );
    EXPECT_NEAR( m_result.m_value.m_float, -1.3181161f, 1e-6f );
    // The dot product is 4 and has to be limited to 1 before acos, which gives NaN outside -1 to
    // 1. The resulting 0 is then negated to -0.0.
    Method( Vec4( 2, 0, 0, 0 ), "Angle", { Vec4( 2, 0, 0, 0 ) } );
    EXPECT_TRUE( m_result.m_value.m_float == 0.0f && std::signbit( m_result.m_value.m_float ) );
    Method( Vec4( 0, 1, 0, 0 ), "angle" );
    EXPECT_FLOAT_EQ( m_result.m_value.m_float, PI / 2 );
    EXPECT_EQ( Method( Vec4( 0, 1, 0, 0 ), "angle", { Vec4( 0, 1, 0, 0 ), Vec4( 0, 1, 0, 0 ) } ),
               "exception: expecting 0 or 1 vector param" );
}

// Methods read only vector4 objects: another `this` or argument raises an exception.
TEST_F( gmVector4Test, TypeChecks )
{
    // Four floats in an array look like a vector4 in content, but the type decides.
    gmVariable notVector = Array( { Float( 1 ), Float( 2 ), Float( 3 ), Float( 4 ) } );
    m_machine.GetGlobals()->Set( &m_machine, "keep", notVector );
    for ( const char* method : { "x", "xyzw", "unit", "angle", "String", "set_x" } )
    {
        EXPECT_EQ( CallOn( notVector, TypeMethod( GM_VECTOR4, method ), { Int( 1 ) } ),
                   "exception: vector4 method called on array" )
            << method;
    }
    for ( const char* method : { "dot", "clamp", "min", "max", "reflect", "equal", "angle" } )
    {
        EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), method, { notVector } ),
                   "exception: expecting param 0 as vector4" )
            << method;
        // A vector3 is refused here although the add operator accepts one.
        EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), method, { Vec( 1, 2, 3 ) } ),
                   "exception: expecting param 0 as vector4" )
            << method;
    }
    EXPECT_EQ( Method( Vec4( 1, 2, 3, 4 ), "dot" ), "exception: expecting param 0 as vector4" );
}

TEST_F( gmVector4Test, Rotate2dReplacesTheVector3Form )
{
    // The fixture's machine has the vector4 library bound, whose Rotate2d gives four components
    // for a float as it does for an int.
    EXPECT_EQ( Method( Float( 0.0f ), "Rotate2d" ), "vector4:vector4( -1,-0,0,0 )" );
}

TEST_F( gmVector4Test, EachObjectCountsSixteenBytes )
{
    int before = m_machine.GetFixedSet().GetMemUsed();
    gmVariable v = Vec4( 1, 2, 3, 4 );
    // 16 is four floats of four bytes.
    EXPECT_EQ( m_machine.GetFixedSet().GetMemUsed(), before + 16 );
    EXPECT_TRUE( gmVector4IsBound( &m_machine ) );
    // Nothing in the machine refers to the object, so the collection frees it although v still
    // names it; v must not be read after this.
    m_machine.CollectGarbage( true );
    EXPECT_EQ( m_machine.GetFixedSet().GetMemUsed(), before );
    (void)v;
}
