// The script type VerletBody and Z.VerletBodyUpdate: settings, the manager's hold on bodies the
// scripts dropped, and the refusals of wrong arguments. The liquid body type, whose library does
// not register it yet, is registered here as a bare type, enough for the argument checks.

#include "softbody/VerletBodyBinding.h"
#include "display/SpriteHierarchyBinding.h"
#include "liquid/TestBody.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "softbody/AnimatedMeshBinding.h"
#include "softbody/VerletBodyMng.h"
#include "softbody/verlet/VerletInit.h"

#include <string>

using common::StrongHandle;
using tidewell::VerletBody;
using tidewell::VerletBodyMng;
using verlet::Node;

namespace
{

// Tests how scripts make, fill and step soft bodies. A new body joins the manager, which holds it
// and steps it on Z.VerletBodyUpdate until the script calls Release(); after that it moves only
// through its own Update. The fixture therefore starts the manager before any script runs.
// RegisterBareType() gives a type just an id and a destructor for garbage collection, so its
// objects can be passed as arguments but get no functions of their own. Tests keep C++ handles to
// the nodes and read the effect of a step from their positions.
template <class T> void RegisterBareType( gmMachine& machine, const char* name )
{
    StrongWrapper<T>::s_type_id = machine.CreateUserType( name );
    machine.RegisterUserCallbacks( StrongWrapper<T>::s_type_id, nullptr,
                                   &StrongWrapper<T>::s_gmGCDestructStrongHandleWrapper, nullptr );
}

class VerletBodyBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        // Z.NewVerletBody raises an error when there is no manager.
        VerletBodyMng::Init();
        gmBindStandardLibraries( &m_machine );
        tidewell::InitAnimatedMesh( m_machine );
        tidewell::InitVerletBody( m_machine );
        verlet::Init( m_machine );
        lumo2d::RegisterSpriteHierarchy( m_machine );
        RegisterBareType<fluidtest::TrivialObject>( m_machine, "TrivialObject" );
    }
    void TearDown() override
    {
        // The bodies are let go while m_machine still exists. NoBodiesWithoutAManager has already
        // shut the manager down by now, so Shutdown() has to accept a second call.
        VerletBodyMng::Shutdown();
        // Type ids are static and outlive the machine that gave them out. Without the reset, a
        // later test would start with ids from a machine that is gone.
        StrongWrapper<lumo2d::SpriteHierarchy>::s_type_id = GM_NULL;
        StrongWrapper<fluidtest::TrivialObject>::s_type_id = GM_NULL;
    }

    // The global and the caller's handle share one object, so a test can read what a script did to
    // it. The type must be registered before this is called.
    template <class T> void SetObject( const char* name, const StrongHandle<T>& object )
    {
        SetGlobal( name, gmVar_strongwrapper( &m_machine, object ) );
    }
    // The result is null if the global is not a VerletBody. The pointer holds no reference, so it
    // is good only while the global or the manager keeps the body.
    VerletBody* Body( const char* name )
    {
        return static_cast<VerletBody*>( Global( name ).GetUserSafe( StrongWrapper<VerletBody>::s_type_id ) );
    }
    // A node at position that falls by gravity (0, -1) per step squared.
    StrongHandle<Node> FallingNode( const char* name )
    {
        StrongHandle<Node> node( new Node( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 1.0f ) );
        // Starting at rest, one step of dt 1 moves the node by -1 * 1 * 1, to y = -1.
        node->setGravity( { 0.0f, -1.0f } );
        SetObject( name, node );
        return node;
    }
    StrongHandle<verlet::Skeleton> SkeletonOf( const char* name, const StrongHandle<Node>& node )
    {
        StrongHandle<verlet::Skeleton> skeleton( new verlet::Skeleton() );
        skeleton->addNode( node );
        SetObject( name, skeleton );
        return skeleton;
    }
};

