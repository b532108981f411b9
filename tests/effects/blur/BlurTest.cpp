// The screen blur on the recording null device: its set-up follows Begin's size held to the
// window, End blurs with the strength of the width and amount and leaves the back buffer bound,
// and an End without an open Begin, or with no positive amount, does not blur.

#include "effects/blur/Blur.h"
#include "BlurDeviceFixture.h"
#include "effects/blur/BlurImpl.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using lumo2d::Blur;
using lumo2d::BlurImpl;

namespace
{

// Each test plays frames on one Blur: begin opens a scene on the off-screen target, end closes it,
// draws to the back buffer and leaves a scene open there. TakeLog hands over the recorded device
// calls and empties the log, so where it is called decides which calls a check sees.
// CloseBackBufferScene has to come between an end and the next begin, as presentation would in a
// real frame.
class BlurTest : public BlurDeviceFixture
{
protected:
    // The kernel weights of sigma.
    static std::vector<float> Weights( float sigma )
    {
        // The expected weights come from the kernel class itself, so a test names only a sigma.
        // They are copied into the vector because the reference object dies on return.
        kel::GaussianBlur_c reference;
        reference.SetRadius( sigma, false );
        return { reference.GetWeights(), reference.GetWeights() + 4 };
    }
    static std::vector<float> Weights( const BlurImpl& blur )
    {
        const float* weights = blur.GetGaussianBlur().GetWeights();
        return { weights, weights + 4 };
    }

    // Closes the back buffer's scene that End opened, as the frame's presentation does.
    static void CloseBackBufferScene()
    {
        kel::GfxContext_c* context = kel::GfxContext_c::Get();
        // Both the device's scene and the context's flag are closed, since setting the flag alone
        // makes no device call.
        context->GetDeviceContext().EndScene( true );
        context->SetSceneOpen( false );
    }

    // The first sampler bound on unit 0 from line first on.
    static std::string PixelSampler( const Log_t& log, std::size_t first )
    {
        // The space after the 0 keeps other units out. The whole line is returned, so two binds
        // can be compared as text; an empty string means that none was found.
        for ( std::size_t i = first; i < log.size(); ++i )
            if ( log[i].starts_with( "BindPixelSampler 0 " ) )
                return log[i];
        return "";
    }

    // The last draw of the log.
    static std::string LastDraw( const Log_t& log )
    {
        for ( auto line = log.rbegin(); line != log.rend(); ++line )
            if ( line->starts_with( "Draw " ) )
                return *line;
        return "";
    }

    Blur m_blur;
};

TEST_F( BlurTest, TheSetUpFollowsTheSizeOfBeginHeldToTheWindowAndIsReusedAtTheSameSize )
{
    struct Case
    {
        int width, height;
        int setUpWidth, setUpHeight;
        bool rebuilt;
    };
    // The cases share one Blur, so "rebuilt" is relative to the case before. 5000 x 5000 is held
    // to 1920 x 1080 and replaces the 641 x 361 set-up; 1920 x 99999 is held to that same size and
    // so reuses it.
    const Case cases[] = {
        { 1920, 1080, 1920, 1080, true }, { 1920, 1080, 1920, 1080, false },  { 641, 361, 641, 361, true },
        { 5000, 5000, 1920, 1080, true }, { 1920, 99999, 1920, 1080, false },
    };
    const BlurImpl& impl = m_blur.impl();
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.width ) + " x " + std::to_string( c.height ) );
        m_blur.begin( c.width, c.height );
        const Log_t log = TakeLog();
        EXPECT_EQ( impl.GetWidth(), c.setUpWidth );
        EXPECT_EQ( impl.GetHeight(), c.setUpHeight );
        ASSERT_TRUE( impl.IsSetUp() );
        EXPECT_TRUE( impl.IsOpen() );
        const std::string full = std::to_string( c.setUpWidth ) + " " + std::to_string( c.setUpHeight );
        // Whole-number halves: 641 x 361 gives 320 x 180.
        const std::string half =
            std::to_string( c.setUpWidth / 2 ) + " " + std::to_string( c.setUpHeight / 2 );
        // Comparing with the flag checks both ways: the surfaces are created on a rebuild and not
        // created on a reuse.
        EXPECT_EQ( Has( log, "CreateColourSurface " + full + " 17 0" ), c.rebuilt );
        EXPECT_EQ( Has( log, "CreateDepthStencilSurface 28 " + full ), c.rebuilt );
        EXPECT_EQ( Has( log, "CreateColourSurface " + half + " 17 0" ), c.rebuilt );
        EXPECT_EQ( CountCalls( "Create" ), 0 ); // the log was taken
        ASSERT_EQ( impl.GetTarget().GetRegionCount(), 3 );
        EXPECT_EQ( impl.GetTarget().GetRegion( 2 ).GetWidth(), c.setUpWidth / 2 );
        EXPECT_EQ( impl.GetTarget().GetRegion( 2 ).GetHeight(), c.setUpHeight / 2 );
        // The unnamed scene is the off-screen one; the scene that end opens is logged as
        // "BeginScene BackBuffer".
        EXPECT_EQ( log.back(), "BeginScene " );
        m_blur.end( 1.0f );
        CloseBackBufferScene();
        TakeLog();
    }
}

