// Script offscreen targets and the texture preview on the real device: a render into a target
// read back, and previews placed on the window's pixels.

#include "GlWrapScriptTestContext.h"
#include "display/GmOffscreenBinding.h"
#include "render/textures/Format.h"

#include <string>
#include <vector>

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };

class OffscreenPreviewGlTest : public GlWrapScriptTestContext
{
protected:
    void SetUp() override
    {
        GlWrapScriptTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        lumo2d::RegisterOffscreen( m_machine );
        ASSERT_EQ( RunScript( "global vram = Z.NewVramManager();" ), "" );
    }

    // Clears the bound target to colour, then its rectangle from (x, y) (GL rows, from the
    // bottom) of w x h pixels to inner.
    void ClearWithRectangle( const math::v4& colour, int x, int y, int w, int h, const math::v4& inner )
    {
        m_wrap->clearColor( colour.x, colour.y, colour.z, colour.w );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        m_wrap->enable( zon::SCISSOR_TEST );
        m_wrap->scissor( x, y, w, h );
        m_wrap->clearColor( inner.x, inner.y, inner.z, inner.w );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        m_wrap->disable( zon::SCISSOR_TEST );
    }

    // Pixel (x, y) of the window counted from the top left.
    std::vector<unsigned> ReadTopDown( int x, int y ) const { return ReadPixel( x, m_height - 1 - y ); }
};

TEST_F( OffscreenPreviewGlTest, DrawingBetweenBeginAndEndGoesIntoTheTargetAtItsViewport )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"target\", 32, 16, 1, vram ); o.Begin();" ), "" );
    EXPECT_EQ( m_wrap->m_viewport.width, 32 );
    ClearWithRectangle( { 0, 0, 1, 1 }, 0, 0, 16, 16, { 1, 0, 0, 1 } );
    unsigned char pixels[32 * 16 * 4] = {};
    glReadBuffer( GL_COLOR_ATTACHMENT0 );
    glReadPixels( 0, 0, 32, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels );
    ASSERT_EQ( RunScript( "o.End();" ), "" );
    EXPECT_EQ( m_wrap->m_viewport.width, m_width );
    EXPECT_EQ( m_wrap->m_viewport.height, m_height );
    for ( int x : { 0, 15, 16, 31 } )
        for ( int y : { 0, 15 } )
        {
            const unsigned char* p = pixels + ( y * 32 + x ) * 4;
            EXPECT_EQ( ( std::vector<unsigned>{ p[0], p[1], p[2], p[3] } ), x < 16 ? kRed : kBlue )
                << x << "," << y;
        }
    // The window was not drawn on.
    EXPECT_EQ( ReadPixel( 2, 2 ), kBlack );
}

// A side the device cannot take is refused: by the device, or by the argument check where it is
// also above the largest side a script may ask for (16384, as much as llvmpipe takes).
TEST_F( OffscreenPreviewGlTest, TargetsWiderThanTheDevicesTexturesAreRefused )
{
    GLint maxSide = 0;
    glGetIntegerv( GL_MAX_TEXTURE_SIZE, &maxSide );
    const std::string side = std::to_string( maxSide + 1 );
    const bool aboveEveryDevice = maxSide + 1 > textures::kMaxImageSide;
    ExpectErrorStops( "global o = Z.NewOffscreen( \"wide\", " + side + ", 16, 1, vram );",
                      aboveEveryDevice ? "expecting param 1 (_Width) as int from 1 to 16384"
                                       : "offscreen \"wide\" of " + side +
                                             " x 16: the device cannot make its colour texture" );
    EXPECT_TRUE( Global( "o" ).IsNull() );
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"wide\", 16, 16, 1, vram );" ), "" );
    ExpectErrorStops( "o.Resize( " + side + ", 16 );",
                      aboveEveryDevice ? "expecting param 0 (_Width) as int from 1 to 16384"
                                       : "the device cannot make its colour texture" );
    EXPECT_EQ( RunScript( "global w = o.GetWidth();" ), "" );
    EXPECT_EQ( GlobalInt( "w" ), 16 );
}

