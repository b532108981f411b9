// The script type SpriteMng on the recording null device: the constructor's argument rule, the
// `this` and argument checks of every method, and what each method does to the manager.

#include "display/SpriteMngBinding.h"
#include "SceneTestObjects.h"
#include "display/BufferedVertex.h"
#include "display/DisplayFunctions.h"
#include "display/ShaderProgramBinding.h"
#include "display/TouchRect.h"
#include "render/OrthoViewBinding.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/VramManagerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <string>
#include <vector>

using lumo2d::SpriteMng;

namespace
{

// Runs short scripts against a set of global script objects and then reads the native manager
// behind them. SetUp registers the script types before it creates those globals, among them m, the
// manager under test, and zeroed, a script object whose native manager has been released. Script
// calls and direct C++ calls act on the same manager, so a test can prepare state on one side and
// compare it on the other. The selected rendering pass is static and shared by all managers, which
// is why it is put back after each test.
class SpriteMngBindingTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        // The device comes first and the types next, since the script at the end already calls
        // their constructors.
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        cg_internal::RegisterShaderPrograms( m_machine );
        gm_ortho_view_init( m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
        // Zero() leaves an object of the right type with no manager behind it. It stands for the
        // case where the type matches but the pointer is missing.
        RunScript( "global m = Z.NewSpriteMng(); global zeroed = Z.NewSpriteMng(); zeroed.Zero();"
                   "global camera = Z.NewOrthoView(); global vram = Z.NewVramManager();"
                   "global vp = Z.NewVertexProgram( vram, 0, 0, 0 );"
                   "global fp = Z.NewFragmentProgram( vram, 0, 0, 0 );" );
    }
    void TearDown() override
    {
        // Draw leaves its pass selected, so without this a test could start in the pass of the one
        // before.
        SpriteMng::s_rendering_pass = 0;
        VertexArrayDeviceFixture::TearDown();
    }

    SpriteMng* Manager( const char* global )
    {
        // The type is compared before the pointer is handed out. The pointer holds no reference:
        // it is good only while the script object or a handle keeps the manager.
        return static_cast<SpriteMng*>( Global( global ).GetUserSafe( StrongWrapper<SpriteMng>::s_type_id ) );
    }
    // Adds a reference, so the manager outlives a Zero() in a script for as long as the handle
    // exists.
    MngHandle Handle( const char* global ) { return MngHandle( Manager( global ) ); }
    // The int the expression gives.
    int Int( const std::string& expression )
    {
        // A value of another type fails the expectation and gives -1, which none of the callers
        // expect, instead of being read as an int.
        const gmVariable value = Evaluate( expression );
        EXPECT_TRUE( value.IsInt() ) << expression;
        return value.IsInt() ? value.GetInt() : -1;
    }
};

TEST_F( SpriteMngBindingTest, ConstructorTakesAParentOnlyFromExactlyOneArgument )
{
    // The number of arguments decides before their types do. With two, both are ignored, so "m, m"
    // makes a manager without a parent and "null, 3" is no error, though null alone is refused.
    const struct
    {
        const char* arguments;
        bool nested; // drawn by m
    } cases[] = {
        { "", false },
        { "m", true },
        { "m, m", false },
        { "null, 3", false },
    };
    for ( const auto& c : cases )
    {
        ASSERT_EQ( RunScript( std::string( "global n = Z.NewSpriteMng( " ) + c.arguments + " );" ), "" )
            << c.arguments;
        SpriteMng* made = Manager( "n" );
        ASSERT_NE( made, nullptr ) << c.arguments;
        EXPECT_EQ( made->getManager().get(), c.nested ? Manager( "m" ) : nullptr ) << c.arguments;
        // The parent's whole list is compared, so an entry left by an earlier case would also fail
        // here.
        EXPECT_EQ( Manager( "m" )->m_objects, c.nested ? std::vector<lumo2d::DrawableObject*>{ made }
                                                       : std::vector<lumo2d::DrawableObject*>{} )
            << c.arguments;
        // Releasing n leaves an empty slot in m's list when n was nested. The draw that follows
        // removes it, so the next case starts with an empty list.
        RunScript( "n.Zero();" );
        Manager( "m" )->draw( nullptr ); // drops the slot of a released child
    }
}

