// The verlet script types: registration, node and skeleton methods, and the refusals of wrong
// objects, numbers, flags and counts.

#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/StrongWrapper.h"
#include "softbody/verlet/VerletConstraintGroup.h"
#include "softbody/verlet/VerletInit.h"
#include "softbody/verlet/VerletSkeleton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Results come back through script globals: a script stores a value with "global" and the test
// reads it by name, while "local" values are out of its reach. The script pieces are joined
// without line breaks, so every statement needs its semicolon.
class VerletBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    // The base classes are built first, so the script machine already exists here. The test
    // framework makes a new fixture for each test, so no global or type registration carries over
    // from one test to another.
    VerletBindingTest()
    {
        gmBindStandardLibraries( &m_machine );
        verlet::Init( m_machine );
    }

    void ExpectVector( const char* name, float x, float y )
    {
        const gmVariable value = Global( name );
        // The type is checked before the components are read, since they are only meaningful for a
        // vector. A failed ASSERT leaves this helper but not the calling test, which goes on to
        // its next check.
        ASSERT_EQ( value.m_type, GM_VEC3 ) << name;
        EXPECT_NEAR( value.m_value.m_vec3[0], x, 1e-5f ) << name;
        EXPECT_NEAR( value.m_value.m_vec3[1], y, 1e-5f ) << name;
        // Nodes live in a plane, so z is expected to be exactly 0, whereas x and y allow for
        // rounding.
        EXPECT_EQ( value.m_value.m_vec3[2], 0.0f ) << name;
    }
};

TEST_F( VerletBindingTest, RegistersTheNineTypesInOrder )
{
    const char* names[] = { "VerletSkeleton",
                            "VerletNode",
                            "VerletConstraint",
                            "VerletSpringConstraint",
                            "VerletTargetPosConstraint",
                            "VerletLimitSpeedConstraint",
                            "VerletConstantAngleConstraint",
                            "VerletDiffAngleConstraint",
                            "VerletConstraintGroup" };
    // The nine types must take consecutive ids starting at the skeleton's. Registering them in
    // another order, or another type between them, would make first + index name the wrong type.
    const int first = StrongWrapper<verlet::Skeleton>::s_type_id;
    gmTableObject* z = Global( "Z" ).GetTableObjectSafe();
    ASSERT_NE( z, nullptr );
    for ( int index = 0; index < 9; ++index )
    {
        EXPECT_STREQ( m_machine.GetTypeName( first + index ), names[index] );
        // Each type is created through a function in the global table Z, named "New" plus the type
        // name, as in Z.NewVerletNode.
        EXPECT_EQ( z->Get( &m_machine, ( std::string( "New" ) + names[index] ).c_str() ).m_type,
                   GM_FUNCTION );
    }
}

// A single node is carried through the whole script, so each value depends on the calls before it.
// From SetFixed on the node is fixed, which is what the position calls after it are tested
// against.
TEST_F( VerletBindingTest, NodeMethodsFromScript )
{
    ASSERT_EQ( RunScript( "local n = Z.NewVerletNode( vector3( 1, 2, 0 ), vector3( 0.5, 0, 0 ), 2 );"
                          "global vel = n.GetStepVel(); n.Solve( 1 ); global pos = n.GetPos();"
                          "n.SetAccele( vector3( 0, 3, 0 ) ); global force = n.GetForce();"
                          "n.SetFixed( 1 ); global fixed = n.IsFixed();"
                          "n.SetPos( vector3( 9, 9, 0 ), 1.0 ); n.MovePos( vector4( 1, 1, 0, 0 ) );"
                          "global kept = n.GetPos();"
                          "n.Teleport( vector3( 7, 7, 0 ), 1 ); global forced = n.GetPos();"
                          "n.SetMass( -1 ); global mass = n.GetMass();"
                          "n.Reset( vector3( 3, 4, 0 ) ); global reset = n.GetOldPos();" ),
               "" );
    ExpectVector( "vel", 0.5f, 0.0f );
    // One solve adds the step velocity: 1 + 0.5 = 1.5.
    ExpectVector( "pos", 1.5f, 2.0f );
    // SetAccele takes an acceleration and GetForce returns it times the mass: 3 * 2 = 6.
    ExpectVector( "force", 0.0f, 6.0f );
    EXPECT_EQ( GlobalInt( "fixed" ), 1 );
    // The fixed node ignores both SetPos and MovePos. The 1.0 given to SetPos does not override
    // this, while the integer 1 given to Teleport below does.
    ExpectVector( "kept", 1.5f, 2.0f );
    ExpectVector( "forced", 7.0f, 7.0f );
    // A negative mass is stored as 0, not refused.
    EXPECT_EQ( Global( "mass" ).GetFloat(), 0.0f );
    // Reset reaches the old position too, even though the node is still fixed.
    ExpectVector( "reset", 3.0f, 4.0f );
}