TEST_F( VerletBodyBindingTest, SettingsReachTheBody )
{
    SetObject( "group", StrongHandle<verlet::ConstraintGroup>( new verlet::ConstraintGroup() ) );
    // Iterations below 1 are raised to 1, so 0 and -3 both end as 1 while 3 stays as it is.
    EXPECT_EQ( RunScript( "global b = Z.NewVerletBody(); b.SetIterations( 0 ); b.SetFixedTime( 1 );"
                          "b.SetConstrainGroup( group ); global c = Z.NewVerletBody(); c.SetIterations( -3 );"
                          "global d = Z.NewVerletBody(); d.SetIterations( 3 ); d.SetPause( 1 );"
                          "global paused = d.IsPaused();" ),
               "" );
    EXPECT_EQ( Body( "b" )->iterations(), 1 );
    EXPECT_TRUE( Body( "b" )->isFixedTime() );
    EXPECT_TRUE( Body( "b" )->constrainGroup() );
    EXPECT_EQ( Body( "c" )->iterations(), 1 );
    EXPECT_EQ( Body( "d" )->iterations(), 3 );
    EXPECT_EQ( GlobalInt( "paused" ), 1 );
    // null clears the group, whereas SetSkeleton( null ) is refused.
    EXPECT_EQ( RunScript( "b.SetConstrainGroup( null );" ), "" );
    EXPECT_FALSE( Body( "b" )->constrainGroup() );
    // Making b, c and d was enough to enter them in the manager.
    EXPECT_EQ( VerletBodyMng::s_me->bodies().size(), 3u );
}

TEST_F( VerletBodyBindingTest, ManagerStepsDroppedBodiesUntilReleased )
{
    const StrongHandle<Node> kept = FallingNode( "kept" );
    const StrongHandle<Node> released = FallingNode( "released" );
    SkeletonOf( "s1", kept );
    SkeletonOf( "s2", released );
    // The two bodies take opposite paths. The script drops b with its node and skeleton, so only
    // the manager still holds that body. r leaves the manager but stays in its global, and its
    // skeleton is set again after Release() so that it has one for its own Update later.
    ASSERT_EQ(
        RunScript( "global b = Z.NewVerletBody(); b.SetSkeleton( s1 ); global b = null;"
                   "global r = Z.NewVerletBody(); r.SetSkeleton( s2 ); r.Release(); r.SetSkeleton( s2 );"
                   "global kept = null; global s1 = null;" ),
        "" );
    // A full collection destroys the wrappers that the script dropped. Without it, the first body
    // might still be alive through its wrapper, and the test would not show that the manager keeps
    // it.
    m_machine.CollectGarbage( true );
    // dt given as an int is the number 1, not a reinterpreted float.
    ASSERT_EQ( RunScript( "Z.VerletBodyUpdate( 1 );" ), "" );
    // The bits of the int 1 read as a float are about 1.4e-45, and a step that short would leave
    // the node practically at 0.
    EXPECT_EQ( kept->pos().y, -1.0f );
    EXPECT_EQ( released->pos().y, 0.0f );
    // The released body still steps through its own Update.
    ASSERT_EQ( RunScript( "r.Update( 1 ); Z.VerletBodyUpdate( 0.0 );" ), "" );
    EXPECT_EQ( released->pos().y, -1.0f );
    // The manager's second update had a dt of 0, so this node has not moved again.
    EXPECT_EQ( kept->pos().y, -1.0f );
}

TEST_F( VerletBodyBindingTest, AddersTakeTheirObjects )
{
    const StrongHandle<Node> n = FallingNode( "n" );
    SetObject( "h", StrongHandle<lumo2d::SpriteHierarchy>( new lumo2d::SpriteHierarchy() ) );
    // The handle is of the base type because that is the type registered in SetUp(). TestBody
    // itself has no script type here.
    const StrongHandle<fluidtest::TrivialObject> liquid( new liquidtest::TestBody() );
    SetObject( "liquid", liquid );
    const StrongHandle<tidewell::AnimatedMesh> mesh( new tidewell::AnimatedMesh() );
    SetObject( "mesh", mesh );
    // The second node of a collision may be null, and nodeB is then empty. The first node has no
    // such freedom.
    ASSERT_EQ(
        RunScript(
            "global b = Z.NewVerletBody(); b.AddCollision( n, null, liquid ); b.AddCollision( n, n, liquid );"
            "b.AddSpriteHierarchy( n, n, n, h ); b.AddMesh( mesh ); b.UpdateMeshHierarchies();" ),
        "" );
    VerletBody& body = *Body( "b" );
    EXPECT_EQ( body.collisions().size(), 2u );
    EXPECT_FALSE( body.collisions()[0].nodeB );
    EXPECT_EQ( body.links().size(), 1u );
    EXPECT_EQ( body.meshCount(), 1 );
    ASSERT_EQ( RunScript( "Z.VerletBodyUpdate( 0.0 );" ), "" );
    // The liquid object carries this flag although the body has no skeleton and the step had no
    // length.
    EXPECT_EQ( liquid->flags(), fluidtest::TrivialObject::BODY_REPLACE );
}

