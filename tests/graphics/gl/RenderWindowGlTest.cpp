/*
 * Checks what the render window finally puts on a desktop window: black bars, a stretched
 * size-limited back buffer and frames held back around a layout. The fixture slips
 * PresentedFrames_c in front of the device's display, so swapBuffers() leaves a copy of each
 * presented frame and a count of them for the tests to compare. It also puts its own wrapper in
 * the shared slot and mounts the data pack, and TearDown undoes these steps before the base class
 * ends. Drawing is done with scissored clears only, so expected colours are exact.
 */
#include "GlDeviceTestContext.h"
#include "PresentedFrames.h"

#include "core/file/PackFile.h"
#include "graphics/util/ResourceInterface.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"

#include <array>
#include <utility>
#include <vector>

using namespace kel;

namespace
{
using Rgba_t = std::array<unsigned, 4>;
// Channels are just 0 or 255, so they survive the trip through float clear colours and can be
// compared exactly.
constexpr Rgba_t kBlack = { 0, 0, 0, 255 };
constexpr Rgba_t kGreen = { 0, 255, 0, 255 };
constexpr Rgba_t kRed = { 255, 0, 0, 255 };
constexpr Rgba_t kBlue = { 0, 0, 255, 255 };

// The render window on the real device and a desktop window, with the shipped programs from
// the build's pack, the resource interface and a wrapper of its own in place of the shared one.
class RenderWindowGlTest : public GlDeviceTestContext
{
protected:
    void SetUp() override
    {
        GlDeviceTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        // The new display takes over the old one and deletes it in its destructor, so the old
        // pointer must not be deleted elsewhere.
        m_presented = new PresentedFrames_c( m_device->Display() );
        m_device->Display() = m_presented;
        m_pack = std::make_unique<PackFile_c>( LANTERN_DATA_PACK, false );
        // The file system gets a raw pointer; m_pack must stay alive until the Unmount in
        // TearDown.
        FileSystem_c::Get()->Mount( "/", m_pack.get(), true );
        m_resourceInterface.reset( ResourceInterface_c::Create() );
        m_savedWrap = std::exchange( zon::GlWrap::_context, &m_wrap );
        // Set only once the exchange is done, so that after an early return from SetUp TearDown
        // leaves the shared wrapper alone.
        m_wrapInPlace = true;
        m_renderWindow.setup();
    }

    void TearDown() override
    {
        // The wrapper found may be none, which must come back too.
        if ( m_wrapInPlace )
        {
            GfxContext_c* context = GfxContext_c::Get();
            if ( context->IsFrameOpen() )
                context->EndFrame();
            context->SetSceneOpen( false );
            // The window shuts down while m_wrap is still the shared wrapper, as it was during
            // setup(); only then does the saved one come back.
            m_renderWindow.shutdown_internal();
            zon::GlWrap::_context = m_savedWrap;
        }
        // Reverse of SetUp: the resource interface goes first, then the mount, and the pack is
        // freed only once nothing is mounted from it.
        m_resourceInterface.reset();
        if ( m_pack )
            FileSystem_c::Get()->Unmount( "/" );
        m_pack.reset();
        GlDeviceTestContext::TearDown();
    }

    // Resizes the desktop window outside a frame, which lays out at once.
    void Resize( int width, int height )
    {
        m_window->SetPosition( 0, 0, width, height );
        // At() uses m_width as the row length of the presented frame, so it must follow the window
        // or pixels would be read from the wrong rows.
        m_width = width;
        m_height = height;
    }

    // One frame: the whole target white, the drawing area in colour, and the presentation.
    void DrawFrame( const Rgba_t& colour )
    {
        GfxContext_c::Get()->BeginFrame();
        m_renderWindow.bindBackBuffer();
        m_wrap.clearColor( 1.0f, 1.0f, 1.0f, 1.0f );
        // White is no expected colour: it covers the bars too, so bars found black afterwards were
        // blackened by the presentation and are not left over from an earlier clear.
        m_wrap.clearNoScissor( zon::COLOR_BUFFER_BIT );
        SetClearColour( colour );
        m_wrap.clear( zon::COLOR_BUFFER_BIT );
        m_renderWindow.swapBuffers();
    }

    void SetClearColour( const Rgba_t& colour )
    {
        m_wrap.clearColor( float( colour[0] ) / 255.0f, float( colour[1] ) / 255.0f,
                           float( colour[2] ) / 255.0f, float( colour[3] ) / 255.0f );
    }

    // Rows count from the bottom, 4 bytes a pixel: in a 640 wide frame (320, 180) starts at byte
    // (180 * 640 + 320) * 4 = 462080. x and y are not checked against the frame.
    Rgba_t At( const std::vector<unsigned char>& pixels, int x, int y ) const
    {
        const unsigned char* p = &pixels[( size_t( y ) * size_t( m_width ) + size_t( x ) ) * 4];
        return { p[0], p[1], p[2], p[3] };
    }

    PresentedFrames_c* m_presented = nullptr; // owned by the device
    std::unique_ptr<PackFile_c> m_pack;
    std::unique_ptr<ResourceInterface_c> m_resourceInterface;
    zon::GlWrap m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
    bool m_wrapInPlace = false;
    zon::Window m_renderWindow;
};
} // namespace

