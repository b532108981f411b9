/*
 * Runs the render window against a headless desktop window and reads its layout, surfaces and
 * presentation from the device log. A resize outside a frame is laid out at once, while one inside
 * a frame waits until swapBuffers. A layout made at presentation drops that frame and the next, so
 * tests of what is shown run further frames first. Each frame goes through begin, back buffer bind
 * and swap, in that order.
 */
#include "NullDeviceFixture.h"
#include "graphics/GfxContext.h"
#include "graphics/null/NullWindow.h"
#include "graphics/util/ResourceInterface.h"
#include "input/state/Mouse.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zon;

namespace
{
// The render window on the recording device, a headless desktop window and the resource
// interface, with a wrapper of its own in place of the shared one.
class RenderWindowTest : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        // Put in place before setup, so the window works with this wrapper; the old pointer is
        // kept for TearDown.
        m_savedWrap = std::exchange( GlWrap::_context, &m_wrap );
        Resize( 1920, 1080 );
        m_window.setup();
        TakeLog();
    }

    void TearDown() override
    {
        // A dropped frame stays open on the thread's context: close it for the next test.
        kel::GfxContext_c* context = kel::GfxContext_c::Get();
        if ( context->IsFrameOpen() )
            context->EndFrame();
        // Cleared along with the frame, as both flags live on a context that later tests share.
        context->SetSceneOpen( false );
        // Shut down while the test's own wrapper is still in place; the shared one returns only
        // afterwards.
        m_window.shutdown_internal();
        GlWrap::_context = m_savedWrap;
    }

    void Resize( int width, int height ) { m_desktop->SetPosition( 0, 0, width, height ); }

    // One frame that selects the back buffer and presents; the log of it.
    Log_t Frame()
    {
        kel::GfxContext_c::Get()->BeginFrame();
        m_window.bindBackBuffer();
        m_window.swapBuffers();
        return TakeLog();
    }

    static bool Has( const Log_t& log, const std::string& line )
    {
        return std::find( log.begin(), log.end(), line ) != log.end();
    }
    static bool Presented( const Log_t& log ) { return Has( log, "SwapBuffers" ); }

    std::unique_ptr<kel::NullWindow_c> m_desktop{ kel::NullWindow_c::Create( "" ) };
    std::unique_ptr<kel::ResourceInterface_c> m_resources{ kel::ResourceInterface_c::Create() };
    GlWrap m_wrap;
    GlWrap* m_savedWrap = nullptr;
    // Declared last and so destroyed first, while the wrapper, the resources and the desktop
    // window still exist.
    Window m_window;
};
} // namespace

TEST_F( RenderWindowTest, ResizeOutsideAFrameLaysOutAtOnceAndFeedsTheMouse )
{
    Resize( 2560, 1080 );
    const Viewport& area = m_window.getArea();
    // The picture stays 16:9: a height of 1080 allows a width of 1920, and the other 640 are split
    // into bars of 320.
    EXPECT_EQ( ( std::vector<int>{ area.x, area.y, area.width, area.height } ),
               ( std::vector<int>{ 320, 0, 1920, 1080 } ) );
    EXPECT_NE( m_window.getBarStrip(), nullptr );
    EXPECT_EQ( m_window.getBackBuffer(), nullptr );
    EXPECT_EQ( kel::GfxDevice_c::Get()->GetDisplay()->GetWidth(), 2560 );
    // The mouse is measured against the whole window, bars included, not against the picture area.
    EXPECT_EQ( framework::GetMouse().referenceWidth(), 2560 );
    EXPECT_EQ( framework::GetMouse().referenceHeight(), 1080 );
}

TEST_F( RenderWindowTest, BarsAreTwoFloatPositionsMatchingTheirDeclaration )
{
    Resize( 1920, 1200 );
    const Log_t layout = TakeLog();
    const kel::IntrusivePtr_c<kel::VertexDeclaration_c>& declaration =
        m_resources->GetDeclaration( kel::ResourceInterface_c::kPos2 );
    // Two floats take 8 bytes, and 10 bar vertices make 80. The stride comes from the declaration,
    // so the buffer size must agree with it.
    const int bytes = declaration->GetStreamStride( 0 ) * WindowLayout::kBarVertexCount;
    EXPECT_EQ( bytes, 80 );
    EXPECT_TRUE( Has( layout, "CreateBuffer 0 0 " + std::to_string( bytes ) ) );
    const Log_t frame = Frame();
    EXPECT_TRUE( Has( frame, "Draw 4 0 10" ) );
    EXPECT_TRUE( Presented( frame ) );
}

