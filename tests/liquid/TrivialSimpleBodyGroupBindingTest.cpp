// The script type TrivialSimpleBodyGroup: its methods, the refusals of wrong arguments and the
// script destroy callback, also when it changes its own group.

#include "liquid/TrivialSimpleBodyGroupBinding.h"
#include "GroupMemberBody.h"
#include "core/support/WeakHandle.h"
#include "liquid/TrivialObjectBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <cstdlib>
#include <string>
#include <vector>

using common::StrongHandle;
using fluidtest::TrivialObject;
using fluidtest::TrivialSimpleBodyGroup;
using liquidtest::GroupMemberBody;

namespace
{

using GroupWrapper = StrongWrapper<TrivialSimpleBodyGroup>;
using BodyWrapper = StrongWrapper<TrivialObject>;

// Joins the test framework to the script runner, whose machine the tests share with their script
// code. Members are created in C++ and seen by the scripts through wrappers.
class TrivialSimpleBodyGroupBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        gmBindStandardLibraries( &m_machine );
        // The trace function lets the collector reach the script values a group holds, namely its
        // destroy callback and the receiver.
        GroupWrapper::Init( &m_machine, &fluidtest::gmTraceSimpleBodyGroup );
        BodyWrapper::Init( &m_machine );
    }
    // The type ids are static but belong to the machine of one test, so they are cleared before
    // the next test registers the types with another machine.
    void TearDown() override
    {
        GroupWrapper::s_type_id = GM_NULL;
        BodyWrapper::s_type_id = GM_NULL;
    }

    // Global g: a group at (0, 0) of count members b0, b1, ... at (1, 0), (2, 0), ...
    void MakeGroup( int count )
    {
        ASSERT_EQ( RunScript( "global g = Z.NewTrivialSimpleBodyGroup( 4, 0 );" ), "" );
        for ( int i = 0; i < count; ++i )
        {
            // The test keeps a handle of its own, so members can still be examined after the group
            // has let them go. This handle is part of the strong counts checked below.
            m_members.emplace_back( new GroupMemberBody( { float( i + 1 ), 0.0f } ) );
            const std::string name = "b" + std::to_string( i );
            SetGlobal( name.c_str(),
                       gmVar_strongwrapper( &m_machine, StrongHandle<TrivialObject>( m_members.back() ) ) );
            ASSERT_EQ( RunScript( "g.PushBody( " + name + " );" ), "" );
        }
    }
    // Needs g to hold a living group: after g.Zero() or another assignment there is nothing to
    // refer to.
    TrivialSimpleBodyGroup& Group()
    {
        return *static_cast<TrivialSimpleBodyGroup*>( Global( "g" ).GetUserSafe( GroupWrapper::s_type_id ) );
    }
    // The ints of the global script array named name.
    std::vector<int> Ints( const char* name )
    {
        std::vector<int> values;
        const int count = GlobalInt( ( std::string( name ) + "Count" ).c_str() );
        for ( int i = 0; i < count; ++i )
            values.push_back( Evaluate( std::string( name ) + "[" + std::to_string( i ) + "]" ).GetInt() );
        return values;
    }

    std::vector<StrongHandle<GroupMemberBody>> m_members;
};

TEST_F( TrivialSimpleBodyGroupBindingTest, MethodsAreRegisteredInOrder )
{
    // The whole list is compared, so a method that is added, dropped or moved fails the test and
    // has to be entered here at its place.
    const std::vector<std::string> expected = {
        "Zero",
        "Equal",
        "IsStrongWrapper",
        "GetRefCount",
        "Destroy",
        "DestroyBody",
        "PushBody",
        "PopBody",
        "GetPos",
        "GetVelocity",
        "CountBodies",
        "IsAutoDestroy",
        "GetBody",
        "SetVelocity",
        "AddVelocity",
        "SetPos",
        "Replace",
        "Reangle",
        "Update",
        "SetBodySkip",
        "KillFluid",
        "MoveFluidByVelocity",
        "GetNextCollidedBody",
        "GetNextCollidedFluidBody",
        "GetNextValidBody",
        "SetAutoOptionTimer",
        "SetOptionAutoScale",
        "SetOptionAutoDestroy",
        "SetGmFuncDestroy",
    };
    std::vector<std::string> names;
    for ( int i = 0; i < GroupWrapper::s_num_functions; ++i )
        names.emplace_back( GroupWrapper::s_type_functions[i].m_name );
    EXPECT_EQ( names, expected );
}