TEST_F( VerletBodyBindingTest, WrongArgumentsAreRefusedAndAddNothing )
{
    FallingNode( "n" );
    SkeletonOf( "s", StrongHandle<Node>( new Node( { 0.0f, 0.0f }, { 0.0f, 0.0f }, 1.0f ) ) );
    SetObject( "h", StrongHandle<lumo2d::SpriteHierarchy>( new lumo2d::SpriteHierarchy() ) );
    SetObject( "liquid", StrongHandle<fluidtest::TrivialObject>( new liquidtest::TestBody() ) );
    // A script object of the Node type with no Node behind it. A check of the type alone would let
    // it through, and AddCollision must refuse it even as the second node, where a plain null is
    // fine.
    gmVariable zeroedNode;
    zeroedNode.SetUser( m_machine.AllocUserObject( nullptr, StrongWrapper<Node>::s_type_id ) );
    SetGlobal( "zeroed", zeroedNode );
    ASSERT_EQ( RunScript( "global b = Z.NewVerletBody();" ), "" );
    struct Case
    {
        const char* call;
        const char* message;
    };
    // The message has to give both the position and the name of the bad argument. The last two
    // cases lack the body itself: f is called without its object, and Zero() has emptied c.
    const Case cases[] = {
        { "b.SetSkeleton( null );", "Expecting param 0 (a_skeleton) as verlet::Skeleton" },
        { "b.SetSkeleton( n );", "Expecting param 0 (a_skeleton) as verlet::Skeleton" },
        { "b.SetConstrainGroup( s );", "Expecting param 0 (a_group) as verlet::ConstraintGroup" },
        { "b.AddMesh( null );", "Expecting param 0 (a_mesh) as tidewell::AnimatedMesh" },
        { "b.AddCollision( zeroed, n, liquid );", "Expecting param 0 (a_node1) as verlet::Node" },
        { "b.AddCollision( n, 1, liquid );", "Expecting param 1 (a_node2) as verlet::Node" },
        { "b.AddCollision( n, zeroed, liquid );", "Expecting param 1 (a_node2) as verlet::Node" },
        { "b.AddCollision( n, n, n );", "Expecting param 2 (a_collision) as fluidtest::TrivialObject" },
        { "b.AddSpriteHierarchy( h, n, n, h );", "Expecting param 0 (a_node) as verlet::Node" },
        { "b.AddSpriteHierarchy( n, null, n, h );", "Expecting param 1 (a_node1) as verlet::Node" },
        { "b.AddSpriteHierarchy( n, n, zeroed, h );", "Expecting param 2 (a_node2) as verlet::Node" },
        { "b.AddSpriteHierarchy( n, n, n, n );",
          "Expecting param 3 (a_sprite_h) as lumo2d::SpriteHierarchy" },
        { "b.SetIterations( \"x\" );", "expecting param 0 (a_iterations) as int" },
        { "b.Update( null );", "expecting param 0 (a_dt) as float or int" },
        { "Z.VerletBodyUpdate( \"x\" );", "expecting param 0 (a_dt) as float or int" },
        { "local f = b.SetPause; f( 1 );", "Expecting param (pointer) as tidewell::VerletBody" },
        { "local c = Z.NewVerletBody(); c.Zero(); c.IsPaused();",
          "Expecting param (pointer) as tidewell::VerletBody" },
    };
    // The error text can hold more than the message, so the message is searched for within it.
    for ( const Case& c : cases )
        EXPECT_NE( RunScript( c.call ).find( c.message ), std::string::npos ) << c.call;
    // The refused calls went to this same b, so one that stored something before it had checked
    // all its arguments would show here. 2 is the number of iterations a new body starts with.
    VerletBody& body = *Body( "b" );
    EXPECT_FALSE( body.skeleton() );
    EXPECT_TRUE( body.collisions().empty() );
    EXPECT_TRUE( body.links().empty() );
    EXPECT_EQ( body.meshCount(), 0 );
    EXPECT_EQ( body.iterations(), 2 );
}

TEST_F( VerletBodyBindingTest, NoBodiesWithoutAManager )
{
    // Without a manager, making a body is an error, but the update does nothing and raises none.
    VerletBodyMng::Shutdown();
    EXPECT_NE( RunScript( "global b = Z.NewVerletBody();" ).find( "no verlet body manager" ),
               std::string::npos );
    EXPECT_EQ( RunScript( "Z.VerletBodyUpdate( 0.5 );" ), "" );
}

} // namespace