TEST_F( OffscreenPreviewGlTest, PreviewsLandAtHalfThePositionAndSizeInTheViewport )
{
    // A 32 x 32 target, green with its bottom rows (GL rows 0 .. 7, texture rows 0 .. 7) red.
    ASSERT_EQ(
        RunScript( "global o = Z.NewOffscreen( \"picture\", 32, 32, 0, vram ); global t = o.GetTexture();"
                   "o.Begin();" ),
        "" );
    ClearWithRectangle( { 0, 1, 0, 1 }, 0, 0, 32, 8, { 1, 0, 0, 1 } );
    ASSERT_EQ( RunScript( "o.End();" ), "" );

    const struct
    {
        const char* call;
        int left, top, width, height; // on the window, from its top left
    } cases[] = {
        { "Z.PreviewTexture( t );", 0, 0, 16, 16 },
        { "Z.PreviewTexture( t, 100, 50 );", 50, 25, 16, 16 },
        { "Z.PreviewTexture( t, 0, 0, 0, 0 );", 0, 0, 16, 16 },
        { "Z.PreviewTexture( t, 100, 50, 400 );", 50, 25, 16, 16 },
        { "Z.PreviewTexture( t, 40.0, 20, 128, 64 );", 20, 10, 64, 32 },
    };
    for ( const auto& c : cases )
    {
        m_wrap->clearColor( 0, 0, 0, 1 );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        ASSERT_EQ( RunScript( c.call ), "" ) << c.call;
        const int right = c.left + c.width - 1;
        const int bottom = c.top + c.height - 1;
        // Texture row 0 at the top: the red quarter lies along the top edge.
        EXPECT_EQ( ReadTopDown( c.left + 1, c.top + 1 ), kRed ) << c.call;
        EXPECT_EQ( ReadTopDown( right - 1, c.top + 1 ), kRed ) << c.call;
        EXPECT_EQ( ReadTopDown( c.left + 1, bottom - 1 ), kGreen ) << c.call;
        EXPECT_EQ( ReadTopDown( right - 1, bottom - 1 ), kGreen ) << c.call;
        EXPECT_EQ( ReadTopDown( right + 2, bottom - 1 ), kBlack ) << c.call;
        EXPECT_EQ( ReadTopDown( c.left + 1, bottom + 2 ), kBlack ) << c.call;
        if ( c.left > 1 )
        {
            EXPECT_EQ( ReadTopDown( c.left - 2, c.top + 1 ), kBlack ) << c.call;
        }
        if ( c.top > 1 )
        {
            EXPECT_EQ( ReadTopDown( c.left + 1, c.top - 2 ), kBlack ) << c.call;
        }
    }
}

TEST_F( OffscreenPreviewGlTest, AlphaWritesAndBlendingComeBackAfterAPreview )
{
    ASSERT_EQ( RunScript( "global o = Z.NewOffscreen( \"p\", 8, 8, 0, vram ); global t = o.GetTexture();"
                          "global target = Z.NewOffscreen( \"alpha\", 8, 8, 0, vram );" ),
               "" );
    ASSERT_EQ( RunScript( "target.Begin(); Z.PreviewTexture( t ); target.End();" ), "" );
    // Into a target cleared to transparent black: drawing with alpha on writes it.
    ASSERT_EQ( RunScript( "target.Begin();" ), "" );
    m_wrap->clearColor( 0, 0, 0, 0 );
    m_wrap->clear( zon::COLOR_BUFFER_BIT );
    m_wrap->disable( zon::BLEND );
    m_wrap->disable( zon::TEXTURE_2D );
    m_wrap->color( { 1, 1, 1, 1 } );
    m_wrap->getDefaultShader()->begin();
    m_wrap->drawQuad();
    unsigned char pixel[4] = {};
    glReadBuffer( GL_COLOR_ATTACHMENT0 );
    glReadPixels( 4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
    ASSERT_EQ( RunScript( "target.End();" ), "" );
    EXPECT_EQ( pixel[3], 255 );
}

} // namespace
