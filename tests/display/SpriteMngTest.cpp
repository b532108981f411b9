/*
 * Checks how a scene manager turns its drawables into per-pass draw commands, and when it
 * rebuilds, sorts and runs them. Test drawables and bindables append to one event list, so a
 * returned list such as "bind A", "draw d1 A" gives the exact order of calls. Commands are
 * prepared on a draw while the manager is dirty and are kept afterwards, so tests that change a
 * field directly must also mark the manager dirty. The last tests compare scissor rectangles with
 * worked window coordinates.
 */
#include "display/SpriteMng.h"
#include "SceneTestObjects.h"
#include "render/VertexArrayDeviceFixture.h"

#include "display/SceneScissor.h"
#include "display/TouchRect.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"

#include <string>
#include <utility>
#include <vector>

using lumo2d::BindableObject;
using lumo2d::DrawableObject;
using lumo2d::SpriteMng;

namespace
{

using DrawableHandle = common::StrongHandle<TestDrawable>;
using BindableHandle = common::StrongHandle<BindableObject>;

class SpriteMngTest : public VertexArrayDeviceFixture
{
protected:
    // The pass number and the shared bindable are static, so values left by one test would reach
    // the next. The nested manager test changes the depth mode and the chain of that bindable.
    void TearDown() override
    {
        SpriteMng::s_rendering_pass = 0;
        SpriteMng::s_bindable_obj.m_depthMode = BindableObject::DEPTH_OFF;
        SpriteMng::s_bindable_obj.setNextBindable( nullptr );
        VertexArrayDeviceFixture::TearDown();
    }

    BindableHandle Bindable( const char* name, int depthMode )
    {
        return BindableHandle( new TestBindable( name, depthMode, m_events ) );
    }
    DrawableHandle Drawable( const char* name, unsigned priority, const BindableHandle& info,
                             const MngHandle& manager )
    {
        DrawableHandle drawable( new TestDrawable( name, manager, m_events ) );
        drawable->setPriority( priority );
        drawable->m_info = info;
        return drawable;
    }
    DrawableHandle Drawable( const char* name, unsigned priority, const BindableHandle& info )
    {
        return Drawable( name, priority, info, m_manager );
    }
    // Clears the events first, so the result covers this draw alone. The pass stays selected after
    // the call, until the next DrawPass or TearDown.
    Events_t DrawPass( SpriteMng& manager, int pass )
    {
        m_events.clear();
        SpriteMng::s_rendering_pass = pass;
        manager.draw( nullptr );
        return m_events;
    }
    // The cast is unchecked: it holds only while the commands refer to TestDrawable objects, so
    // don't use this on a list that contains a nested manager.
    static std::vector<std::string> Names( const std::vector<SpriteMng::DrawCmd>& commands )
    {
        std::vector<std::string> names;
        for ( const SpriteMng::DrawCmd& command : commands )
            names.push_back( static_cast<TestDrawable*>( command.drawable )->m_name );
        return names;
    }