TEST_F( BlurTest, ASideBelowTwoOrNoWindowSetsNothingUpAndEndThenDoesNothing )
{
    struct Case
    {
        int width, height, windowWidth;
    };
    // A side of 1 halves to 0, and the last case has a good size but a window of no width to hold
    // it to.
    const Case cases[] = {
        { 1, 1080, 1920 }, { 1920, 1, 1920 }, { 0, 0, 1920 }, { -7, 1080, 1920 }, { 1920, 1080, 0 } };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.width ) + " x " + std::to_string( c.height ) + " in " +
                      std::to_string( c.windowWidth ) );
        // The window is laid out before either Begin, because the size is held to it.
        m_desktop->SetPosition( 0, 0, c.windowWidth, 1080 );
        zon::Window::_instance.initViewport();
        m_blur.begin( 640, 360 ); // a set-up the next Begin drops
        m_blur.end( 1.0f );
        CloseBackBufferScene();
        TakeLog();

        m_blur.begin( c.width, c.height );
        // A refused Begin also discards the earlier set-up instead of leaving it in use at the old
        // size.
        EXPECT_FALSE( m_blur.impl().IsSetUp() );
        EXPECT_FALSE( m_blur.impl().IsOpen() );
        EXPECT_EQ( CountCalls( "BindFrameBuffer" ) + CountCalls( "BeginScene" ), 0 );
        m_blur.end( 1.0f );
        // The log was not taken after begin, so this covers both calls.
        EXPECT_EQ( CountCalls( "Draw" ) + CountCalls( "EndScene" ), 0 );
        TakeLog();
    }
}

TEST_F( BlurTest, EndWithoutAnOpenBeginDoesNothingAndWithoutASetUpOnlyRebindsTheBackBuffer )
{
    m_blur.end( 1.0f );
    // An empty log means that not even a bind reached the device.
    EXPECT_TRUE( TakeLog().empty() ) << "before any Begin";
    m_blur.begin( 1920, 1080 );
    m_blur.end( 1.0f );
    TakeLog();
    m_blur.end( 1.0f );
    EXPECT_TRUE( TakeLog().empty() ) << "a second End";

    // A Begin that drops the set-up while one is open: End only binds the back buffer again.
    CloseBackBufferScene();
    // The first Begin opens the off-screen scene and the second, with sides below two, drops the
    // set-up under it. End still has work to do here, unlike after a plain refused Begin, because
    // the back buffer has to be bound again for whatever is drawn next.
    m_blur.begin( 1920, 1080 );
    m_blur.begin( 1, 1 );
    TakeLog();
    m_blur.end( 1.0f );
    const Log_t log = TakeLog();
    EXPECT_TRUE( Has( log, "BindFrameBuffer 0" ) );
    EXPECT_EQ( LastDraw( log ), "" );
    EXPECT_FALSE( m_blur.impl().IsOpen() );
    EXPECT_TRUE( kel::GfxContext_c::Get()->IsSceneOpen() );
}