TEST_F( SpriteMngBindingTest, ConstructorRefusesOneArgumentOfAnotherType )
{
    // The argument zeroed has the right type but no manager behind it, and is refused with the
    // same message as a wrong type.
    for ( const char* argument : { "null", "camera", "zeroed", "1" } )
    {
        // Clears what an earlier case may have left, so a null afterwards shows that the script
        // stopped before the assignment.
        SetGlobal( "n", gmVariable() );
        ExpectErrorStops( std::string( "global n = Z.NewSpriteMng( " ) + argument + " );",
                          "Expecting param 0 (mng) as lumo2d::SpriteMng\n" );
        EXPECT_TRUE( Global( "n" ).IsNull() ) << argument;
    }
}

TEST_F( SpriteMngBindingTest, MethodsCheckThisWithTheirLabel )
{
    // The arguments are ones the method accepts, so the error can only come from the object it is
    // called on. The label differs from method to method, and scripts see it in the message.
    const struct
    {
        const char* call;
        const char* label;
    } cases[] = {
        { "SetManager( m )", "pointer" },
        { "SetPriority( 1 )", "pointer" },
        { "SetAutoZ( 1 )", "pointer" },
        { "SetDepthParams( 0, 1, 2 )", "ptr" },
        { "NotifyShaderChanged()", "pointer" },
        { "MergeStaticObj( vram, {}, {}, vp, fp )", "ptr" },
        { "ClearMergedStaticObj()", "pointer" },
        { "Draw( 0 )", "ptr" },
        { "Empty()", "ptr" },
        { "Size()", "ptr" },
        { "SetSortDescending( 1 )", "ptr" },
        { "SetScissor( 0, 0, 1, 1 )", "ptr" },
        { "SetCamera( camera )", "ptr" },
        { "GetCamera()", "ptr" },
    };
    for ( const auto& c : cases )
    {
        const std::string message = std::string( "Expecting param (" ) + c.label + ") as lumo2d::SpriteMng\n";
        ExpectErrorStops( std::string( "zeroed." ) + c.call + ";", message );
        // A method called without an object, or on an object of another type.
        const std::string name = std::string( c.call ).substr( 0, std::string( c.call ).find( '(' ) );
        ExpectError( "local f = m." + name + "; f();", message );
        ExpectError( "local f = m." + name + "; camera:f();", message );
    }
    // SetDebugName checks nothing.
    EXPECT_EQ( RunScript( "local f = m.SetDebugName; f(); zeroed.SetDebugName( 1, 2 );" ), "" );
}

