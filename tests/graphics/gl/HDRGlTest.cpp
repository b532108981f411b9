/*
 * Draws whole frames through the HDR post-process and compares window pixels with values worked
 * out on the CPU. A pixel test picks tone map and glare, draws a frame of one colour with
 * DrawFrame and reads pixels back. Settings stay in m_hdr between the frames of a test, so the
 * order of calls matters. The last test draws nothing and only pairs shader programs to see that
 * they link.
 */
#include "GlWrapTestContext.h"

#include "graphics/ShaderProgram.h"
#include "render/glutils/HDR.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"

#include <cmath>
#include <string>
#include <utility>

namespace
{

// The HDR post-process on the real device, drawn through a started wrapper that stands in for
// the shared one, over a frame cleared to one colour.
class HDRGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it is
        // checked here before m_hdr uses the device.
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_hdr.init( m_width, m_height );
        m_hdr.setDither( 0.0f );
    }

    void DrawFrame( float r, float g, float b )
    {
        // The clear must fall between beginFrame and endFrame: it is the scene that the
        // post-process turns into the window's picture.
        m_hdr.beginFrame();
        m_wrap->clearColor( r, g, b, 1.0f );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        m_hdr.endFrame();
    }

    // The tone map of one channel as a byte: c = v * exposure, c (1 + c / white²) / (1 + c).
    static unsigned ToneMapped( float v, float exposure, float white )
    {
        // With exposure 2 and white 2, v = 0.25 gives c = 0.5, then 0.5 * 1.125 / 1.5 = 0.375,
        // which is byte 96.
        const float c = v * exposure;
        return unsigned(
            std::lround( std::min( c * ( 1.0f + c / ( white * white ) ) / ( 1.0f + c ), 1.0f ) * 255.0f ) );
    }

    static void ExpectNear( const std::vector<unsigned>& pixel, const std::vector<unsigned>& expected )
    {
        ASSERT_EQ( pixel.size(), expected.size() );
        for ( std::size_t i = 0; i < 3; ++i )
            EXPECT_NEAR( double( pixel[i] ), double( expected[i] ), 2.0 ) << "channel " << i;
    }

    glutils::HDR m_hdr;
};

TEST_F( HDRGlTest, OneFrameIsToneMappedToTheWindow )
{
    m_hdr.setToneMap( 2.0f, 2.0f, true );
    m_hdr.enableGlare( false );
    DrawFrame( 0.25f, 0.5f, 0.75f );
    const std::vector<unsigned> expected = { ToneMapped( 0.25f, 2.0f, 2.0f ), ToneMapped( 0.5f, 2.0f, 2.0f ),
                                             ToneMapped( 0.75f, 2.0f, 2.0f ), 255 };
    ExpectNear( ReadPixel( 0, 0 ), expected );
    ExpectNear( ReadPixel( m_width / 2, m_height / 2 ), expected );
    ExpectNear( ReadPixel( m_width - 1, m_height - 1 ), expected );
}

TEST_F( HDRGlTest, GlareAddsLightAboveTheThresholdOnly )
{
    // Exposure 1 and white 1 reduce the curve to c itself, so 0.25 stays 64 and 0.75 stays 191;
    // what lies above that is glare.
    m_hdr.setToneMap( 1.0f, 1.0f, true );
    m_hdr.setGlare( 1.0f, 0.5f, { 1.0f, 1.0f, 1.0f }, 0.5f, 5, 2, float( m_width ) / float( m_height ) );
    DrawFrame( 0.25f, 0.25f, 0.25f ); // below the threshold: no glare
    ExpectNear( ReadPixel( m_width / 2, m_height / 2 ), { 64, 64, 64, 255 } );

    DrawFrame( 0.75f, 0.0f, 0.0f );
    const std::vector<unsigned> glared = ReadPixel( m_width / 2, m_height / 2 );
    EXPECT_GT( glared[0], 191u + 10u );
    EXPECT_EQ( glared[1], 0u );

    // Glare alone equals the full picture less the scene's 191 only while their sum stays below
    // the clamp at 255.
    m_hdr.enableGlareOnly( true );
    DrawFrame( 0.75f, 0.0f, 0.0f );
    const std::vector<unsigned> glareOnly = ReadPixel( m_width / 2, m_height / 2 );
    EXPECT_NEAR( double( glareOnly[0] ), double( glared[0] ) - 191.0, 3.0 );
}

TEST_F( HDRGlTest, EveryProgramLinks )
{
    const kel::IntrusivePtr_c<kel::Shader_c> quad =
        framework::cgbase::loadProgramFromFile( 0, "lib/zon/default.vpo" );
    const kel::IntrusivePtr_c<kel::Shader_c> gaussian =
        framework::cgbase::loadProgramFromFile( 0, "lib/glutils/Gaussian.vpo" );
    ASSERT_TRUE( quad );
    ASSERT_TRUE( gaussian );
    for ( const char* name :
          { "Copy", "GlareSource", "GlareSourcePre", "GlareSourceNoTone", "Gaussian", "ApplyDisplay",
            "ToneApplyDisplay", "AccGlare", "DoubleGaussian", "GaussBloomAndBlur", "BlurAcc", "BloomCone" } )
    {
        const std::string path = std::string( "lib/glutils/" ) + name + ".fpo";
        const kel::IntrusivePtr_c<kel::Shader_c> fragment =
            framework::cgbase::loadProgramFromFile( 1, path.c_str() );
        ASSERT_TRUE( fragment ) << name;
        // Gaussian has a vertex program of its own; the other fragment programs share the quad's.
        EXPECT_TRUE(
            m_device->GetShaderProgram( std::string( name ) == "Gaussian" ? gaussian : quad, fragment ) )
            << name;
    }
}

} // namespace
