/*
 * Checks how the wrapper turns its blend, raster and depth-stencil descriptions into device state
 * objects, and how its other calls reach the device log. A setter that changes a description drops
 * the matching object, and flushState then finds an equal one in a cache or creates it, and binds
 * it. Most tests therefore set something, flush, and count or compare log lines. Taking the log
 * empties it, so each check covers only what was recorded since the last take.
 */
#include "NullDeviceFixture.h"
#include "core/framework/DataPath.h"
#include "render/zon/GlWrap.h"

#include <functional>
#include <string>

using namespace zon;

namespace
{
class GlWrapStateTest : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        // Creates and binds the starting state objects, then discards their log lines. The tests
        // begin with all three objects present.
        m_wrap.flushState();
        TakeLog();
    }

    int CreatedStates() const
    {
        // One blend state logs two lines, with and without the 1. Matching the longer one counts
        // each creation once.
        return CountCalls( "CreateBlendState 1" ) + CountCalls( "CreateRasterState" ) +
               CountCalls( "CreateDepthStencilState" );
    }

    GlWrap m_wrap;
};
} // namespace

TEST_F( GlWrapStateTest, FlushMakesMissingStatesAndBindsBlendRasterDepth )
{
    // Bind lines end in the resource id, so the expected log can name the very object the wrapper
    // holds.
    const auto id = []( const kel::GfxResource_c* r ) { return std::to_string( r->GetId() ); };
    const GlWrap fresh;
    EXPECT_EQ( CreatedStates(), 0 ); // constructing talks to no device
    m_wrap.blendFunc( SRC_ALPHA, ONE );
    // Blend and depth now lack an object while raster keeps its own, which is why no raster line
    // appears in the expected log.
    m_wrap.depthMask( false );
    TakeLog();
    m_wrap.flushState();
    EXPECT_EQ( TakeLog(), ( Log_t{ "CreateDepthStencilState", "CreateBlendState", "CreateBlendState 1",
                                   "BindBlendState " + id( m_wrap.m_blendState.Get() ),
                                   "BindDepthStencilState " + id( m_wrap.m_depthStencilState.Get() ) } ) );
    m_wrap.flushState();
    EXPECT_EQ( TakeLog(), Log_t{} ); // the context skips binds of what is bound
}

TEST_F( GlWrapStateTest, SettingTheCurrentValueKeepsTheStateObject )
{
    // Each call repeats what a new wrapper already holds, or touches a capability that no
    // description records. None may drop an object.
    const std::function<void( GlWrap& )> setters[] = {
        []( GlWrap& w ) { w.depthMask( true ); },
        []( GlWrap& w ) { w.depthFunc( LESS ); },
        []( GlWrap& w ) { w.colorMask( true, true, true, true ); },
        []( GlWrap& w ) { w.enable_from_enum( BLEND, true ); },
        []( GlWrap& w ) { w.enable_from_enum( DEPTH_TEST, true ); },
        []( GlWrap& w ) { w.enable_from_enum( SCISSOR_TEST, false ); },
        []( GlWrap& w ) { w.enable_from_enum( ALPHA_TEST, true ); },
        []( GlWrap& w ) { w.enable_from_bit( GlWrap::BIT_BLEND, true ); },
        []( GlWrap& w ) { w.enable( LINE_SMOOTH ); },
        []( GlWrap& w ) { w.disable( SCISSOR_TEST ); },
        []( GlWrap& w ) { w.resetState(); },
    };
    // Compared after every setter, so a failure shows up at the call that caused it.
    const auto blend = m_wrap.m_blendState;
    const auto raster = m_wrap.m_rasterState;
    const auto depth = m_wrap.m_depthStencilState;
    for ( const auto& set : setters )
    {
        set( m_wrap );
        EXPECT_EQ( m_wrap.m_blendState, blend );
        EXPECT_EQ( m_wrap.m_rasterState, raster );
        EXPECT_EQ( m_wrap.m_depthStencilState, depth );
        m_wrap.flushState();
    }
    // Covers all the flushes in the loop together: no state was created and nothing was bound
    // again.
    EXPECT_EQ( TakeLog(), Log_t{} );
}