TEST_F( SpriteMngBindingTest, RefusedArgumentsChangeNothing )
{
    // A missing argument is reported like one of the wrong type. Ints are strict, so Draw( 1.0 )
    // is refused although 1 is a valid pass, while depth parameters take both number types. Where
    // several arguments are wrong, the message names the first one in checking order: with ( vram,
    // 1, 1, fp, null ) that is param 3, although 1, 2 and 4 are wrong too.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "m.SetManager( null );", "Expecting param 0 (ptr) as lumo2d::SpriteMng\n" },
        { "m.SetManager( zeroed );", "Expecting param 0 (ptr) as lumo2d::SpriteMng\n" },
        { "m.SetManager( camera );", "Expecting param 0 (ptr) as lumo2d::SpriteMng\n" },
        { "m.SetManager( m );", "param 0 (ptr) is this manager or one drawn by it" },
        { "m.SetPriority( 1.5 );", "expecting param 0 (priority) as int" },
        { "m.SetPriority();", "expecting param 0 (priority) as int" },
        { "m.SetDepthParams( 1, \"2\", 3 );", "expecting param 1 (step) as float or int" },
        { "m.SetDepthParams( 1, 2 );", "expecting param 2 (third) as float or int" },
        { "m.SetScissor( 0, 0, 4 );", "expecting param 3 (height) as int" },
        { "m.SetScissor( 0, 0.5, 4, 4 );", "expecting param 1 (y) as int" },
        { "m.Draw( 2 );", "expecting param 0 (pass) as int from 0 to 1" },
        { "m.Draw( -1 );", "expecting param 0 (pass) as int from 0 to 1" },
        { "m.Draw( 1.0 );", "expecting param 0 (pass) as int from 0 to 1" },
        { "m.Draw();", "expecting param 0 (pass) as int from 0 to 1" },
        { "m.SetCamera( null );", "Expecting param 0 (camera) as lumo2d::OrthoView\n" },
        { "m.SetCamera( m );", "Expecting param 0 (camera) as lumo2d::OrthoView\n" },
        // Objects 0, 3 and 4 are checked before either table.
        { "m.MergeStaticObj( null, 1, 1, null, null );", "Expecting param 0 (vram) as zon::VramManager\n" },
        { "m.MergeStaticObj( vram, 1, 1, fp, null );",
          "Expecting param 3 (new_vp) as cg_internal::VertexProgram\n" },
        { "m.MergeStaticObj( vram, 1, 1, vp, vp );",
          "Expecting param 4 (new_fp) as cg_internal::FragmentProgram\n" },
        { "m.MergeStaticObj( vram, 1, {}, vp, fp );", "expecting param 1 (vertex_programs) as table" },
        { "m.MergeStaticObj( vram, {}, null, vp, fp );", "expecting param 2 (fragment_programs) as table" },
    };
    SpriteMng* manager = Manager( "m" );
    manager->m_stateFlags = 0;
    for ( const auto& c : cases )
    {
        // Starts each case from pass 1, so a Draw that stored its argument, or a default of 0,
        // before refusing it would show.
        SpriteMng::s_rendering_pass = 1;
        ExpectErrorStops( c.call, c.message );
        EXPECT_EQ( manager->m_stateFlags, 0u ) << c.call;
        EXPECT_EQ( SpriteMng::s_rendering_pass, 1 ) << c.call;
    }
    // No call was accepted, so these are still the values the constructor gave, including the
    // depth step of -1.
    EXPECT_EQ( manager->getManager().get(), nullptr );
    EXPECT_EQ( manager->getPriority(), 0u );
    EXPECT_EQ( ( std::vector<float>{ manager->m_depthStart, manager->m_depthStep, manager->m_depthParam3 } ),
               ( std::vector<float>{ 0.0f, -1.0f, 0.0f } ) );
    EXPECT_EQ( std::vector<int>( manager->m_scissor, manager->m_scissor + 4 ),
               ( std::vector<int>{ 0, 0, 0, 0 } ) );
    EXPECT_FALSE( manager->m_camera );
}

TEST_F( SpriteMngBindingTest, SettersSetTheirStateAndMarkTheManagerDirty )
{
    using F = SpriteMng::StateFlags;
    // The Draw( 0 ) between two setters clears the dirty bit of the first, so a dirty bit at the
    // end comes from the second. Switches go by truth, not by an int value: 0.5 turns sorting on,
    // and null turns automatic depth off.
    const struct
    {
        const char* calls;
        uint32_t flags;
    } cases[] = {
        { "m.SetAutoZ( 1 );", F::STATE_AUTO_Z | F::STATE_DIRTY },
        { "m.SetAutoZ( 1 ); m.Draw( 0 ); m.SetAutoZ( 0 );", F::STATE_DIRTY },
        { "m.SetAutoZ( 1 ); m.Draw( 0 ); m.SetAutoZ( null );", F::STATE_DIRTY },
        { "m.SetSortDescending( 0.5 );", F::STATE_SORT_DESCENDING | F::STATE_DIRTY },
        { "m.SetSortDescending( 1 ); m.Draw( 0 ); m.SetSortDescending( 0 );", F::STATE_DIRTY },
        { "m.NotifyShaderChanged();", F::STATE_DIRTY },
        { "m.SetDepthParams( 2, -0.5, 7 );", F::STATE_DIRTY },
        // Clipping goes on, also with an empty rectangle; the lists need no rebuild.
        { "m.SetScissor( 0, 0, 0, 0 );", F::STATE_SCISSOR },
        // A merge rebuilds the visible list, so the next draw rebuilds the commands.
        { "m.MergeStaticObj( vram, { vp, 3 }, {}, vp, fp );", F::STATE_DIRTY },
        { "m.ClearMergedStaticObj();", 0 },
        { "m.SetDebugName( \"layer\" );", 0 },
    };
    SpriteMng* manager = Manager( "m" );
    for ( const auto& c : cases )
    {
        // Also drops the mode bits set by the case before, such as the scissor bit.
        manager->m_stateFlags = 0;
        EXPECT_EQ( RunScript( c.calls ), "" ) << c.calls;
        // Compares the whole word, so a call that set a further bit would fail too.
        EXPECT_EQ( manager->m_stateFlags, c.flags ) << c.calls;
    }
    // One case in the table sets the depth parameters. The later calls must have left them alone.
    EXPECT_EQ( ( std::vector<float>{ manager->m_depthStart, manager->m_depthStep, manager->m_depthParam3 } ),
               ( std::vector<float>{ 2.0f, -0.5f, 7.0f } ) );

    // The negative y is stored as given, without clamping.
    EXPECT_EQ( RunScript( "m.SetScissor( 4, -5, 60, 70 );" ), "" );
    EXPECT_EQ( std::vector<int>( manager->m_scissor, manager->m_scissor + 4 ),
               ( std::vector<int>{ 4, -5, 60, 70 } ) );
}

