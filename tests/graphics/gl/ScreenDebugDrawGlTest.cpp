// Debug lines and graphs in window pixels on the real device: the screen projection puts the
// origin at the window's top left with y growing downwards.

#include "GlWrapTestContext.h"
#include "display/ScreenDebugDraw.h"

#include <vector>

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };
const std::vector<unsigned> kWhite = { 255, 255, 255, 255 };
const std::vector<unsigned> kYellow = { 255, 255, 0, 255 };

// Untextured drawing with the default shader, begun inside the screen projection of the whole
// window.
class ScreenDebugDrawGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        ASSERT_GE( m_width, 128 );
        ASSERT_GE( m_height, 128 );
        toklib::reshape( m_width, m_height );
        m_wrap->disable( zon::TEXTURE_2D );
    }

    void TearDown() override
    {
        toklib::reshape( 0, 0 );
        GlWrapTestContext::TearDown();
    }

    // Pixel (x, y) of the window counted from the top left.
    std::vector<unsigned> ReadTopDown( int x, int y ) const { return ReadPixel( x, m_height - 1 - y ); }
};

TEST_F( ScreenDebugDrawGlTest, ALineStripRunsInWindowPixelsFromTheTopLeft )
{
    {
        const toklib::GL::Screen_Projection screen( 1, -1 );
        m_wrap->getDefaultShader()->begin();
        m_wrap->color( { 1, 1, 0, 1 } );
        // Across row 10, then down column 40 to row 30.
        const float strip[] = { 5.5f, 10.5f, 0, 40.5f, 10.5f, 0, 40.5f, 30.5f, 0 };
        toklib::GL::draw_line_strip( strip, 3, 1 );
    }
    EXPECT_EQ( ReadTopDown( 20, 10 ), kYellow );
    EXPECT_EQ( ReadTopDown( 40, 20 ), kYellow );
    EXPECT_EQ( ReadTopDown( 20, 12 ), kBlack );
    EXPECT_EQ( ReadTopDown( 20, 8 ), kBlack );
    EXPECT_EQ( ReadTopDown( 38, 20 ), kBlack );
    // Not mirrored onto the bottom rows.
    EXPECT_EQ( ReadTopDown( 20, m_height - 11 ), kBlack );
}

TEST_F( ScreenDebugDrawGlTest, AGraphShowsItsFrameZeroLineAndClampedValues )
{
    // x 10.5 .. 80.5, one value every 10 pixels; vmax on row 40, vmin (0) on row 80.
    const float values[8] = { 5, 5, 20, 20, -5, -5, 5, 5 };
    {
        const toklib::GL::Screen_Projection screen( 1, -1 );
        m_wrap->getDefaultShader()->begin();
        toklib::GL::graph_data( 10.5f, 80.5f, 40.5f, 80.5f, values, 8, 0, 10, 0, 1 );
    }
    const struct
    {
        int x, y;
        std::vector<unsigned> colour;
        const char* what;
    } pixels[] = {
        { 10, 50, kBlue, "left frame" },
        { 80, 50, kBlue, "right frame" },
        { 20, 40, kBlue, "top frame" },
        { 15, 80, kRed, "zero line on the bottom" },
        { 75, 80, kRed, "zero line on the bottom" },
        { 15, 60, kWhite, "5 halfway" },
        { 75, 60, kWhite, "5 halfway" },
        { 35, 40, kWhite, "20 clamped to the top" },
        { 35, 0, kBlack, "20 not above the top" },
        { 55, 80, kWhite, "-5 clamped to the bottom" },
        { 55, 100, kBlack, "-5 not below the bottom" },
        { 45, 70, kBlack, "inside" },
    };
    for ( const auto& p : pixels )
        EXPECT_EQ( ReadTopDown( p.x, p.y ), p.colour ) << p.what << " at " << p.x << ", " << p.y;
    EXPECT_EQ( m_wrap->getQuad().getColour().x, 1.0f );
}

} // namespace