TEST_F( GlWrapStateTest, AChangeDropsOnlyItsStateObject )
{
    const auto raster = m_wrap.m_rasterState;
    const auto depth = m_wrap.m_depthStencilState;
    m_wrap.colorMask( true, false, true, true );
    // Red, green, blue and alpha weigh 1, 2, 4 and 8; without green that is 1 + 4 + 8 = 13.
    EXPECT_EQ( m_wrap.m_blendDesc.writeMask, 13u );
    EXPECT_FALSE( m_wrap.m_blendState );
    EXPECT_EQ( m_wrap.m_rasterState, raster );
    EXPECT_EQ( m_wrap.m_depthStencilState, depth );

    m_wrap.depthFunc( GEQUAL );
    EXPECT_FALSE( m_wrap.m_depthStencilState );
    // The scissor flag belongs to the raster description, so this drops the one object still held.
    m_wrap.enable( SCISSOR_TEST );
    EXPECT_FALSE( m_wrap.m_rasterState );
    EXPECT_TRUE( m_wrap.getScissorEnabled() );
}

TEST_F( GlWrapStateTest, EqualDescriptionsReuseTheCachedObject )
{
    // The starting blend state, which the later ONE, ZERO call must bring back as the same object.
    const auto opaque = m_wrap.m_blendState;
    m_wrap.blendFunc( SRC_ALPHA, ONE_MINUS_SRC_ALPHA );
    EXPECT_FALSE( m_wrap.m_blendState ); // blendFunc always drops
    m_wrap.flushState();
    EXPECT_EQ( CountCalls( "CreateBlendState 1" ), 1 );
    const auto alpha = m_wrap.m_blendState;
    EXPECT_NE( alpha, opaque );

    m_wrap.blendFunc( ONE, ZERO );
    m_wrap.flushState();
    EXPECT_EQ( m_wrap.m_blendState, opaque );
    m_wrap.blendFunc( SRC_ALPHA, ONE_MINUS_SRC_ALPHA );
    m_wrap.flushState();
    EXPECT_EQ( m_wrap.m_blendState, alpha );
    // The log has not been taken since SetUp, so this count covers all three flushes: only the
    // first of them created a state.
    EXPECT_EQ( CountCalls( "CreateBlendState 1" ), 1 );
}

TEST_F( GlWrapStateTest, RepeatedQuadsMakeNoStatesAfterTheFirstFrame )
{
    const auto frame = [&]
    {
        for ( int quad = 0; quad < 10000; ++quad )
        {
            // Two blend settings and two depth settings alternate, so the objects needed stay few
            // however many quads are drawn.
            m_wrap.blendFunc( quad % 2 ? SRC_ALPHA : ONE, quad % 2 ? ONE_MINUS_SRC_ALPHA : ONE );
            m_wrap.depthMask( quad % 3 == 0 );
            m_wrap.flushState();
        }
    };
    frame();
    EXPECT_GT( CreatedStates(), 0 );
    // Forgets what the first frame created, so the last check counts the second frame alone.
    TakeLog();
    frame();
    EXPECT_EQ( CreatedStates(), 0 );
}

