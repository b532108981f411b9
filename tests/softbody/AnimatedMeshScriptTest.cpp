// The script types AnimSkeleton and AnimatedMesh on the recording null device: a skinned mesh made
// and posed from a script, the joint limit, and every refusal.

#include "display/SpriteHierarchyBinding.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/ScriptRenderFixture.h"
#include "softbody/AnimatedMeshBinding.h"

#include <string>
#include <vector>

using tidewell::AnimSkeleton;

namespace
{

// Drives skeletons and meshes from scripts and checks the globals that the scripts leave behind.
// SetUp() registers the script types first and then makes the shared globals: a skeleton s over
// the two-vertex array a, an empty mesh m, and a skeleton e that never gets vertices. The two
// hierarchies are held both here and in the script, so a test can move one from C++ and see the
// effect after m.Update(). RunScript() returns the error text, and an empty string means the
// script ran without one.
class AnimatedMeshScriptTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        // Registration comes before the first script, which calls the Z.New functions, and before
        // the hierarchies are wrapped as script objects of their type.
        lumo2d::RegisterNBufferedVertexArray( m_machine );
        lumo2d::RegisterSpriteHierarchy( m_machine );
        tidewell::InitAnimatedMesh( m_machine );
        for ( int i = 0; i < 2; ++i )
        {
            m_hierarchies[i] = common::StrongHandle<lumo2d::SpriteHierarchy>( new lumo2d::SpriteHierarchy );
            SetGlobal( i == 0 ? "h0" : "h1", gmVar_strongwrapper( &m_machine, m_hierarchies[i] ) );
        }
        // Vertex 0 sits at the origin and vertex 1 at x = 100, far enough apart for a joint to
        // reach one and not the other. Adding joints and calling Create() on s is left to the
        // tests.
        ASSERT_EQ( RunScript( "global a = Z.NewNBufferedVertexArray( 1, \"POSITION_4F\", 2, vram );"
                              "a.PushBack( vector4( 0, 0, 0, 3 ) ); a.PushBack( vector4( 100, 0, 0, 0 ) );"
                              "global s = Z.NewAnimSkeleton();"
                              "s.SetVertexBuffer( a, vector3( 0, 0, 0 ), 0.0, vector3( 1, 1, 0 ) );"
                              "global m = Z.NewAnimatedMesh(); global e = Z.NewAnimSkeleton();" ),
                   "" );
    }

    // The global big: a skeleton over one vertex more than a skeleton with joints binds.
    void SetTooManyVertices()
    {
        // setCount() brings the array to 32767 vertices in one call. big gets no joints here, and
        // without them the limit does not apply, so the script has to add one to provoke the
        // refusal.
        common::StrongHandle<lumo2d::NBufferedVertexArray> many(
            new lumo2d::NBufferedVertexArray( 0, AnimSkeleton::kMaxBoundVertices + 1, nullptr,
                                              zon::VertexArraySpec::POSITION_4F, zon::USAGE_READ_BACK ) );
        ASSERT_TRUE( many->setCount( many->getCapacity() ) );
        common::StrongHandle<AnimSkeleton> big( new AnimSkeleton );
        big->setVertexBuffer( many, { 0, 0 }, 0, { 1, 1 }, nullptr );
        SetGlobal( "big", gmVar_strongwrapper( &m_machine, big ) );
    }
    // A wrong type is reported with EXPECT_EQ, because gtest's fatal ASSERT macros need a function
    // that returns void.
    std::vector<float> Vector( const char* name )
    {
        const gmVariable value = Global( name );
        EXPECT_EQ( value.m_type, GM_VEC3 ) << name;
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2] };
    }

    common::StrongHandle<lumo2d::SpriteHierarchy> m_hierarchies[2];
};