TEST_F( SpriteMngBindingTest, PriorityAndParentChangeTheParentsList )
{
    // The globals keep the managers alive, which the references below rely on when b changes its
    // parent.
    ASSERT_EQ( RunScript( "global a = Z.NewSpriteMng(); global b = Z.NewSpriteMng( a );"
                          "global other = Z.NewSpriteMng( m );" ),
               "" );
    SpriteMng& a = *Manager( "a" );
    SpriteMng& b = *Manager( "b" );
    SpriteMng& m = *Manager( "m" );
    // Creating b may have marked a dirty already. Cleared here, the bit can only come from the new
    // priority.
    a.m_stateFlags = 0;
    EXPECT_EQ( RunScript( "b.SetPriority( 5 );" ), "" );
    EXPECT_EQ( b.getPriority(), 5u );
    // The priority belongs to b, but the parent is the one that has to put its list in order
    // again.
    EXPECT_EQ( a.m_stateFlags, uint32_t( SpriteMng::STATE_DIRTY ) );

    EXPECT_EQ( RunScript( "b.SetManager( m );" ), "" );
    EXPECT_EQ( b.getManager().get(), &m );
    // b is added behind other. The list keeps the order of arrival here, whatever the priority of
    // 5.
    EXPECT_EQ( m.m_objects, ( std::vector<lumo2d::DrawableObject*>{ Manager( "other" ), &b } ) );
    EXPECT_EQ( a.m_objects, std::vector<lumo2d::DrawableObject*>{ nullptr } )
        << "the slot stays until a draw";

    // A manager cannot become drawn by itself or by one it draws.
    ExpectErrorStops( "m.SetManager( b );", "param 0 (ptr) is this manager or one drawn by it" );
    EXPECT_EQ( m.getManager().get(), nullptr );
    // Makes a chain in which m draws b and b draws a. Giving m the parent a would close it into a
    // ring, so the next call shows that the check looks further than direct children.
    EXPECT_EQ( RunScript( "a.SetManager( b );" ), "" );
    ExpectErrorStops( "m.SetManager( a );", "param 0 (ptr) is this manager or one drawn by it" );
}

TEST_F( SpriteMngBindingTest, SizeCountsAReleasedDrawablesSlotUntilTheNextDraw )
{
    // Holds its own reference, so the manager both rectangles are registered with lasts through
    // the test.
    const MngHandle manager = Handle( "m" );
    common::StrongHandle<lumo2d::TouchRect> first( new lumo2d::TouchRect( manager ) );
    common::StrongHandle<lumo2d::TouchRect> second( new lumo2d::TouchRect( manager ) );
    EXPECT_EQ( Int( "m.Size()" ), 2 );
    EXPECT_EQ( Int( "m.Empty()" ), 0 );

    // Drops the last reference. The destroyed rectangle leaves its slot behind, and Size() counts
    // slots, not living drawables.
    first = nullptr;
    EXPECT_EQ( Int( "m.Size()" ), 2 );
    // A draw in either pass removes empty slots: pass 1 here, pass 0 further down.
    RunScript( "m.Draw( 1 );" );
    EXPECT_EQ( Int( "m.Size()" ), 1 );

    second = nullptr;
    // One slot without a drawable still makes the manager count as not empty.
    EXPECT_EQ( Int( "m.Empty()" ), 0 );
    RunScript( "m.Draw( 0 );" );
    EXPECT_EQ( Int( "m.Empty()" ), 1 );
    EXPECT_EQ( Int( "m.Size()" ), 0 );
}

