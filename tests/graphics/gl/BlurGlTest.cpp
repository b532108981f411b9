// The screen blur on the real device with the shipped programs: a checkerboard drawn between
// Begin and End reaches the window's back buffer smoothed, or sharp for an amount of 0, the
// right way up, with the bottom 64 of every 1080 rows left as they were.

#include <GL/glew.h>

#include "GlWrapTestContext.h"
#include "effects/blur/Blur.h"
#include "effects/blur/BlurImpl.h"
#include "graphics/util/ResourceInterface.h"
#include "render/zon/Window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSquare = 16;  // checkerboard squares, pixels
constexpr int kMarker = 160; // a red square at the top left

using Rgba = std::array<int, 4>;

class BlurGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_resources.reset( kel::ResourceInterface_c::Create() );
        zon::Window::_instance.setup();
        ASSERT_EQ( zon::Window::_instance.getBackBufferWidth(), m_width );
    }
    void TearDown() override
    {
        if ( m_resources )
        {
            kel::GfxContext_c* context = kel::GfxContext_c::Get();
            if ( context->IsFrameOpen() )
                context->EndFrame();
            context->SetSceneOpen( false );
            zon::Window::_instance.shutdown_internal();
            m_window->SetChangeHandler( nullptr );
        }
        m_resources.reset();
        GlWrapTestContext::TearDown();
    }

    // A frame whose back buffer is blue, with the checkerboard drawn through a blur that ends
    // with amount; the back buffer read back, rows bottom first.
    std::vector<unsigned char> BlurredFrame( float amount )
    {
        kel::GfxContext_c::Get()->BeginFrame();
        zon::Window::_instance.bindBackBuffer();
        FillRect( 0, 0, m_width, m_height, { 0, 0, 255, 255 } );

        lumo2d::Blur blur;
        blur.begin( m_width, m_height );
        EXPECT_TRUE( blur.impl().IsSetUp() );
        for ( int y = 0; y < m_height; y += kSquare )
            for ( int x = 0; x < m_width; x += kSquare )
                FillRect( x, y, kSquare, kSquare, ( x / kSquare + y / kSquare ) % 2 ? kWhite : kBlack );
        FillRect( 0, m_height - kMarker, kMarker, kMarker, { 255, 0, 0, 255 } );
        blur.end( amount );

        std::vector<unsigned char> pixels( std::size_t( m_width ) * m_height * 4 );
        glReadBuffer( GL_BACK );
        glReadPixels( 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() );
        return pixels;
    }

    // Clears the rectangle of the bound target to colour.
    static void FillRect( int x, int y, int width, int height, const Rgba& colour )
    {
        glEnable( GL_SCISSOR_TEST );
        glScissor( x, y, width, height );
        glClearColor( float( colour[0] ) / 255.0f, float( colour[1] ) / 255.0f, float( colour[2] ) / 255.0f,
                      float( colour[3] ) / 255.0f );
        glClear( GL_COLOR_BUFFER_BIT );
        glDisable( GL_SCISSOR_TEST );
    }

    Rgba At( const std::vector<unsigned char>& pixels, int x, int y ) const
    {
        const unsigned char* p = &pixels[( std::size_t( y ) * m_width + x ) * 4];
        return { p[0], p[1], p[2], p[3] };
    }

    // The largest change of green between neighbours along row y, right of the marker.
    int LargestStep( const std::vector<unsigned char>& pixels, int y ) const
    {
        int largest = 0;
        for ( int x = kMarker + kSquare; x + 1 < m_width; ++x )
            largest = std::max( largest, std::abs( At( pixels, x + 1, y )[1] - At( pixels, x, y )[1] ) );
        return largest;
    }

    // The first row the composite covers: 64 of every 1080 stay below it.
    int FirstCoveredRow() const { return m_height * 64 / 1080 + 1; }

    static constexpr Rgba kBlack = { 0, 0, 0, 255 };
    static constexpr Rgba kWhite = { 255, 255, 255, 255 };

    std::unique_ptr<kel::ResourceInterface_c> m_resources;
};

TEST_F( BlurGlTest, TheCheckerboardIsSmoothedTheRightWayUpAboveTheKeptRows )
{
    const std::vector<unsigned char> pixels = BlurredFrame( 1.0f );
    for ( int y = 0; y < FirstCoveredRow() - 1; ++y )
        for ( int x = 0; x < m_width; x += 7 )
            ASSERT_EQ( At( pixels, x, y ), ( Rgba{ 0, 0, 255, 255 } ) ) << "kept row " << y << " at " << x;

    for ( int x = kMarker + kSquare; x < m_width; x += 7 )
    {
        const Rgba pixel = At( pixels, x, FirstCoveredRow() );
        ASSERT_LE( std::abs( pixel[2] - pixel[1] ), 2 ) << "the first covered row at " << x;
    }

    for ( const int y : { FirstCoveredRow() + 40, m_height / 2, m_height / 2 + 5, m_height - kMarker - 30 } )
    {
        SCOPED_TRACE( "row " + std::to_string( y ) );
        EXPECT_LT( LargestStep( pixels, y ), 48 ) << "edges spread over several pixels";
        for ( int x = kMarker + kSquare; x < m_width; x += 3 )
        {
            const Rgba pixel = At( pixels, x, y );
            ASSERT_GT( pixel[1], 10 ) << x;
            ASSERT_LT( pixel[1], 245 ) << x;
            ASSERT_LE( std::abs( pixel[0] - pixel[1] ), 2 ) << x; // still grey
        }
    }

    // The marker stays at the top left.
    const Rgba marker = At( pixels, kMarker / 4, m_height - kMarker / 4 );
    EXPECT_GT( marker[0], 200 );
    EXPECT_LT( marker[1], 40 );
    EXPECT_LT( At( pixels, kMarker / 4, FirstCoveredRow() + kMarker / 4 )[0] -
                   At( pixels, kMarker / 4, FirstCoveredRow() + kMarker / 4 )[1],
               8 );
    EXPECT_LT( At( pixels, m_width - kMarker / 4, m_height - kMarker / 4 )[0] -
                   At( pixels, m_width - kMarker / 4, m_height - kMarker / 4 )[1],
               8 );
}

TEST_F( BlurGlTest, AnAmountOfZeroShowsTheFrameSharp )
{
    const std::vector<unsigned char> pixels = BlurredFrame( 0.0f );
    EXPECT_EQ( At( pixels, 5, FirstCoveredRow() - 2 ), ( Rgba{ 0, 0, 255, 255 } ) );
    for ( const int y : { FirstCoveredRow() + 40, m_height / 2 } )
    {
        SCOPED_TRACE( "row " + std::to_string( y ) );
        EXPECT_GT( LargestStep( pixels, y ), 200 );
        int extremes = 0;
        for ( int x = kMarker + kSquare; x < m_width; ++x )
        {
            const int green = At( pixels, x, y )[1];
            extremes += green <= 1 || green >= 254 ? 1 : 0;
        }
        EXPECT_GT( extremes, ( m_width - kMarker ) * 3 / 4 );
    }
    EXPECT_EQ( At( pixels, kMarker / 4, m_height - kMarker / 4 ), ( Rgba{ 255, 0, 0, 255 } ) );
}

} // namespace