TEST_F( GlWrapStateTest, ChangingDescriptionsStayWithinTheCacheCapacity )
{
    using Cache_t = glwrap_internal::StateObjectCache<kel::BlendStateDesc_c, kel::BlendState_c>;
    // Every colour is new, so each flush must create a state, even once the cache is full. The
    // assert checks that the wrapper still gets a usable object then.
    for ( int i = 0; i < 3 * Cache_t::kCapacity; ++i )
    {
        m_wrap.blendColor( float( i ), 0, 0, 1 );
        m_wrap.flushState();
        ASSERT_TRUE( m_wrap.m_blendState );
    }
    EXPECT_EQ( CountCalls( "CreateBlendState 1" ), 3 * Cache_t::kCapacity );
    TakeLog();
    // The latest description is still kept.
    m_wrap.blendColor( float( 3 * Cache_t::kCapacity - 1 ), 0, 0, 1 );
    m_wrap.flushState();
    EXPECT_EQ( CountCalls( "CreateBlendState 1" ), 0 );
}

TEST_F( GlWrapStateTest, ClearUsesTheClearValues )
{
    // Called before any clear value is set, so the first line shows the defaults: colour 1 1 1 1,
    // depth 1, stencil 0. The last number is the mask, 7 for all three buffers and 2 for depth
    // alone.
    m_wrap.clear( COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT | STENCIL_BUFFER_BIT );
    m_wrap.clearColor( 0.5f, 0.25f, 0, 1 );
    m_wrap.clearDepthStencil( 0.75f, 3 );
    m_wrap.clear( DEPTH_BUFFER_BIT );
    EXPECT_EQ( TakeLog(), ( Log_t{ "Clear 1 1 1 1 1 0 7", "Clear 0.5 0.25 0 1 0.75 3 2" } ) );
}

TEST_F( GlWrapStateTest, ClearNoScissorClearsUnscissoredAndKeepsTheFlag )
{
    // With the test on, the wrapper has to turn it off for the clear and then put it back; with it
    // off, the flag must stay off.
    for ( const bool scissor : { false, true } )
    {
        m_wrap.enable_from_enum( SCISSOR_TEST, scissor );
        m_wrap.flushState();
        const auto before = m_wrap.m_rasterState;
        TakeLog();
        m_wrap.clearNoScissor( COLOR_BUFFER_BIT );
        EXPECT_EQ( m_wrap.getScissorEnabled(), scissor );
        const Log_t log = TakeLog();
        // Guards back(), which must not be called on an empty log.
        ASSERT_FALSE( log.empty() );
        EXPECT_EQ( log.back(), "Clear 1 1 1 1 1 0 1" );
        m_wrap.flushState();
        // The flush has to end with the same raster object as before the clear, not merely an
        // equal one.
        EXPECT_EQ( m_wrap.m_rasterState, before );
    }
}

TEST_F( GlWrapStateTest, ViewportAndScissorGoToTheGraphicsContext )
{
    m_wrap.viewport( 10, 20, 100, 50 );
    m_wrap.scissor( 1, 2, 3, 4 );
    // The log holds edges rather than sizes: x runs from 10 to 10 + 100 = 110 and y from 20 to 20
    // + 50 = 70. The scissor likewise ends at 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ( TakeLog(), ( Log_t{ "SetViewport 10 110 20 70 0 1", "SetScissor 1 4 2 6" } ) );
    EXPECT_EQ( m_wrap.m_viewport.width, 100 );
    // Setting the viewport leaves the aspect at 1; it is not worked out from 100 / 50.
    EXPECT_EQ( m_wrap.m_viewport.aspect, 1.0f );
    EXPECT_EQ( m_wrap.m_scissor.height, 4 );
    EXPECT_FALSE( m_wrap.getScissorEnabled() ); // the test is the raster description's flag
}