// Lookups outside the valid range give null instead of a script error: the head and tail of an
// empty skeleton, indices -1 and 1 with one node present, an empty group's constraint 0, and node
// 2 of a spring, which has only nodes 0 and 1.
TEST_F( VerletBindingTest, SkeletonIndicesAndGroupViews )
{
    ASSERT_EQ(
        RunScript(
            "local s = Z.NewVerletSkeleton(); global head = s.GetHeadNode(); global tail = s.GetTailNode();"
            "local a = Z.NewVerletNode( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 1 ); s.AddNode( a );"
            "global low = s.GetNode( -1 ); global high = s.GetNode( 1 );"
            "global same = s.GetNode( 0 ).Equal( a ); global count = s.GetNodeCount();"
            "local g = Z.NewVerletConstraintGroup(); global none = g.GetConstraint( 0 );"
            "local sp = Z.NewVerletSpringConstraint( a, a, 1, 0, 0, 1, 0.5, 0, 0, 0 ); g.AddConstraint( sp );"
            "global view = g.GetConstraint( 0 ); global enabled = view.IsEnable();"
            "global noNode = sp.GetNode( 2 ); global gcount = g.GetConstraintCount();" ),
        "" );
    for ( const char* name : { "head", "tail", "low", "high", "none", "noNode" } )
        EXPECT_TRUE( Global( name ).IsNull() ) << name;
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    EXPECT_EQ( GlobalInt( "count" ), 1 );
    EXPECT_EQ( GlobalInt( "enabled" ), 1 );
    EXPECT_EQ( GlobalInt( "gcount" ), 1 );
    // The group hands its members back as the base type, so a script has to keep its own reference
    // to the spring if it wants to call spring methods later.
    EXPECT_STREQ( m_machine.GetTypeName( Global( "view" ).m_type ), "VerletConstraint" );
    // The base view lacks the methods of the spring kind.
    EXPECT_FALSE( RunScript( "view.GetLength();" ).empty() );
}

TEST_F( VerletBindingTest, GroupExecuteFlagsFromScript )
{
    // A target pull with stiffness 1: strength 0.5 twice leaves a quarter, full reaches it.
    ASSERT_EQ(
        RunScript(
            "local n = Z.NewVerletNode( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 1 );"
            "local t = Z.NewVerletTargetPosConstraint( n, vector3( 8, 0, 0 ), 0, 0, 1, 0, 1 );"
            "local g = Z.NewVerletConstraintGroup(); g.AddConstraint( t );"
            "g.Execute( 2, 1.0 ); global half = n.GetPos(); g.Execute( 1, 1 ); global full = n.GetPos();"
            "t.SetEnable( 0 ); n.SetPos( vector3( 0, 0, 0 ) ); g.Execute( 2 ); global off = n.GetPos();"
            "t.Execute( 1 ); global direct = n.GetPos();" ),
        "" );
    // Execute( 2, 1.0 ) counts as not full, because the 1.0 is a float and not an integer flag.
    // Two sweeps at 0.5 then take the node from 0 to 4 and on to 6.
    ExpectVector( "half", 6.0f, 0.0f );
    // The integer 1 does ask for full strength, so the first sweep covers the remaining 2.
    ExpectVector( "full", 8.0f, 0.0f );
    // The group skips the disabled constraint, so the node stays where SetPos put it.
    ExpectVector( "off", 0.0f, 0.0f );
    // Executing the constraint itself ignores the enable flag and pulls the node all the way to 8.
    ExpectVector( "direct", 8.0f, 0.0f );
}