TEST_F( SpriteMngBindingTest, GetCameraGivesANewObjectOnTheSameCamera )
{
    // Without a camera the result is null, not an object with nothing behind it.
    EXPECT_TRUE( Evaluate( "m.GetCamera()" ).IsNull() );
    // The operator == compares the script objects, which differ, while Equal compares the camera
    // behind them, which is the same.
    ASSERT_EQ( RunScript( "m.SetCamera( camera ); global got = m.GetCamera();"
                          "global same = got == camera; global equal = got.Equal( camera );"
                          "global count = camera.GetRefCount();" ),
               "" );
    EXPECT_EQ( GlobalInt( "same" ), 0 );
    EXPECT_EQ( GlobalInt( "equal" ), 1 );
    EXPECT_EQ( GlobalInt( "count" ), 3 ) << "the two script objects and the manager";

    // A new camera lets the previous one go; so does the manager's end.
    EXPECT_EQ( RunScript( "m.SetCamera( Z.NewOrthoView() );" ), "" );
    // The manager's reference is gone, which leaves those of camera and got.
    EXPECT_EQ( Int( "camera.GetRefCount()" ), 2 );
    EXPECT_EQ( RunScript( "m.SetCamera( camera );" ), "" );
    EXPECT_EQ( Int( "camera.GetRefCount()" ), 3 );
    // Ends the manager, as m held the last reference to it, and with it goes its reference to the
    // camera: 3 becomes 2.
    EXPECT_EQ( RunScript( "m.Zero();" ), "" );
    EXPECT_EQ( Int( "camera.GetRefCount()" ), 2 );
}

TEST_F( SpriteMngBindingTest, DrawLeavesItsPassSelectedForLaterManagers )
{
    Events_t events;
    const MngHandle other( new SpriteMng( nullptr ) );
    // One drawable serves both passes through the chain: the depth-writing bindable is used in
    // pass 0, and the one without depth, linked behind it, in pass 1.
    const common::StrongHandle<lumo2d::BindableObject> depthWriting(
        new TestBindable( "Z", lumo2d::BindableObject::DEPTH_TEST_WRITE, events ) );
    const common::StrongHandle<lumo2d::BindableObject> overlay(
        new TestBindable( "O", lumo2d::BindableObject::DEPTH_OFF, events ) );
    depthWriting->setNextBindable( overlay.get() );
    const common::StrongHandle<TestDrawable> drawable( new TestDrawable( "d", other, events ) );
    drawable->m_info = depthWriting;

    // m has no commands in pass 1: nothing reaches the device, and the pass stays selected.
    EXPECT_EQ( RunScript( "m.Draw( 1 );" ), "" );
    EXPECT_EQ( SpriteMng::s_rendering_pass, 1 );
    EXPECT_EQ( TakeLog(), Log_t{} );
    // Drawn from C++ without naming a pass, so it uses the one that the script's Draw on m left
    // selected.
    other->draw( nullptr );
    EXPECT_EQ( events, ( Events_t{ "bind O", "draw d O", "unbind O" } ) );

    events.clear();
    // Nothing about other or its drawable changes between its two draws. The selected pass alone
    // moves it from O to Z.
    EXPECT_EQ( RunScript( "m.Draw( 0 );" ), "" );
    other->draw( nullptr );
    EXPECT_EQ( events, ( Events_t{ "bind Z", "draw d Z", "unbind Z" } ) );
}