TEST_F( TrivialSimpleBodyGroupBindingTest, TheConstructorReadsItsPositionLikeTheGroupDoes )
{
    // A single number as position sets both coordinates, so "4, 2" lies at (2, 2). From a vector3
    // just x and y are used, and a value of another kind gives the origin.
    const struct
    {
        const char* arguments;
        float x, y;
    } cases[] = {
        { "", 0, 0 },
        { "4, 2", 2, 2 },
        { "0, 1.5", 1.5f, 1.5f },
        { "0, vector3( 1, 2, 3 )", 1, 2 },
        { "0, \"x\"", 0, 0 },
        { "-5, 3", 3, 3 },      // a negative reserve reserves nothing
        { "1.5, 3", 3, 3 },     // a float reserve reserves nothing
        { "1 << 30, 3", 3, 3 }, // a huge one no more than the body table
    };
    for ( const auto& c : cases )
    {
        const std::string group = std::string( "Z.NewTrivialSimpleBodyGroup( " ) + c.arguments + " )";
        // The constructor expression is inserted twice, so position and count come from two
        // separate groups built with the same arguments.
        EXPECT_EQ( RunScript( "global p = " + group + ".GetPos(); global n = " + group + ".CountBodies();" ),
                   "" );
        EXPECT_EQ( GlobalVector( "p" ), ( std::vector<float>{ c.x, c.y, 0 } ) ) << c.arguments;
        EXPECT_EQ( GlobalInt( "n" ), 0 ) << c.arguments;
    }
}