TEST_F( AnimatedMeshScriptTest, ScriptBindsPosesAndReadsAMesh )
{
    // The joints lie 10 and 30 from vertex 0, which gives joint 0 the weight 0.75. Joint 7 does
    // not exist, and its weight reads as 0 without an error. Mesh joints pair with skeleton joints
    // by index, so h0 has to be added before h1.
    ASSERT_EQ(
        RunScript(
            "global j0 = s.AddJoint( vector3( 10, 0, 0 ), 0.0, 100.0 );"
            "global j1 = s.AddJoint( vector3( -30, 0, 0 ), 0, 100 );"
            "s.Create(); global w = s.GetVertexWeight( 0, 0 ); global absent = s.GetVertexWeight( 0, 7 );"
            "m.AddJoint( h0 ); m.AddJoint( h1 ); m.SetSkeleton( s );" ),
        "" );
    EXPECT_EQ( GlobalInt( "j0" ), 0 );
    EXPECT_EQ( GlobalInt( "j1" ), 1 );
    EXPECT_FLOAT_EQ( Global( "w" ).GetFloat(), 0.75f );
    EXPECT_EQ( Global( "absent" ).GetFloat(), 0.0f );

    // h0 moves 4 away from its bind position. h1 is put exactly on its own, since anywhere else it
    // would pull on vertex 0 with its weight of 0.25.
    m_hierarchies[0]->m_localPos = { 14, 0 };
    m_hierarchies[1]->m_localPos = { -30, 0 };
    ASSERT_EQ(
        RunScript( "m.Update(); global p0 = m.GetVertexPos( 0 ); global p1 = m.GetVertexPos( 1 );"
                   "global outside = m.GetVertexPos( 2 ); global count = m.GetVertexCount();"
                   "global joints = m.GetNumJoint(); global same = m.GetJoint( 1 );"
                   "global out = m.GetVertexBuffer().At( 0 ); global rest = s.GetRestVertexBuffer().Size();"
                   "global none = m.GetJoint( 2 );" ),
        "" );
    // 0.75 * 4 + 0.25 * 0 = 3.
    EXPECT_EQ( Vector( "p0" ), ( std::vector<float>{ 3, 0, 0 } ) );
    // Vertex 1 is 90 from joint 0 but 130 from joint 1, outside the radius of 100. It follows
    // joint 0 alone and moves by the full 4.
    EXPECT_EQ( Vector( "p1" ), ( std::vector<float>{ 104, 0, 0 } ) );
    // A vertex index past the end gives a zero vector, not an error.
    EXPECT_EQ( Vector( "outside" ), ( std::vector<float>{ 0, 0, 0 } ) );
    EXPECT_EQ( GlobalInt( "count" ), 2 );
    EXPECT_EQ( GlobalInt( "joints" ), 2 );
    // The script gets back the very hierarchy that was added, not a copy.
    EXPECT_EQ( Global( "same" ).GetUserSafe( StrongWrapper<lumo2d::SpriteHierarchy>::s_type_id ),
               m_hierarchies[1].get() );
    EXPECT_EQ( GlobalInt( "rest" ), 2 );
    // Index 2 is within the 64 slots but was never filled, so the result is null. Index 64 would
    // be an error.
    EXPECT_TRUE( Global( "none" ).IsNull() );
}

TEST_F( AnimatedMeshScriptTest, SkeletonHoldsAtMost64Joints )
{
    ASSERT_EQ(
        RunScript( "local i = 0; while( i < 64 ) { s.AddJoint( vector3( i, 0, 0 ), 0.5, 2.0 ); i += 1; }"
                   "global full = s.AddJoint( vector3( 0, 0, 0 ), 0.0, 1.0 ); global n = s.GetJointCount();"
                   "s.ClearAll(); global cleared = s.GetJointCount(); global last = s.GetJointPos( 63 );"
                   "global angle = s.GetJointAngle( 63 ); s.JointRadius( 63, 4 );"
                   "global radius = s.GetJointRadius( 63 );" ),
        "" );
    // A full skeleton answers -1 without raising an error, so a script has to look at the result.
    EXPECT_EQ( GlobalInt( "full" ), -1 );
    EXPECT_EQ( GlobalInt( "n" ), 64 );
    EXPECT_EQ( GlobalInt( "cleared" ), 0 );
    // ClearAll() resets the count and leaves the slots as they were, and the index checks go by
    // the 64 slots, not by the count. Joint 63 therefore still has the position and angle from the
    // loop, and its radius can still be changed from 2 to 4.
    EXPECT_EQ( Vector( "last" ), ( std::vector<float>{ 63, 0, 0 } ) );
    EXPECT_EQ( Global( "angle" ).GetFloat(), 0.5f );
    EXPECT_EQ( Global( "radius" ).GetFloat(), 4.0f );
}

