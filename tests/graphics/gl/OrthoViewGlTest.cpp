// A 2D view pushed on the real device: a world rectangle drawn under it lands on the pixels its
// world-to-screen conversion gives.

#include "GlWrapTestContext.h"
#include "render/glutils/OrthoView.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace kel;

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kYellow = { 255, 255, 0, 255 };

// The wrapper started on the device as the shared one, over the whole window.
class OrthoViewGlTest : public GlWrapTestContext, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_wrap->color( { 1, 1, 0, 1 } );
    }

    // Pixel (x, y) of the view counted from the top left, as the conversions count.
    std::vector<unsigned> ReadTopDown( int x, int y ) const { return ReadPixel( x, m_height - 1 - y ); }

};

std::string FlipName( const ::testing::TestParamInfo<bool>& info )
{
    return info.param ? "FlippedY" : "UpwardY";
}
} // namespace

INSTANTIATE_TEST_SUITE_P( Gl, OrthoViewGlTest, ::testing::Bool(), FlipName );

TEST_P( OrthoViewGlTest, AWorldRectangleLandsWhereTheConversionSays )
{
    glutils::OrthoView view;
    view.flipY( GetParam() );
    view.setViewXY( { -50, -20 }, { 150, 80 } );
    view.push();
    // The shared quad spans -1 .. 1: moved and scaled onto x 10 .. 30, y 40 .. 60, off the
    // middle in y so that flipping shows.
    m_wrap->translate( 20, 50, 0 );
    m_wrap->scale( 10, 10, 1 );
    m_wrap->disable( zon::TEXTURE_2D );
    m_wrap->getDefaultShader()->begin();
    m_wrap->drawQuad();
    view.pop();

    const math::v2 a = view.worldToScreen( { 10, 40 } );
    const math::v2 b = view.worldToScreen( { 30, 60 } );
    const int left = int( std::min( a.x, b.x ) + 0.5f );
    const int right = int( std::max( a.x, b.x ) + 0.5f ); // first pixel past the quad
    const int top = int( std::min( a.y, b.y ) + 0.5f );
    const int bottom = int( std::max( a.y, b.y ) + 0.5f );
    ASSERT_GT( right - left, 6 );
    ASSERT_GT( bottom - top, 6 );
    const int middleX = ( left + right ) / 2;
    const int middleY = ( top + bottom ) / 2;
    EXPECT_EQ( ReadTopDown( middleX, middleY ), kYellow );
    EXPECT_EQ( ReadTopDown( left + 1, middleY ), kYellow );
    EXPECT_EQ( ReadTopDown( right - 2, middleY ), kYellow );
    EXPECT_EQ( ReadTopDown( middleX, top + 1 ), kYellow );
    EXPECT_EQ( ReadTopDown( middleX, bottom - 2 ), kYellow );
    EXPECT_EQ( ReadTopDown( left - 2, middleY ), kBlack );
    EXPECT_EQ( ReadTopDown( right + 1, middleY ), kBlack );
    EXPECT_EQ( ReadTopDown( middleX, top - 2 ), kBlack );
    EXPECT_EQ( ReadTopDown( middleX, bottom + 1 ), kBlack );
}
