// The Gaussian blur on the OpenGL device with the shipped blur programs: one bright texel
// spreads into the separable kernel around the same texel.

#include "GlDataPackTestContext.h"
#include "graphics/gl/GlFrameBuffer.h"
#include "graphics/util/ResourceInterface.h"
#include "graphics/util/effects/GaussianBlur.h"

#include <cmath>
#include <memory>

using namespace kel;

namespace
{
constexpr int kSide = 32;
constexpr int kSpotX = 10; // from the left
constexpr int kSpotY = 13; // from the bottom, as GL reads back

// The blur's regions of a kSide × kSide pair of targets, with only the spot texel white in the
// source.
class GaussianBlurGlTest : public GlDataPackTestContext, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GlDataPackTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        StartDrawing();
        m_interface.reset( ResourceInterface_c::Create() );
        ASSERT_TRUE( m_target.Create( "Blur", kSide, kSide, 3, kFormatA8R8G8B8, 0 ) );
        m_target.GetRegion( 0 ).Bind();
        glDisable( GL_SCISSOR_TEST );
        glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
        glClear( GL_COLOR_BUFFER_BIT );
        glEnable( GL_SCISSOR_TEST );
        glScissor( kSpotX, kSpotY, 1, 1 );
        glClearColor( 1.0f, 1.0f, 1.0f, 1.0f );
        glClear( GL_COLOR_BUFFER_BIT );
        glDisable( GL_SCISSOR_TEST );
    }

    void TearDown() override
    {
        m_interface.reset();
        GlDataPackTestContext::TearDown();
    }

    // Red of texel (x, y) of the region's frame buffer.
    int ReadRed( const RenderTargetRegion_c& region, int x, int y ) const
    {
        const auto* frameBuffer = dynamic_cast<const GlFrameBuffer_c*>( region.GetFrameBuffer().Get() );
        EXPECT_NE( frameBuffer, nullptr );
        unsigned char pixel[4] = {};
        glBindFramebuffer( GL_READ_FRAMEBUFFER, frameBuffer ? frameBuffer->GetGlObject() : 0 );
        glReadBuffer( GL_COLOR_ATTACHMENT0 );
        glReadPixels( x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
        glBindFramebuffer( GL_READ_FRAMEBUFFER, 0 );
        return pixel[0];
    }

    std::unique_ptr<ResourceInterface_c> m_interface;
    MultiPassRenderTarget_c m_target;
};

// The normalised discrete Gaussian of sigma at distance i, over taps -4 to 4.
float Tap( float sigma, int i )
{
    const auto w = [&]( int k ) { return std::exp( -0.5f * float( k * k ) / ( sigma * sigma ) ); };
    float sum = 0.0f;
    for ( int k = -4; k <= 4; ++k )
        sum += w( k );
    return std::abs( i ) <= 4 ? w( i ) / sum : 0.0f;
}

std::string ProgramName( const ::testing::TestParamInfo<bool>& info )
{
    return info.param ? "DefaultPrograms" : "GameDataPrograms";
}
} // namespace

INSTANTIATE_TEST_SUITE_P( Gl, GaussianBlurGlTest, ::testing::Bool(), ProgramName );

TEST_P( GaussianBlurGlTest, ABrightTexelSpreadsIntoTheKernelAroundIt )
{
    GaussianBlur_c blur;
    blur.InitShader( GetParam() ? nullptr
                                : m_device->GetShaderProgram( "data-win32/GaussianBlur.vp.gl",
                                                              "data-win32/GaussianBlur.fp.gl" ) );
    ASSERT_TRUE( blur.GetShaderProgram() );
    const float sigma = 1.0f;
    blur.SetRadius( sigma, false );
    blur.InitPasses( m_target.GetRegion( 0 ), m_target.GetRegion( 1 ), m_target.GetRegion( 2 ) );
    blur.Render();

    const RenderTargetRegion_c& destination = m_target.GetRegion( 2 );
    for ( int dy = -5; dy <= 5; ++dy )
    {
        for ( int dx = -5; dx <= 5; ++dx )
        {
            const float expected = 255.0f * Tap( sigma, dx ) * Tap( sigma, dy );
            EXPECT_NEAR( ReadRed( destination, kSpotX + dx, kSpotY + dy ), expected, 2.5f )
                << "at " << dx << ", " << dy;
        }
    }
    EXPECT_EQ( ReadRed( destination, 0, 0 ), 0 );
    EXPECT_EQ( ReadRed( destination, kSide - 1, kSide - 1 ), 0 );
}