TEST_F( AnimatedMeshScriptTest, RefusalsRaiseScriptErrors )
{
    // The last case in the table uses big, so it must exist before the cases run.
    SetTooManyVertices();
    // Joint indices are checked against the 64 slots, but the vertex of GetVertexWeight against
    // the array, here 0 to 1. With no vertices, e has no range to name and gets a message of its
    // own. Zero() leaves a script object that has the right type but no object behind it, and the
    // checks refuse it like a wrong type.
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        { "s.SetVertexBuffer( m, vector3( 0, 0, 0 ), 0.0, vector3( 1, 1, 0 ) );",
          "Expecting param 0 (buffer) as lumo2d::NBufferedVertexArray" },
        { "s.SetVertexBuffer( a, vector3( 0, 0, 0 ), 0.0, vector3( 1, 1, 0 ), a );",
          "Expecting param 4 (vram) as zon::VramManager" },
        { "s.SetVertexBuffer( a, vector3( 0, 0, 0 ), \"0\", vector3( 1, 1, 0 ) );",
          "expecting param 2 (angle) as float or int" },
        { "s.AddJoint( vector3( 0, 0, 0 ), 0.0, null );", "expecting param 2 (radius) as float or int" },
        { "s.GetJointPos( 64 );", "expecting param 0 (index) as int from 0 to 63" },
        { "s.GetJointAngle( -1 );", "expecting param 0 (index) as int from 0 to 63" },
        { "s.MoveJoint( 64, vector3( 0, 0, 0 ) );", "expecting param 0 (index) as int from 0 to 63" },
        { "s.RotateJoint( 0, \"x\" );", "expecting param 1 (_Value1) as float or int" },
        { "s.JointRadius( 0.5, 1 );", "expecting param 0 (index) as int from 0 to 63" },
        { "s.Scale( vector3( 0, 0, 0 ), 2 );", "expecting param 1 (factor) as vector3 or vector4" },
        { "s.GetVertexWeight( 2, 0 );", "expecting param 0 (vertex) as int from 0 to 1" },
        { "e.GetVertexWeight( 0, 0 );",
          "AnimSkeleton.GetVertexWeight: param 0 (vertex): nothing to index, the container is empty" },
        { "e.Create();", "the skeleton has no vertex buffer" },
        { "e.Scale( vector3( 0, 0, 0 ), vector3( 1, 1, 0 ) );", "the skeleton has no vertex buffer" },
        { "m.SetSkeleton( e );", "the skeleton has no vertex buffer" },
        { "m.SetSkeleton( a );", "Expecting param 0 (a_skeleton) as tidewell::AnimSkeleton" },
        { "local z = Z.NewAnimSkeleton(); z.Zero(); m.SetSkeleton( z );",
          "Expecting param 0 (a_skeleton) as tidewell::AnimSkeleton" },
        { "local z = Z.NewAnimSkeleton(); z.Zero(); z.GetJointCount();",
          "Expecting param (pointer) as tidewell::AnimSkeleton" },
        { "m.AddJoint( s );", "Expecting param 0 (a_joint) as lumo2d::SpriteHierarchy" },
        { "m.GetJoint( 64 );", "expecting param 0 (index) as int from 0 to 63" },
        { "m.GetVertexPos( 0.0 );", "expecting param 0 (index) as int" },
        { "big.AddJoint( vector3( 0, 0, 0 ), 0.0, 1.0 ); big.Create();",
          "32767 vertices are more than a skeleton binds (32766)" },
    };
    for ( const auto& c : cases )
        ExpectError( c.script, c.message );

    // A null vram takes the buffer's own manager.
    EXPECT_EQ( RunScript( "s.SetVertexBuffer( a, vector3( 0, 0, 0 ), 0.0, vector3( 1, 1, 0 ), null );" ),
               "" );
}

} // namespace