// Zero empties a script object, which is then refused both as an argument and as the object a
// method is called on.
TEST_F( VerletBindingTest, RefusesWrongObjectsNumbersFlagsAndCounts )
{
    RunScript( "global node = Z.NewVerletNode( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 1 );"
               "global zeroed = Z.NewVerletNode( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 1 ); zeroed.Zero();"
               "global skeleton = Z.NewVerletSkeleton(); global group = Z.NewVerletConstraintGroup();"
               "global spring = Z.NewVerletSpringConstraint( node, node, 1, 0, 0, 1, 0.5, 0, 0, 0 );" );
    // Parameters are counted from 0. An integer is accepted where a float is wanted, but not the
    // reverse: Execute( 2.0 ) and GetNode( 0.0 ) fail even though the values are whole. When the
    // object of the call itself is wrong, the message has no parameter number.
    const struct
    {
        const char* source;
        const char* message;
    } cases[] = {
        { "skeleton.AddNode( group );", "Expecting param 0 (node) as verlet::Node" },
        { "skeleton.AddNode( zeroed );", "Expecting param 0 (node) as verlet::Node" },
        { "skeleton.AddNode( 3 );", "Expecting param 0 (node) as verlet::Node" },
        { "Z.NewVerletSpringConstraint( node, skeleton, 1, 0, 0, 1, 0.5, 0, 0, 0 );",
          "Expecting param 1 (node_b) as verlet::Node" },
        { "Z.NewVerletDiffAngleConstraint( node, node, zeroed, 0, 1, 1, 0.5, 0 );",
          "Expecting param 2 (node_c) as verlet::Node" },
        { "Z.NewVerletLimitSpeedConstraint( null, 1 );", "Expecting param 0 (node) as verlet::Node" },
        { "group.AddConstraint( node );", "Expecting param 0 (constraint) as verlet::Constraint" },
        { "group.AddConstraint( group );", "Expecting param 0 (constraint) as verlet::Constraint" },
        { "spring.Zero(); group.AddConstraint( spring );",
          "Expecting param 0 (constraint) as verlet::Constraint" },
        { "group.Execute( 2.0 );", "expecting param 0 (val) as int" },
        { "skeleton.GetNode( 0.0 );", "expecting param 0 (val) as int" },
        { "node.SetMass( \"heavy\" );", "expecting param 0 (val) as float or int" },
        { "skeleton.Rotate( vector3( 0, 0, 0 ), null );", "expecting param 1 (_Value1) as float or int" },
        { "Z.NewVerletSpringConstraint( node, node, 1, 0, 0, \"x\", 0.5, 0, 0, 0 );",
          "expecting param 5 (stiffness) as float or int" },
        { "Z.NewVerletNode( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), null );",
          "expecting param 2 (mass) as float or int" },
        { "Z.NewVerletNode( 1, vector3( 0, 0, 0 ), 1 );", "expecting param 0 (pos) as vector3 or vector4" },
        { "node.SetFixed( 1.0 );", "expecting param 0 (val) as int" },
        { "node.SetGravity( 2 );", "expecting param 0 (val) as vector3 or vector4" },
        { "zeroed.SetPos( vector3( 1, 1, 0 ) );", "Expecting param (node) as verlet::Node" },
        { "zeroed.GetPos();", "Expecting param (pointer) as verlet::Node" },
        { "local f = node.GetPos; f();", "Expecting param (pointer) as verlet::Node" },
    };
    // The cases share one machine and run in order. The spring.Zero() case leaves the global
    // spring empty for good, so a case that needs a working spring has to come before it or make
    // its own.
    for ( const auto& c : cases )
        ExpectError( c.source, c.message );
    EXPECT_EQ( RunScript( "global count = skeleton.GetNodeCount();" ), "" );
    // The refused AddNode calls above must have left the skeleton as it was, with no nodes.
    EXPECT_EQ( GlobalInt( "count" ), 0 );
}

} // namespace