    Events_t m_events;
    MngHandle m_manager{ new SpriteMng( nullptr ) };
};

// All priorities are equal, so registration order stands and d4 binds sheet A a second time:
// commands are not regrouped by bindable. Depth mode 0 puts everything in pass 1, which leaves
// pass 0 empty.
TEST_F( SpriteMngTest, BindsOnlyWhenTheBindableChangesAndUnbindsAtTheEnd )
{
    BindableHandle sheetA = Bindable( "A", 0 );
    BindableHandle sheetB = Bindable( "B", 0 );
    DrawableHandle d1 = Drawable( "d1", 0, sheetA );
    DrawableHandle d2 = Drawable( "d2", 0, sheetA );
    DrawableHandle d3 = Drawable( "d3", 0, sheetB );
    DrawableHandle d4 = Drawable( "d4", 0, sheetA );

    EXPECT_EQ( DrawPass( *m_manager, 1 ),
               ( Events_t{ "bind A", "draw d1 A", "draw d2 A", "unbind A", "bind B", "draw d3 B", "unbind B",
                           "bind A", "draw d4 A", "unbind A" } ) );
    EXPECT_EQ( DrawPass( *m_manager, 0 ), Events_t{} );
}

// The manager walks the chain and gives each bindable its own command: the depth-writing one goes
// to pass 0, the other to pass 1. The drawable is therefore drawn twice a frame, each time with
// the bindable of that pass.
TEST_F( SpriteMngTest, ChainedBindablesSplitADrawableAcrossBothPasses )
{
    BindableHandle depthWriting = Bindable( "Z", BindableObject::DEPTH_TEST_WRITE );
    BindableHandle overlay = Bindable( "O", BindableObject::DEPTH_OFF );
    depthWriting->setNextBindable( overlay.get() );
    DrawableHandle drawable = Drawable( "d", 0, depthWriting );

    EXPECT_EQ( DrawPass( *m_manager, 0 ), ( Events_t{ "bind Z", "draw d Z", "unbind Z" } ) );
    EXPECT_EQ( DrawPass( *m_manager, 1 ), ( Events_t{ "bind O", "draw d O", "unbind O" } ) );
}

TEST_F( SpriteMngTest, PassesOutsideZeroAndOneOrWithoutTheRenderLayerDrawNothing )
{
    DrawableHandle drawable = Drawable( "d", 0, Bindable( "A", 0 ) );
    for ( int pass : { -1, 2, 1000 } )
        EXPECT_EQ( DrawPass( *m_manager, pass ), Events_t{} ) << pass;

    // The context is global and must be put back before the test ends. The final draw shows that
    // the drawable does give events in pass 1, so the empty result came from the missing context.
    zon::GlWrap* wrap = std::exchange( zon::GlWrap::_context, nullptr );
    EXPECT_EQ( DrawPass( *m_manager, 1 ), Events_t{} );
    zon::GlWrap::_context = wrap;
    EXPECT_NE( DrawPass( *m_manager, 1 ), Events_t{} );
}

// Descending order affects pass 0 alone. With priorities 2, 1, 2, 1, 3 it gives e, then a and c,
// then b and d: equal priorities keep registration order rather than being reversed.
TEST_F( SpriteMngTest, SortsStablyByPriorityPerPass )
{
    struct Case
    {
        uint32_t flags;
        std::vector<std::string> pass0;
        std::vector<std::string> pass1;
    };
    // Registration order a..e with priorities 2, 1, 2, 1, 3; every drawable has one bindable of
    // each pass.
    const Case cases[] = {
        { 0, { "b", "d", "a", "c", "e" }, { "b", "d", "a", "c", "e" } },
        { SpriteMng::STATE_SORT_DESCENDING, { "e", "a", "c", "b", "d" }, { "b", "d", "a", "c", "e" } },
        { SpriteMng::STATE_AUTO_Z, { "b", "d", "a", "c", "e" }, { "b", "d", "a", "c", "e" } },
        { SpriteMng::STATE_AUTO_Z | SpriteMng::STATE_SORT_DESCENDING,
          { "e", "a", "c", "b", "d" },
          { "b", "d", "a", "c", "e" } },
    };
    BindableHandle chain = Bindable( "Z", BindableObject::DEPTH_TEST_WRITE );
    // The temporary handle dies at the end of this statement, so the chain itself has to keep the
    // second bindable alive. It tests depth without writing it, which puts it in pass 1.
    chain->setNextBindable( Bindable( "O", BindableObject::DEPTH_TEST ).get() );
    std::vector<DrawableHandle> drawables;
    const unsigned priorities[] = { 2, 1, 2, 1, 3 };
    for ( int index = 0; index < 5; ++index )
        drawables.push_back(
            Drawable( std::string( 1, char( 'a' + index ) ).c_str(), priorities[index], chain ) );

    for ( const Case& c : cases )
    {
        // The assignment drops the flags of the previous case. Without the dirty flag the commands
        // sorted for that case would be kept.
        m_manager->m_stateFlags = c.flags | SpriteMng::STATE_DIRTY;
        // Pass 2 draws nothing but still prepares the commands of both real passes, which are then
        // read directly.
        DrawPass( *m_manager, 2 );
        EXPECT_EQ( Names( m_manager->m_commands[0] ), c.pass0 ) << c.flags;
        EXPECT_EQ( Names( m_manager->m_commands[1] ), c.pass1 ) << c.flags;
    }
}

TEST_F( SpriteMngTest, AutomaticDepthFollowsPriorityAndDepthExtent )
{
    BindableHandle sheet = Bindable( "A", 0 );
    DrawableHandle p5 = Drawable( "p5", 5, sheet );
    DrawableHandle p1 = Drawable( "p1", 1, sheet );
    DrawableHandle p3 = Drawable( "p3", 3, sheet );
    // Depth is handed out in priority order, not registration order: p1 gets the start depth 0,
    // and each later drawable moves one step of -1 further.
    m_manager->m_stateFlags |= SpriteMng::STATE_AUTO_Z;
    DrawPass( *m_manager, 1 );
    EXPECT_EQ( p1->m_depth, 0.0f );
    EXPECT_EQ( p3->m_depth, -1.0f );
    EXPECT_EQ( p5->m_depth, -2.0f );

    // A drawable whose extent goes further than the step takes its extent.
    p1->m_depthExtent = -3.0f;
    // p1 takes 10 and its extent moves p3 to 10 - 3 = 7; the ordinary step then puts p5 at 6. Both
    // values are plain field writes, so markDirty is needed to have the depths computed again.
    m_manager->m_depthStart = 10.0f;
    m_manager->markDirty();
    DrawPass( *m_manager, 1 );
    EXPECT_EQ( p1->m_depth, 10.0f );
    EXPECT_EQ( p3->m_depth, 7.0f );
    EXPECT_EQ( p5->m_depth, 6.0f );

    // Invisible drawables take no depth.
    p3->setVisible( false );
    // 42 is a marker that no depth step would give, so finding it afterwards proves the hidden
    // drawable was not written. p5 now follows p1 directly, at 10 - 3 = 7. No markDirty is needed
    // here because setVisible leads to the rebuild itself.
    p3->m_depth = 42.0f;
    DrawPass( *m_manager, 1 );
    EXPECT_EQ( p5->m_depth, 7.0f );
    EXPECT_EQ( p3->m_depth, 42.0f );
    EXPECT_EQ( Names( m_manager->m_commands[1] ), ( std::vector<std::string>{ "p1", "p5" } ) );
}

TEST_F( SpriteMngTest, RebuildsOnlyWhenDirtyAndCompactsDestroyedDrawables )
{
    BindableHandle sheetA = Bindable( "A", 0 );
    DrawableHandle d1 = Drawable( "d1", 0, sheetA );
    DrawableHandle d2 = Drawable( "d2", 0, sheetA );
    DrawPass( *m_manager, 1 );
    EXPECT_EQ( m_manager->m_stateFlags, 0u );

    // A chain change nobody reported keeps the prepared commands.
    d2->m_info = Bindable( "B", 0 );
    EXPECT_EQ( DrawPass( *m_manager, 1 ), ( Events_t{ "bind A", "draw d1 A", "draw d2 A", "unbind A" } ) );

    // Destroying a drawable makes the manager dirty but leaves its slot in the object list, so the
    // size stays 2 until the next draw compacts it. That same rebuild also picks up d2's new
    // bindable B.
    d1 = nullptr;
    EXPECT_EQ( m_manager->m_objects.size(), 2u );
    EXPECT_EQ( DrawPass( *m_manager, 1 ), ( Events_t{ "bind B", "draw d2 B", "unbind B" } ) );
    EXPECT_EQ( m_manager->m_objects, ( std::vector<DrawableObject*>{ d2.get() } ) );
    EXPECT_EQ( m_manager->m_stateFlags, 0u );
}

TEST_F( SpriteMngTest, PreparedCommandsKeepADroppedBindableAlive )
{
    BindableHandle head = Bindable( "A", 0 );
    head->setNextBindable( Bindable( "B", 0 ).get() );
    DrawableHandle drawable = Drawable( "d", 0, head );
    DrawPass( *m_manager, 1 );

    // The weak handle watches B without owning it. Once the chain lets go, the prepared command is
    // the last owner, so B can still be bound and drawn until a rebuild replaces the commands and
    // frees it.
    common::WeakHandle<BindableObject> dropped( head->getNextBindable() );
    head->setNextBindable( nullptr );
    EXPECT_TRUE( dropped );
    EXPECT_EQ( DrawPass( *m_manager, 1 ),
               ( Events_t{ "bind A", "draw d A", "unbind A", "bind B", "draw d B", "unbind B" } ) );

    m_manager->markDirty();
    EXPECT_EQ( DrawPass( *m_manager, 1 ), ( Events_t{ "bind A", "draw d A", "unbind A" } ) );
    EXPECT_FALSE( dropped );
}

TEST_F( SpriteMngTest, NestedManagerDrawsItsOwnPassWhenItsParentDrawsThatPass )
{
    // This chain gives the nested manager an entry in both passes: a depth-writing head for pass 0
    // and a default bindable for pass 1. In pass 1 the child's priority 1 places i1 before the
    // outer drawable, which has priority 2.
    SpriteMng::s_bindable_obj.m_depthMode = BindableObject::DEPTH_TEST_WRITE;
    SpriteMng::s_bindable_obj.setNextBindable( new BindableObject );
    MngHandle child( new SpriteMng( m_manager ) );
    child->setPriority( 1 );
    DrawableHandle inner0 = Drawable( "i0", 0, Bindable( "Z", BindableObject::DEPTH_TEST_WRITE ), child );
    DrawableHandle inner1 = Drawable( "i1", 0, Bindable( "O", BindableObject::DEPTH_OFF ), child );
    DrawableHandle outer = Drawable( "o", 2, Bindable( "A", BindableObject::DEPTH_OFF ) );

    EXPECT_EQ( DrawPass( *m_manager, 0 ), ( Events_t{ "bind Z", "draw i0 Z", "unbind Z" } ) );
    EXPECT_EQ( DrawPass( *m_manager, 1 ),
               ( Events_t{ "bind O", "draw i1 O", "unbind O", "bind A", "draw o A", "unbind A" } ) );
}

TEST_F( SpriteMngTest, NonEmptyPassUnbindsSamplersAndEmptyPassTouchesNothing )
{
    kel::IntrusivePtr_c<kel::SamplerState_c> sampler =
        kel::GfxDevice_c::Get()->CreateSamplerState( kel::SamplerStateDesc_c( nullptr, 0, 0 ) );
    DrawableHandle drawable = Drawable( "d", 0, Bindable( "A", 0 ) );
    // Scissoring is switched on so that the empty pass 0 would log a scissor call if it did any
    // set-up before finding that it has no commands.
    m_manager->m_stateFlags |= SpriteMng::STATE_SCISSOR;
    m_manager->m_scissor[2] = 1;
    m_manager->m_scissor[3] = 1;
    kel::GfxContext_c::Get()->BindPixelSampler( 3, sampler );
    // Drops the calls made while setting up, including the binding to slot 3. The one expected
    // call then shows that the pass unbinds that slot and sends nothing for the others.
    TakeLog();

    DrawPass( *m_manager, 0 );
    EXPECT_EQ( Calls( "" ), Log_t{} );
    DrawPass( *m_manager, 1 );
    const Log_t unbound = Calls( "BindPixelSampler" );
    EXPECT_EQ( unbound, Log_t{ "BindPixelSampler 3 0" } );
}

TEST_F( SpriteMngTest, ScissorIsSetForThePassAndRestoredAfterIt )
{
    zon::GlWrap& gl = *zon::GlWrap::_context;
    const zon::Viewport savedViewport = gl.m_viewport;
    gl.m_viewport = { 0, 0, 200, 100, 2.0f };
    // Both matrices are made identity so that scene units equal clip units. The pops at the end
    // rely on MODELVIEW still being the current mode.
    gl.matrixMode( zon::PROJECTION );
    gl.pushMatrix();
    gl.loadIdentity();
    gl.matrixMode( zon::MODELVIEW );
    gl.pushMatrix();
    gl.loadIdentity();
    gl.scissor( 1, 2, 3, 4 );
    DrawableHandle drawable = Drawable( "d", 0, Bindable( "A", 0 ) );
    m_manager->m_stateFlags |= SpriteMng::STATE_SCISSOR;
    m_manager->m_scissor[0] = 0;
    m_manager->m_scissor[1] = 0;
    m_manager->m_scissor[2] = 1;
    // The negative height extends the rectangle downwards. On the 200 x 100 viewport, x from 0 to
    // 1 maps to 100..200 and y from 0 to -1 maps to 50..100. The second logged call is the earlier
    // scissor again: x 1 and width 3 give 1..4, y 2 and height 4 give 2..6.
    m_manager->m_scissor[3] = -1;
    TakeLog();

    DrawPass( *m_manager, 1 );
    // Scissors are logged as left, right, top, bottom.
    EXPECT_EQ( Calls( "SetScissor" ), ( Log_t{ "SetScissor 100 200 50 100", "SetScissor 1 4 2 6" } ) );

    gl.popMatrix();
    gl.matrixMode( zon::PROJECTION );
    gl.popMatrix();
    gl.matrixMode( zon::MODELVIEW );
    gl.m_viewport = savedViewport;
}

TEST( SceneScissorTest, MapsSceneUnitsIntoTheViewport )
{
    // Screen space of a 256 x 128 target, y down: x' = x / 128 - 1, y' = 1 - y / 64.
    math::matrix screen{};
    screen.at( 0, 0 ) = 1.0f / 128.0f;
    screen.at( 1, 1 ) = -1.0f / 64.0f;
    screen.at( 2, 2 ) = 1.0f;
    screen.at( 0, 3 ) = -1.0f;
    screen.at( 1, 3 ) = 1.0f;
    screen.at( 3, 3 ) = 1.0f;
    const zon::Viewport viewport{ 10, 20, 256, 128, 2.0f };
    struct Case
    {
        int32_t rect[4];
        float flip;
        int x, y, width, height;
    };
    // The viewport origin is added to the rectangle: x = 10 + 32 = 42 and y = 20 + 16 = 36. When
    // flipped, the far edge is at 16 + 32 = 48, so y = 20 + 128 - 48 = 100. An empty rectangle
    // keeps its position and gets zero size.
    const Case cases[] = {
        { { 32, 16, 64, 32 }, 1.0f, 42, 36, 64, 32 },
        // Flipped targets count y from the rectangle's far edge.
        { { 32, 16, 64, 32 }, -1.0f, 42, 100, 64, 32 },
        { { 0, 0, 0, 0 }, 1.0f, 10, 20, 0, 0 },
    };
    for ( const Case& c : cases )
    {
        const zon::GlWrap::Scissor window = lumo2d::SceneScissorToWindow( c.rect, screen, viewport, c.flip );
        EXPECT_EQ( window.x, c.x );
        EXPECT_EQ( window.y, c.y );
        EXPECT_EQ( window.width, c.width );
        EXPECT_EQ( window.height, c.height );
    }
}

} // namespace