TEST_F( RenderWindowGlTest, BarsAreBlackAndTheAreaHoldsTheClearColourForEachWindowShape )
{
    // The area is the largest 16:9 rectangle, centred. At 640 x 400 the width allows 640 * 9 / 16
    // = 360 rows, and the 40 left over make bars of 20; at 800 x 360 the height allows 640
    // columns, leaving 80 on each side.
    const struct
    {
        int width, height;
        int x, y, areaWidth, areaHeight; // from the bottom left
    } cases[] = {
        { 640, 360, 0, 0, 640, 360 },  // 16:9: no bars
        { 640, 400, 0, 20, 640, 360 }, // letterbox
        { 800, 360, 80, 0, 640, 360 }, // pillarbox
        { 640, 480, 0, 60, 640, 360 }, // letterbox of a quarter
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.width << " x " << c.height );
        Resize( c.width, c.height );
        DrawFrame( kGreen );
        const std::vector<unsigned char> pixels = m_presented->GetLast();
        int wrong = 0;
        for ( int y = 0; y < c.height; ++y )
            for ( int x = 0; x < c.width; ++x )
            {
                const bool inside = x >= c.x && x < c.x + c.areaWidth && y >= c.y && y < c.y + c.areaHeight;
                const Rgba_t pixel = At( pixels, x, y );
                // wrong++ runs only for a mismatch, so it counts them all while just the first
                // four are printed; a failing window could otherwise report hundreds of thousands
                // of pixels.
                if ( pixel != ( inside ? kGreen : kBlack ) && wrong++ < 4 )
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is " << pixel[0] << " " << pixel[1]
                                  << " " << pixel[2] << " " << pixel[3];
            }
        EXPECT_EQ( wrong, 0 );
    }
}

TEST_F( RenderWindowGlTest, AtASizeLimitTheBackBufferIsStretchedOverTheWindowTheRightWayUp )
{
    Resize( 640, 360 );
    m_renderWindow.setBackBufferSizeLimit( 320, 180 );
    // Lays out at once, outside a frame, so that the limit already holds for the frame drawn
    // below.
    m_renderWindow.initViewport();
    ASSERT_NE( m_renderWindow.getBackBuffer(), nullptr );
    ASSERT_EQ( m_renderWindow.getBackBufferWidth(), 320 );

    GfxContext_c::Get()->BeginFrame();
    m_renderWindow.bindBackBuffer();
    SetClearColour( kBlue );
    m_wrap.clear( zon::COLOR_BUFFER_BIT );
    m_wrap.scissor( 0, 0, 160, 90 ); // the bottom-left quarter of the back buffer
    SetClearColour( kRed );
    m_wrap.clear( zon::COLOR_BUFFER_BIT );
    m_renderWindow.swapBuffers();

    const std::vector<unsigned char> pixels = m_presented->GetLast();
    // The window is twice the back buffer each way, so the red 160 x 90 corner should cover 320 x
    // 180 pixels. (300, 20) comes from (150, 10), still red, and (480, 90) from (240, 45), blue.
    // (160, 270) comes from row 135, above the red; flipped, it would come from about row 45 and
    // be red.
    EXPECT_EQ( At( pixels, 160, 90 ), kRed );
    EXPECT_EQ( At( pixels, 300, 20 ), kRed ) << "stretched to twice the width";
    EXPECT_EQ( At( pixels, 20, 170 ), kRed ) << "stretched to twice the height";
    EXPECT_EQ( At( pixels, 480, 90 ), kBlue );
    EXPECT_EQ( At( pixels, 160, 270 ), kBlue ) << "upside down";
    EXPECT_EQ( At( pixels, 630, 350 ), kBlue );
}

TEST_F( RenderWindowGlTest, FramesAroundALayoutAtPresentationAreNotShown )
{
    Resize( 640, 360 );
    DrawFrame( kGreen );
    ASSERT_EQ( m_presented->GetCount(), 1 );
    ASSERT_EQ( At( m_presented->GetLast(), 320, 180 ), kGreen );

    GfxContext_c::Get()->BeginFrame();
    m_renderWindow.bindBackBuffer();
    // Unlike in the test above, initViewport() is not called: the new limit waits for
    // swapBuffers(), which lays out instead of presenting. The count therefore stays at 1.
    m_renderWindow.setBackBufferSizeLimit( 320, 180 ); // a resize inside the frame
    SetClearColour( kRed );
    m_wrap.clear( zon::COLOR_BUFFER_BIT );
    m_renderWindow.swapBuffers();
    EXPECT_EQ( m_presented->GetCount(), 1 );
    EXPECT_NE( m_renderWindow.getBackBuffer(), nullptr ) << "laid out at the presentation";

    DrawFrame( kRed );
    EXPECT_EQ( m_presented->GetCount(), 1 ) << "the frame after it is not shown either";
    // The third frame after the change is the first to reach the display. Both held-back frames
    // were red, so blue in the middle shows that neither was presented late.
    DrawFrame( kBlue );
    EXPECT_EQ( m_presented->GetCount(), 2 );
    EXPECT_EQ( At( m_presented->GetLast(), 320, 180 ), kBlue );
}

TEST_F( RenderWindowGlTest, WhiteTextureLoadsFromThePack )
{
    const IntrusivePtr_c<Texture_c>& white = m_resourceInterface->GetWhiteTexture();
    ASSERT_NE( white, nullptr );
    std::vector<unsigned char> pixels( size_t( white->GetWidth() ) * size_t( white->GetHeight() ) * 4 );
    white->Read( 0, pixels.data() );
    // Alpha is checked along with the colours, and as all bytes must be equal the channel order
    // does not matter.
    for ( const unsigned char byte : pixels )
        EXPECT_EQ( byte, 255 );
}