TEST_F( RenderWindowTest, TheFirstBindAfterALayoutClearsDepthToTheFarPlane )
{
    kel::GfxContext_c::Get()->BeginFrame();
    m_window.bindBackBuffer();
    // Depth is cleared to 1 and stencil to 0. The mask 6 leaves out the colour bit, 1.
    EXPECT_TRUE( Has( TakeLog(), "Clear 0 0 0 0 1 0 6" ) );
    m_window.swapBuffers();
    // Empties the log, so the count below sees only the second bind.
    TakeLog();
    kel::GfxContext_c::Get()->BeginFrame();
    m_window.bindBackBuffer();
    EXPECT_EQ( CountCalls( "Clear" ), 0 ) << "cleared only after a layout";
    m_window.swapBuffers();
}

TEST_F( RenderWindowTest, ResizeInsideAFrameIsAppliedAtPresentationAndThatFrameAndTheNextAreDropped )
{
    kel::GfxContext_c::Get()->BeginFrame();
    m_window.bindBackBuffer();
    Resize( 1920, 1200 );
    EXPECT_TRUE( m_window.isResizePending() );
    EXPECT_EQ( m_window.getArea().y, 0 ) << "the frame finishes with the old layout";
    m_window.swapBuffers();
    EXPECT_FALSE( Presented( TakeLog() ) );
    EXPECT_FALSE( m_window.isResizePending() );
    // Of the 1200 rows the picture takes 1080, which leaves a bar of 60 above it and one below.
    EXPECT_EQ( m_window.getArea().y, 60 );

    EXPECT_FALSE( Presented( Frame() ) );
    EXPECT_TRUE( Presented( Frame() ) );
    EXPECT_TRUE( Presented( Frame() ) );
}

TEST_F( RenderWindowTest, SizeLimitDrawsOffscreenAndBlitsOverTheWholeWindow )
{
    Resize( 2560, 1440 );
    m_window.setBackBufferSizeLimit( 1280, 720 );
    const Log_t limited = Frame();
    // The new limit is taken up when this frame is presented, so the frame itself is dropped.
    EXPECT_FALSE( Presented( limited ) );
    EXPECT_TRUE( Has( limited, "CreateColourSurface 1280 720 17 0" ) );
    EXPECT_TRUE( Has( limited, "CreateDepthStencilSurface 28 1280 720" ) );
    // Four corners of 16 bytes each make 64.
    EXPECT_TRUE( Has( limited, "CreateBuffer 0 0 64" ) ) << "the blit quad";
    ASSERT_NE( m_window.getBackBuffer(), nullptr );
    EXPECT_EQ( m_window.getBackBufferWidth(), 1280 );
    EXPECT_EQ( m_window.getBackBufferHeight(), 720 );
    // 2560 by 1440 is already 16:9, so there is nothing to cover with bars.
    EXPECT_EQ( m_window.getBarStrip(), nullptr );
    EXPECT_EQ( framework::GetMouse().referenceWidth(), 2560 );
    EXPECT_EQ( framework::GetMouse().referenceHeight(), 1440 );
    EXPECT_EQ( framework::GetMouse().referenceOffsetX(), 0.0f );

    Frame(); // the one after a layout at presentation is not shown either
    const std::string backBuffer = "BindFrameBuffer " + std::to_string( m_window.getBackBuffer()->GetId() );
    const Log_t frame = Frame();
    // Gives the position of a line, or the end when it is missing. The comparisons below thus
    // check the order: off-screen target, window, full viewport, blit, swap.
    const auto at = [&]( const std::string& line ) { return std::find( frame.begin(), frame.end(), line ); };
    EXPECT_NE( at( backBuffer ), frame.end() );
    EXPECT_LT( at( backBuffer ), at( "BindFrameBuffer 0" ) );
    EXPECT_LT( at( "BindFrameBuffer 0" ), at( "SetViewport 0 2560 0 1440 0 1" ) );
    EXPECT_LT( at( "SetViewport 0 2560 0 1440 0 1" ), at( "Draw 4 0 4" ) );
    EXPECT_LT( at( "Draw 4 0 4" ), at( "SwapBuffers" ) );
    // A missing swap would sit at the end and still pass the comparison above, so its presence is
    // checked separately.
    EXPECT_NE( at( "SwapBuffers" ), frame.end() );
}

TEST_F( RenderWindowTest, MinimisedWindowMakesNoSurfacesAndNoBars )
{
    m_window.setBackBufferSizeLimit( 1280, 720 );
    // A size limit is set, yet an empty window must still create no off-screen surface for it.
    Resize( 0, 0 ); // outside a frame: laid out at once, with the limit
    EXPECT_EQ( CountCalls( "CreateColourSurface" ), 0 );
    EXPECT_EQ( m_window.getBackBuffer(), nullptr );
    EXPECT_EQ( m_window.getBarStrip(), nullptr );
    EXPECT_EQ( m_window.getArea().width, 0 );
}