// For width 960 and amount 2, sigma is 0.5² × 8 × 2 = 4. The weights can be compared exactly
// because the scaling is by powers of two: 0.01f × 8 is the same float as 0.08f. The two huge
// amounts both end at the 1000 cap.
TEST_F( BlurTest, EndBlursWithTheWidthAndAmountAndDrawsOverTheBackBuffer )
{
    struct Case
    {
        int width;
        float amount;
        float sigma;
    };
    // sigma = ( width / 1920 )² × 8 × amount, at most 1000.
    const Case cases[] = { { 1920, 1.0f, 8.0f },
                           { 960, 2.0f, 4.0f },
                           { 1920, 0.01f, 0.08f },
                           { 1920, 1.0e30f, 1000.0f },
                           { 1920, std::numeric_limits<float>::infinity(), 1000.0f } };
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // The count must be the same after each end, which shows that each marker pushed was popped.
    const int markers = context->GetMarkerNames().Size();
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.width ) + " by " + std::to_string( c.amount ) );
        m_blur.begin( c.width, 1080 );
        TakeLog();
        m_blur.end( c.amount );
        const Log_t log = TakeLog();
        EXPECT_EQ( Weights( m_blur.impl() ), Weights( c.sigma ) );
        EXPECT_FALSE( m_blur.impl().IsOpen() );
        ASSERT_GE( log.size(), 4u );
        // The off-screen scene has to be closed before its picture is sampled. The viewport then
        // shrinks to the half-size region, 960 x 540 for a width of 1920.
        EXPECT_EQ( log[0], "EndScene 0" );
        EXPECT_EQ( log[1], "SetViewport 0 " + std::to_string( c.width / 2 ) + " 0 540 0 1" );
        EXPECT_TRUE( Has( log, "PushMarker Downsample FFFFFFFF" ) );
        EXPECT_TRUE( Has( log, "Draw 4 0 4" ) ) << "the downsample";
        EXPECT_TRUE( Has( log, "BeginScene BackBuffer" ) );
        EXPECT_TRUE( Has( log, "BindFrameBuffer 0" ) );
        // The middle number tells the quads apart: 0 is the downsample, 4 the blurred composite,
        // and 8 the full-size picture drawn in the next test.
        EXPECT_EQ( LastDraw( log ), "Draw 4 4 4" ) << "the composite comes last";
        EXPECT_TRUE( context->IsSceneOpen() );
        EXPECT_EQ( context->GetMarkerNames().Size(), markers );
        // The next frame's back buffer.
        CloseBackBufferScene();
    }
}

TEST_F( BlurTest, EndWithNoPositiveAmountDrawsTheFrameUnblurredOverTheBackBuffer )
{
    // The sampler over the full-size picture, as the downsample binds it.
    m_blur.begin( 1920, 1080 );
    TakeLog();
    m_blur.end( 1.0f );
    const Log_t blurred = TakeLog();
    // The sampler is learned from a blurring End: the first one bound on unit 0 after the
    // Downsample marker reads the full-size picture.
    const auto downsample = std::find( blurred.begin(), blurred.end(), "PushMarker Downsample FFFFFFFF" );
    ASSERT_NE( downsample, blurred.end() );
    const std::string picture = PixelSampler( blurred, std::size_t( downsample - blurred.begin() ) );
    // An empty string here would let the later comparison pass with no sampler bound at all.
    ASSERT_NE( picture, "" );
    CloseBackBufferScene();

    // NaN is not above 0, but it is not at or below 0 either, so it must be caught by asking
    // whether the amount is positive.
    const float amounts[] = { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() };
    for ( const float amount : amounts )
    {
        SCOPED_TRACE( amount );
        m_blur.begin( 1920, 1080 );
        kel::GfxContext_c::Get()->BindPixelSampler( 0, nullptr ); // so that the composite's bind shows
        // Taken after the null bind, which would otherwise be the first sampler line found.
        TakeLog();
        m_blur.end( amount );
        const Log_t log = TakeLog();
        // 8 is the sigma of the blurring End above: 1² × 8 × 1.
        EXPECT_EQ( Weights( m_blur.impl() ), Weights( 8.0f ) ) << "the kernel is left alone";
        EXPECT_FALSE( Has( log, "PushMarker Downsample FFFFFFFF" ) );
        EXPECT_FALSE( Has( log, "Draw 4 0 4" ) );
        ASSERT_FALSE( log.empty() );
        EXPECT_EQ( log.front(), "EndScene 0" );
        EXPECT_TRUE( Has( log, "BindFrameBuffer 0" ) );
        EXPECT_TRUE( Has( log, "BeginScene BackBuffer" ) );
        EXPECT_EQ( PixelSampler( log, 0 ), picture );
        EXPECT_EQ( LastDraw( log ), "Draw 4 8 4" ) << "the full-size picture's own quad";
        EXPECT_FALSE( m_blur.impl().IsOpen() );
        CloseBackBufferScene();
    }
}

} // namespace