TEST_F( SpriteMngBindingTest, DrawDrawsNestedManagersInTheSamePass )
{
    Events_t events;
    // The child is never drawn by name. It is reached only through m, which has no drawables of
    // its own.
    ASSERT_EQ( RunScript( "global child = Z.NewSpriteMng( m );" ), "" );
    const common::StrongHandle<lumo2d::BindableObject> overlay(
        new TestBindable( "O", lumo2d::BindableObject::DEPTH_OFF, events ) );
    const common::StrongHandle<TestDrawable> drawable( new TestDrawable( "d", Handle( "child" ), events ) );
    // With no depth-writing bindable in front, the drawable has nothing to draw in pass 0, so the
    // first Draw leaves the events empty.
    drawable->m_info = overlay;

    EXPECT_EQ( RunScript( "m.Draw( 0 );" ), "" );
    EXPECT_EQ( events, Events_t{} );
    EXPECT_EQ( RunScript( "m.Draw( 1 );" ), "" );
    EXPECT_EQ( events, ( Events_t{ "bind O", "draw d O", "unbind O" } ) );
}

TEST_F( SpriteMngBindingTest, MergeStaticObjTakesItsProgramSetsFromTheTables )
{
    // A mesh is merged only if its vertex program is in the first table and its fragment program
    // in the second. Repeated entries change nothing, and the 3 in the second case does not
    // disturb the match of vp. With { vp }, { vp } the fragment side has no match, so the meshes
    // stay as they are.
    const struct
    {
        const char* tables;
        bool merged;
    } cases[] = {
        { "{ vp }, { fp }", true },
        { "{ vp, 3, vp }, { fp, fp }", true },
        // A value that is not a program adds an entry that matches no mesh.
        { "{ 3 }, { fp }", false },
        { "{ vp }, { vp }", false },
        { "{}, { fp }", false },
    };
    // The script globals own the programs. Each info made below takes further references through
    // its handles.
    auto* vp = static_cast<cg_internal::VertexProgram*>(
        Global( "vp" ).GetUserSafe( StrongWrapper<cg_internal::VertexProgram>::s_type_id ) );
    auto* fp = static_cast<cg_internal::FragmentProgram*>(
        Global( "fp" ).GetUserSafe( StrongWrapper<cg_internal::FragmentProgram>::s_type_id ) );
    ASSERT_NE( vp, nullptr );
    ASSERT_NE( fp, nullptr );
    for ( const auto& c : cases )
    {
        // Two meshes on two infos of the same programs.
        std::vector<common::StrongHandle<lumo2d::BufferedVertex>> meshes;
        for ( int m = 0; m < 2; ++m )
        {
            // Each mesh gets an info of its own, so a single merged object shows that equal
            // programs are enough and a shared info is not needed.
            const common::StrongHandle<lumo2d::BufferedVertexInfo> info( new lumo2d::BufferedVertexInfo );
            info->m_depthMode = lumo2d::BindableObject::DEPTH_TEST_WRITE;
            info->m_mergeable = true;
            info->setVertProgram( common::StrongHandle<cg_internal::VertexProgram>( vp ) );
            info->setFragProgram( common::StrongHandle<cg_internal::FragmentProgram>( fp ) );
            meshes.emplace_back( new lumo2d::BufferedVertex( info, Handle( "m" ) ) );
        }
        EXPECT_EQ( RunScript( std::string( "m.MergeStaticObj( vram, " ) + c.tables + ", vp, fp );" ), "" )
            << c.tables;
        // Two meshes become one merged object, or none is made at all.
        EXPECT_EQ( Manager( "m" )->m_merged.size(), c.merged ? 1u : 0u ) << c.tables;
        // Clearing drops the merged object without bringing the source meshes back. The draw then
        // removes empty slots, including those left by the meshes of an earlier case.
        EXPECT_EQ( RunScript( "m.ClearMergedStaticObj(); m.Draw( 0 );" ), "" );
        EXPECT_TRUE( Manager( "m" )->m_merged.empty() );
        // After a merge nothing is left to count. Without one, the two meshes are still
        // registered.
        EXPECT_EQ( Int( "m.Size()" ), c.merged ? 0 : 2 ) << c.tables;
    }
}

} // namespace