TEST_F( TrivialSimpleBodyGroupBindingTest, WrongArgumentsAreScriptErrors )
{
    MakeGroup( 2 );
    // Three special receivers: e is an empty group, f is the bare method, to be called without a
    // group as `this`, and z is a wrapper whose handle has been cleared.
    RunScript( "global e = Z.NewTrivialSimpleBodyGroup(); global f = g.MoveFluidByVelocity;"
               "global z = Z.NewTrivialSimpleBodyGroup(); z.Zero();" );
    // The upper index in the messages is the last record of the two-member group. An empty group
    // has no such range and gets a message of its own.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "g.PushBody( 3 );", "Expecting param 0 (body) as fluidtest::TrivialObject" },
        { "g.PushBody( e );", "Expecting param 0 (body) as fluidtest::TrivialObject" },
        { "g.DestroyBody( 2 );", "expecting param 0 (index) as int from 0 to 1" },
        { "g.GetVelocity( -1 );", "expecting param 0 (index) as int from 0 to 1" },
        { "g.GetBody( 1.0 );", "expecting param 0 (index) as int from 0 to 1" },
        { "g.SetVelocity( 5, vector3( 0, 0, 0 ) );", "expecting param 0 (index) as int from 0 to 1" },
        { "g.AddVelocity( null, vector3( 0, 0, 0 ) );", "expecting param 0 (index) as int from 0 to 1" },
        { "g.SetBodySkip( 2 );", "expecting param 0 (index) as int from 0 to 1" },
        { "e.GetBody( 0 );",
          "TrivialSimpleBodyGroup.GetBody: param 0 (index): nothing to index, the container is empty" },
        { "g.SetVelocity( 0, 1 );", "expecting param 1 (v) as vector3 or vector4" },
        { "g.Replace( 1 );", "expecting param 0 (p) as vector3 or vector4" },
        { "g.Reangle();", "expecting param 0 (r) as vector3 or vector4" },
        { "g.KillFluid( 1.0 );", "expecting param 0 (types) as int" },
        { "g.KillFluid( 1, 2 );", "expecting param 1 (p) as vector3 or vector4" },
        { "g.SetAutoOptionTimer( 1.0 );", "expecting param 0 (period) as int" },
        { "e.PopBody();", "TrivialSimpleBodyGroup.PopBody: the group has no bodies" },
        { "g.SetGmFuncDestroy( null, 3 );", "expecting param 1 (function) as function" },
        { "g.SetGmFuncDestroy( g );", "expecting param 1 (function) as function" },
        { "g.MoveFluidByVelocity( 1, \"a\" );", "expecting param 1 (_Value1) as float or int" },
        { "g.MoveFluidByVelocity( 1.0, 2 );", "expecting param 0 (types) as int" },
        // The numbers are checked before `this`.
        { "f( 1, null );", "expecting param 1 (_Value1) as float or int" },
        { "f( 1, 2 );", "Expecting param (pointer) as fluidtest::TrivialSimpleBodyGroup" },
        { "z.SetOptionAutoScale( null );", "expecting param 0 (val) as float or int" },
        { "z.SetOptionAutoScale( 2 );", "Expecting param (pointer) as fluidtest::TrivialSimpleBodyGroup" },
        { "z.Update();", "Expecting param (pointer) as fluidtest::TrivialSimpleBodyGroup" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // Refused calls must not act in part: no record has been added or dropped, and the first
    // member has not been asked to be destroyed.
    EXPECT_EQ( Group().countBodies(), 2 );
    EXPECT_EQ( m_members[0]->flags(), 0u );
}

TEST_F( TrivialSimpleBodyGroupBindingTest, RecordsAreReadAndWrittenByIndex )
{
    MakeGroup( 2 );
    // The sum is (1, 2) + (1, 1) = (2, 3). The third and fourth components are dropped, and the
    // result comes back as a vector3 with z = 0.
    EXPECT_EQ( RunScript( "g.SetVelocity( 1, vector3( 1, 2, 3 ) ); g.AddVelocity( 1, vector4( 1, 1, 1, 1 ) );"
                          "global v = g.GetVelocity( 1 ); global n = g.CountBodies();"
                          "global x = g.GetBody( 0 ); global r = g.GetRefCount();"
                          "g.SetBodySkip( 0 ); global next = g.GetNextValidBody();" ),
               "" );
    EXPECT_EQ( GlobalVector( "v" ), ( std::vector<float>{ 2, 3, 0 } ) );
    EXPECT_EQ( GlobalInt( "n" ), 2 );
    // GetBody makes a new wrapper, but around the same body, so the pointers have to agree.
    EXPECT_EQ( Global( "x" ).GetUserSafe( BodyWrapper::s_type_id ), m_members[0].get() );
    // The group is owned by the script object g alone; calling its methods leaves no reference
    // behind.
    EXPECT_EQ( GlobalInt( "r" ), 1 );
    // Record 0 is marked to be skipped, so the search from the beginning stops at 1.
    EXPECT_EQ( GlobalInt( "next" ), 1 );
    EXPECT_EQ( m_members[0]->strong_count(), 4 ); // the test, b0, x and the group
}

TEST_F( TrivialSimpleBodyGroupBindingTest, SearchesStartAfterAnOptionalIntStart )
{
    MakeGroup( 3 );
    // Member 0 has touched something with its particle 0; that index is a valid result and must
    // not be taken for "none". Member 2 has met just the fluid of bit 0x8.
    m_members[0]->collidedParticle = 0;
    m_members[2]->fluidMask = 0x8;
    // Without a mask, fluid contacts do not count, so the search after 0 finds nothing, while the
    // mask 8 makes it stop at 2. A start of -5 finds nothing either, unlike the particle search of
    // the rigid body, which accepts starts below -1.
    const struct
    {
        const char* call;
        int expected; // -1: null
    } cases[] = {
        { "g.GetNextValidBody()", 0 },
        { "g.GetNextValidBody( 1 )", 2 },
        { "g.GetNextValidBody( -5 )", -1 },
        { "g.GetNextValidBody( 2 )", -1 },
        { "g.GetNextCollidedBody( 2.0 )", 0 }, // a float start counts as absent
        { "g.GetNextCollidedBody( 0, 8 )", 2 },
        { "g.GetNextCollidedBody( 0 )", -1 },
        { "g.GetNextCollidedFluidBody()", -1 },
        { "g.GetNextCollidedFluidBody( -1, 8 )", 2 },
        { "g.GetNextCollidedFluidBody( -1, 8.0 )", -1 }, // a float mask counts as absent: 0
    };
    for ( const auto& c : cases )
    {
        const gmVariable value = Evaluate( c.call );
        // The scripts get null where the search finds no member, so null and the valid index 0
        // stay distinct.
        if ( c.expected < 0 )
            EXPECT_TRUE( value.IsNull() ) << c.call;
        else
            EXPECT_TRUE( value.IsInt() && value.GetInt() == c.expected ) << c.call;
    }
}

TEST_F( TrivialSimpleBodyGroupBindingTest, UpdatesMoveTheFormationAndHandOnTheFluidRules )
{
    MakeGroup( 2 );
    // SetPos puts the group on b0, which leaves the offsets (0, 0) and (1, 0). The quarter turn
    // makes the second (0, 1). From the new position (1, 5) follow (1, 5) for b0 and, with its
    // velocity of 0.5 added, (1.5, 6) for b1.
    EXPECT_EQ(
        RunScript( "g.SetPos( vector3( 1, 0, 0 ) ); g.Replace( vector3( 1, 5, 0 ) );"
                   "g.Reangle( vector3( 0, 1, 0 ) ); g.SetVelocity( 1, vector3( 0.5, 0, 0 ) );"
                   "g.KillFluid( 6 ); g.MoveFluidByVelocity( 2, 4 ); g.Update(); global p = g.GetPos();" ),
        "" );
    // b0 at (1, 0) sits on the group and moves with it; b1 at (2, 0) is turned to (1, 1) and pushed.
    EXPECT_FLOAT_EQ( m_members[0]->requestedPos().x, 1.0f );
    EXPECT_FLOAT_EQ( m_members[0]->requestedPos().y, 5.0f );
    EXPECT_FLOAT_EQ( m_members[1]->requestedPos().x, 1.5f );
    EXPECT_FLOAT_EQ( m_members[1]->requestedPos().y, 6.0f );
    EXPECT_EQ( GlobalVector( "p" ), ( std::vector<float>{ 1, 5, 0 } ) );
    // The second update carries a rule with a position. Its z is replaced by 0, and w = 1 tells it
    // from a rule without a position.
    EXPECT_EQ( RunScript( "g.KillFluid( 1, vector3( 7, 8, 9 ) ); g.Update();" ), "" );
    const GroupMemberBody& b1 = *m_members[1];
    // One entry per update: the first rule was used up by the first update and is not handed on
    // again.
    ASSERT_EQ( b1.kills.size(), 2u );
    EXPECT_EQ( b1.kills[0].mask, 6u );
    EXPECT_EQ( b1.kills[0].area.w, 0.0f ); // no position: (0, 0, 0, 0)
    EXPECT_EQ( b1.kills[1].area.x, 7.0f );
    EXPECT_EQ( b1.kills[1].area.y, 8.0f );
    EXPECT_EQ( b1.kills[1].area.z, 0.0f );
    EXPECT_EQ( b1.kills[1].area.w, 1.0f );
    // The move rule is also good for one update, though two have run.
    ASSERT_EQ( b1.moves.size(), 1u );
    EXPECT_EQ( b1.moves[0].mask, 2u );
    // The factor 4 scales the member's velocity: 4 * 0.5 = 2.
    EXPECT_EQ( b1.moves[0].velocity.x, 2.0f );
}

TEST_F( TrivialSimpleBodyGroupBindingTest, TheTimerDestroysTheMembersWithTheDefaultCallback )
{
    MakeGroup( 2 );
    // A period of 2 lets the first update pass with both members in place; the second one ends the
    // time and empties the group.
    EXPECT_EQ( RunScript( "global before = g.IsAutoDestroy(); g.SetOptionAutoScale( 2 );"
                          "g.SetOptionAutoDestroy(); g.SetAutoOptionTimer( 2 ); g.Update();"
                          "global one = g.CountBodies(); g.Update(); global two = g.CountBodies();"
                          "global after = g.IsAutoDestroy();" ),
               "" );
    EXPECT_EQ( GlobalInt( "before" ), 0 );
    EXPECT_EQ( GlobalInt( "one" ), 2 );
    EXPECT_EQ( GlobalInt( "two" ), 0 );
    EXPECT_EQ( GlobalInt( "after" ), 1 );
    // Without a script callback the group itself flags its members for destruction. The test's own
    // handles keep them alive long enough to read the flag.
    EXPECT_TRUE( m_members[1]->flags() & TrivialObject::BODY_DESTROY );
}

TEST_F( TrivialSimpleBodyGroupBindingTest, DestroyBodyFlagsTheMemberAndEmptiesItsRecord )
{
    MakeGroup( 2 );
    // DestroyBody empties the record but leaves it in place, so the other indices stay valid and
    // the count is still 2. Doing it again on the empty record changes nothing, and PopBody then
    // drops the record.
    EXPECT_EQ( RunScript( "g.DestroyBody( 1 ); global n = g.CountBodies(); global x = g.GetBody( 1 );"
                          "g.DestroyBody( 1 ); g.PopBody(); global m = g.CountBodies();" ),
               "" );
    EXPECT_EQ( GlobalInt( "n" ), 2 );
    EXPECT_TRUE( Global( "x" ).IsNull() );
    EXPECT_EQ( GlobalInt( "m" ), 1 );
    EXPECT_EQ( m_members[1]->flags(), TrivialObject::BODY_DESTROY );
    // The emptied record must have let go of its handle; otherwise the count would be 3.
    EXPECT_EQ( m_members[1]->strong_count(), 2 ); // the test and b1
}

TEST_F( TrivialSimpleBodyGroupBindingTest, TheScriptCallbackGetsTheReceiverAndTheIndex )
{
    MakeGroup( 3 );
    // The dot names in the function refer to the receiver r, so the calls are noted in that table.
    // The callback still gets the member from g.GetBody( i ), which means the record is emptied
    // after the callback returns. PopBody runs it as well, with the index of the last record.
    EXPECT_EQ(
        RunScript( "global r = table( calls = array( 4 ), callsCount = 0 );"
                   "g.SetGmFuncDestroy( r, function( i ) {"
                   "  .calls[ .callsCount ] = i; .callsCount += 1; global held = g.GetBody( i );"
                   "  if ( i == 2 ) { held.Destroy(); } } );"
                   "g.DestroyBody( 1 ); global afterOne = g.GetBody( 1 ); g.PopBody();"
                   "global callsCount = r.callsCount; global calls = r.calls; global n = g.CountBodies();" ),
        "" );
    EXPECT_EQ( Ints( "calls" ), ( std::vector<int>{ 1, 2 } ) );
    EXPECT_TRUE( Global( "afterOne" ).IsNull() );
    EXPECT_EQ( Global( "held" ).GetUserSafe( BodyWrapper::s_type_id ), m_members[2].get() );
    EXPECT_EQ( GlobalInt( "n" ), 2 );
    // The callback decides what becomes of the member.
    EXPECT_EQ( m_members[1]->flags(), 0u );
    EXPECT_EQ( m_members[2]->flags(), TrivialObject::BODY_DESTROY );
    // The first value of held was overwritten, but its wrapper keeps a handle to b1 until it is
    // collected. Without a full collection the count below would be too high.
    m_machine.CollectGarbage( true );
    EXPECT_EQ( m_members[1]->strong_count(), 2 ); // the test and b1
}

TEST_F( TrivialSimpleBodyGroupBindingTest, ACallbackMayChangeItsOwnGroup )
{
    // In the third case Destroy calls back for 0, where the nested pop drops record 2 without a
    // callback, and then for 1, where record 1 goes. Index 2 no longer exists, so the calls are 0
    // and 1. Pushing two bodies during DestroyBody( 0 ) gives 3 + 2 = 5 records.
    const struct
    {
        const char* body;    // of the callback
        const char* trigger; // the call that destroys
        std::vector<int> calls;
        int count; // records left; -1: the group is gone with its script object
    } cases[] = {
        { "g.Destroy();", "g.Destroy();", { 0 }, 0 },
        { "g.Destroy();", "g.DestroyBody( 1 );", { 1 }, 0 },
        { "g.PopBody();", "g.Destroy();", { 0, 1 }, 0 },
        { "g.PopBody();", "g.PopBody();", { 2 }, 2 },
        { "g.DestroyBody( 2 );", "g.DestroyBody( 0 );", { 0 }, 3 }, // the nested destroy is ignored
        { "g.DestroyBody( i );", "g.Destroy();", { 0, 1, 2 }, 0 },
        { "g.Update();", "g.SetAutoOptionTimer( 1 ); g.SetOptionAutoDestroy(); g.Update();", { 0, 1, 2 }, 0 },
        { "g.PushBody( b0 ); g.PushBody( b1 );", "g.DestroyBody( 0 );", { 0 }, 5 },
        { "g.PushBody( b0 );", "g.Destroy();", { 0, 1, 2 }, 0 }, // appended records are only dropped
        { "g.Zero(); sysCollectGarbage( true );", "g.Destroy();", { 0, 1, 2 }, -1 },
    };
    for ( const auto& c : cases )
    {
        // The old handles are dropped so that the members and the globals b0 to b2 start again at
        // index 0; MakeGroup also assigns a new group to g.
        m_members.clear();
        MakeGroup( 3 );
        // A weak handle does not keep the group alive, so it can show that the group is gone. In
        // the last case g is cleared by the callback, and Group() could no longer be used.
        const common::WeakHandle<TrivialSimpleBodyGroup> group( &Group() );
        // The counter is assigned with the keyword global inside the function, since a plain
        // assignment there would create a local and leave the count at zero.
        EXPECT_EQ(
            RunScript( std::string( "global calls = array( 8 ); global callsCount = 0;"
                                    "g.SetGmFuncDestroy( null, function( i ) {"
                                    "  calls[ callsCount ] = i; global callsCount = callsCount + 1; " ) +
                       c.body + " } );" + c.trigger ),
            "" )
            << c.body;
        // The order matters as much as the number: a callback run twice for an index, or one for a
        // record dropped meanwhile, shows up here.
        EXPECT_EQ( Ints( "calls" ), c.calls ) << c.body << " " << c.trigger;
        if ( c.count >= 0 )
            EXPECT_EQ( group.get()->countBodies(), c.count ) << c.body << " " << c.trigger;
        else
            EXPECT_EQ( group.get(), nullptr ) << c.body;
    }
}

TEST_F( TrivialSimpleBodyGroupBindingTest, TheCollectorKeepsTheCallbackAndItsReceiver )
{
    MakeGroup( 1 );
    // Neither the table nor the function is stored in a script variable, so the group is their one
    // remaining holder when the collector runs.
    EXPECT_EQ( RunScript( "g.SetGmFuncDestroy( table( n = 5 ), function( i ) { global seen = .n + i; } );" ),
               "" );
    m_machine.CollectGarbage( true );
    EXPECT_EQ( RunScript( "g.DestroyBody( 0 );" ), "" );
    // The receiver's 5 plus the index 0. The sum shows that both function and table have survived
    // the collection.
    EXPECT_EQ( GlobalInt( "seen" ), 5 );
}

TEST_F( TrivialSimpleBodyGroupBindingTest, AnErrorInTheCallbackStopsTheProgram )
{
    MakeGroup( 1 );
    // Installing the callback raises no error: the missing method is looked up on the int i when
    // the callback runs.
    RunScript( "g.SetGmFuncDestroy( null, function( i ) { i.NoSuchMethod(); } );" );
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, so it does not inherit a copy of a process whose other threads are gone.
    GTEST_FLAG_SET( death_test_style, "threadsafe" ); // the job manager's workers are running
    // The script error ends the process, so the call has to run in a child; the expected exit code
    // is checked from the outside and this process goes on.
    EXPECT_EXIT( RunScript( "g.DestroyBody( 0 );" ), testing::ExitedWithCode( EXIT_FAILURE ), "" );
}

} // namespace