TEST_F( GlWrapStateTest, ReadPixelsReadsTargetZeroUnderAMarker )
{
    // Filled with a known letter, to show below that the null device writes no pixels.
    char destination[4] = { 'x', 'x', 'x', 'x' };
    m_wrap.readPixels( 1, 2, 3, 4, 0, 0, destination );
    EXPECT_EQ( TakeLog(),
               ( Log_t{ "PushMarker readPixels FFFFFFFF", "ReadColour 1 2 3 4 17 0", "PopMarker" } ) );
    EXPECT_EQ( std::string( destination, 4 ), "xxxx" );
    EXPECT_TRUE( kel::GfxContext_c::Get()->GetMarkerNames().IsEmpty() );

    m_wrap.pushMarker( "liquid" );
    EXPECT_EQ( TakeLog(), Log_t{ "PushMarker liquid FFFFFFFF" } );
    EXPECT_EQ( kel::GfxContext_c::Get()->GetMarkerNames().Size(), 1 );
    // The marker was pushed without a pop and the context outlives this test, so its name is
    // removed here.
    kel::GfxContext_c::Get()->GetMarkerNames().Clear();
}

TEST_F( GlWrapStateTest, InitBuildsTheQuadAndSetsTheStartState )
{
    // The default shader's stage files are named by data path even while mapping is off.
    framework::EnableDataPathPush( false );
    // The pop directly after init ends the override, so it does not reach later tests.
    m_wrap.init();
    framework::EnableDataPathPop();
    Log_t log = TakeLog();
    // Shader load lines are left out; the remaining calls are compared in exact order.
    std::erase_if( log, []( const std::string& line ) { return line.starts_with( "Shader Load" ); } );
    EXPECT_EQ( log,
               ( Log_t{ "GetVertexShader data-win32/lib/zon/default.vp.",
                        "GetPixelShader data-win32/lib/zon/default.fp.", "GetShaderProgram",
                        "GetVertexShader data-win32/lib/zon/defaultPC.vp.",
                        "GetPixelShader data-win32/lib/zon/defaultPC.fp.", "GetShaderProgram",
                        "CreateBuffer 0 3 192", "CreateVertexBuffer 192", "CreateVertexDeclaration" } ) );
    EXPECT_TRUE( m_wrap.getDefaultShader()->isTextured() );
    // A new wrapper starts with the depth test on, so it is init that turned it off.
    EXPECT_FALSE( m_wrap.m_depthStencilDesc.depthTestEnabled );
    EXPECT_EQ( m_wrap.m_rasterDesc.cullMode, kel::kCullNone );
    EXPECT_EQ( m_wrap.m_rasterDesc.lineAntialiasing, 1 );
    // The null device draws render targets upright, so V is flipped.
    const float expectedV[] = { 1, 1, 0, 0 };
    // The quad takes 192 bytes, which is 48 or 12 floats for each of its 4 vertices. Float 4
    // starts the colour and float 9 is V.
    for ( int v = 0; v < 4; ++v )
        EXPECT_EQ( m_wrap.getQuad().getVertex( v )[9], expectedV[v] ) << v;

    m_wrap.color( { 0.5f, 0, 0, 1 } );
    EXPECT_EQ( m_wrap.getQuad().getVertex( 2 )[4], 0.5f );
    // Puts the colour back to white, undoing the 0.5 set above, and uploads the quad again.
    m_wrap.beginFrame();
    for ( int v = 0; v < 4; ++v )
        EXPECT_EQ( m_wrap.getQuad().getVertex( v )[4], 1.0f ) << v;
    const std::string id = std::to_string( m_wrap.getQuad().getBuffer()->getBuffer()->GetId() );
    EXPECT_EQ( CountCalls( "BufferData " + id + " 0 192" ), 2 ); // color, then beginFrame
}

TEST( GlWrapContextTest, TheOneWrapperExistsBeforeMainAndIsReleased )
{
    ASSERT_NE( GlWrap::_context, nullptr );
    // The raw pointer stands for a single counted reference. Releasing gives it up and clears the
    // pointer; detach at the end hands over a new one in the same way.
    EXPECT_EQ( GlWrap::_context->strong_count(), 1 );
    GlWrap::releaseContext();
    EXPECT_EQ( GlWrap::_context, nullptr );
    // The tests that follow in this process draw through a wrapper.
    GlWrap::_context = common::StrongHandle<GlWrap>( new GlWrap ).detach();
}
