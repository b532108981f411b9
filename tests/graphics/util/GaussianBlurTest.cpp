/*
 * Checks the blur's kernel, the render target regions it works on and the order of its two passes.
 * A radius gives three weights and two sample offsets; once the passes are set, those offsets are
 * scaled by the texel size of the target. The horizontal pass writes region 1 and the vertical
 * pass region 2. A recording device logs the graphics calls as text lines, so the tests can check
 * order and targets without a GPU.
 */
#include "graphics/util/effects/GaussianBlur.h"
#include "graphics/GfxContext.h"
#include "graphics/RecordingDevice.h"
#include "graphics/null/NullShader.h"
#include "graphics/util/ResourceInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kel;

namespace
{
// A device that makes nothing.
class EmptyDevice_c : public GfxDevice_c
{
};

// The kernel folded into the blur's weights and offsets.
struct Kernel_s
{
    float outer, inner, centre;
    float outerOffset, innerOffset;
};

// Copies the values out, so the result doesn't depend on the blur staying alive or keeping its
// radius.
Kernel_s KernelOf( const GaussianBlur_c& blur )
{
    const float* weights = blur.GetWeights();
    return { weights[0], weights[1], weights[2], blur.GetOuterOffset(), blur.GetInnerOffset() };
}

// The blur's regions on the recording device: three regions of one 256 × 128 target.
class GaussianBlurPassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // regions without checking them.
        ASSERT_TRUE( m_target.Create( "Blur", 256, 128, 3, kFormatA8R8G8B8, 0 ) );
        m_blur.InitShader( m_device->GetShaderProgram( new NullShader_c, new NullShader_c ) );
        m_blur.InitPasses( m_target.GetRegion( 0 ), m_target.GetRegion( 1 ), m_target.GetRegion( 2 ) );
        // Empties the log of the setup calls, so a test reads just what its own calls record.
        m_device.TakeLog();
    }

    // Declared first so that it is built before, and destroyed after, the objects that create
    // resources on it.
    RecordingDevice_c m_device;
    std::unique_ptr<ResourceInterface_c> m_interface{ ResourceInterface_c::Create() };
    MultiPassRenderTarget_c m_target;
    GaussianBlur_c m_blur;
};
} // namespace

TEST( GaussianBlurTest, KernelWeightsAndOffsets )
{
    // For sigma 2 the Gaussian at distances 0 to 4 is 1, 0.8825, 0.6065, 0.3247 and 0.1353, and
    // both sides together sum to 4.898. The centre is 1 / 4.898 = 0.204. Distances 1 and 2 fold
    // into one sample of weight 1.489 / 4.898 = 0.304 at their weighted mean, 2.0956 / 1.489 =
    // 1.407; distances 3 and 4 fold the same way. With three taps the outer pair is left out and
    // the rest is divided by 3.978. NaN compares false with everything, yet has to end in the
    // centre-only case too.
    const struct
    {
        float sigma;
        bool threeTaps;
        Kernel_s expected;
    } cases[] = {
        { 2.0f, false, { 0.093913f, 0.304005f, 0.204164f, 3.294215f, 1.407333f } },
        { 2.0f, true, { 0.0f, 0.374310f, 0.251379f, 3.0f, 1.407333f } },
        // Below the smallest radius every weight goes to the centre, with no 0/0 anywhere.
        { 0.0f, false, { 0.0f, 0.0f, 1.0f, 3.0f, 1.0f } },
        { -0.0f, true, { 0.0f, 0.0f, 1.0f, 3.0f, 1.0f } },
        { NAN, false, { 0.0f, 0.0f, 1.0f, 3.0f, 1.0f } },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( testing::Message() << c.sigma << ( c.threeTaps ? " three taps" : " five taps" ) );
        GaussianBlur_c blur;
        blur.SetRadius( c.sigma, c.threeTaps );
        const Kernel_s kernel = KernelOf( blur );
        EXPECT_NEAR( kernel.outer, c.expected.outer, 1e-5f );
        EXPECT_NEAR( kernel.inner, c.expected.inner, 1e-5f );
        EXPECT_NEAR( kernel.centre, c.expected.centre, 1e-5f );
        EXPECT_NEAR( kernel.outerOffset, c.expected.outerOffset, 1e-5f );
        EXPECT_NEAR( kernel.innerOffset, c.expected.innerOffset, 1e-5f );
        // The outer and inner samples are taken on both sides of the centre, so they count twice.
        // A sum of one keeps the image's brightness.
        EXPECT_NEAR( kernel.centre + 2.0f * ( kernel.inner + kernel.outer ), 1.0f, 1e-6f );
        EXPECT_EQ( blur.GetWeights()[3], 0.0f );
    }
}

TEST( GaussianBlurTest, ANewBlurHasRadiusTwo )
{
    GaussianBlur_c blur;
    // This value also shows that five taps are the default, as three taps would give 0.251379.
    EXPECT_NEAR( blur.GetWeights()[2], 0.204164f, 1e-5f );
}

TEST( RenderTargetRegionTest, TextureRectangleOfARegion )
{
    RecordingDevice_c device;
    MultiPassRenderTarget_c target;
    ASSERT_TRUE( target.Create( "t", 256, 128, 1, kFormatA8R8G8B8, 0 ) );
    RenderTargetRegion_c region;
    // The rectangle is the region's edges over the texture size: 64 / 256 = 0.25 and (64 + 128) /
    // 256 = 0.75 across, 32 / 128 = 0.25 and (32 + 64) / 128 = 0.75 down.
    region.Init( target.GetRegion( 0 ), 64, 32, 128, 64 );
    float u0, v0, u1, v1;
    EXPECT_EQ( region.GetTexture( u0, v0, u1, v1 ), target.GetRegion( 0 ).GetTexture() );
    EXPECT_FLOAT_EQ( u0, 0.25f );
    EXPECT_FLOAT_EQ( v0, 0.25f );
    EXPECT_FLOAT_EQ( u1, 0.75f );
    EXPECT_FLOAT_EQ( v1, 0.75f );

    // A region inside that one counts from its corner.
    RenderTargetRegion_c inner;
    // Left is 64 + 64 = 128 and right 128 + 64 = 192; top stays at the parent's 32.
    inner.Init( region, 64, 0, 64, 64 );
    EXPECT_EQ( inner.GetViewport().left, 128 );
    EXPECT_EQ( inner.GetViewport().right, 192 );
    EXPECT_EQ( inner.GetViewport().top, 32 );
}

TEST( RenderTargetRegionTest, ARegionWithoutATextureHasAZeroRectangle )
{
    RenderTargetRegion_c region;
    region.Init( nullptr, 4, 4, 8, 8 );
    // Left uninitialised on purpose: the zeros checked below must have been written by GetTexture.
    float rectangle[4];
    EXPECT_FALSE( region.GetTexture( rectangle[0], rectangle[1], rectangle[2], rectangle[3] ) );
    for ( float value : rectangle )
        EXPECT_EQ( value, 0.0f );
}

TEST( MultiPassRenderTargetTest, RegionsAlternateBetweenTwoTargets )
{
    RecordingDevice_c device;
    MultiPassRenderTarget_c target;
    ASSERT_TRUE( target.Create( "Blur", 960, 540, 3, kFormatA8R8G8B8, 0 ) );
    ASSERT_EQ( target.GetRegionCount(), 3 );
    // Neighbouring regions use different frame buffers, so a pass can read one region while it
    // writes the next. Region 2 can reuse the buffer of region 0, since by then region 1 is the
    // input.
    EXPECT_EQ( target.GetRegion( 0 ).GetFrameBuffer(), target.GetRegion( 2 ).GetFrameBuffer() );
    EXPECT_NE( target.GetRegion( 0 ).GetFrameBuffer(), target.GetRegion( 1 ).GetFrameBuffer() );
    for ( int j = 0; j < 3; ++j )
    {
        const Viewport_s& viewport = target.GetRegion( j ).GetViewport();
        EXPECT_EQ( viewport.right - viewport.left, 960 );
        EXPECT_EQ( viewport.bottom - viewport.top, 540 );
        ASSERT_TRUE( target.GetRegion( j ).GetTexture() );
        EXPECT_EQ( target.GetRegion( j ).GetTexture()->GetWidth(), 960 );
    }
}

TEST( MultiPassRenderTargetTest, FailsWithoutFrameBuffers )
{
    const std::unique_ptr<GfxDevice_c> device( new EmptyDevice_c );
    MultiPassRenderTarget_c target;
    EXPECT_FALSE( target.Create( "Blur", 64, 64, 3, kFormatA8R8G8B8, 0 ) );
    // A failed Create must leave no half-made regions behind.
    EXPECT_EQ( target.GetRegionCount(), 0 );
}

TEST_F( GaussianBlurPassesTest, OffsetsStepOneTexelOfEachPassInput )
{
    // Two pairs of x and y, the outer step first and then the inner. A horizontal step has no y
    // part and is divided by the width 256; a vertical step has no x part and is divided by the
    // height 128.
    const float* horizontal = m_blur.GetOffsets( GaussianBlur_c::kHorizontal );
    const float* vertical = m_blur.GetOffsets( GaussianBlur_c::kVertical );
    EXPECT_FLOAT_EQ( horizontal[0], 3.294215f / 256.0f );
    EXPECT_FLOAT_EQ( horizontal[2], 1.407333f / 256.0f );
    EXPECT_EQ( horizontal[1], 0.0f );
    EXPECT_FLOAT_EQ( vertical[1], 3.294215f / 128.0f );
    EXPECT_FLOAT_EQ( vertical[3], 1.407333f / 128.0f );
    EXPECT_EQ( vertical[0], 0.0f );

    // Changing the radius after the passes are set must update the scaled offsets as well, here to
    // 3 / 256.
    m_blur.SetRadius( 2.0f, true );
    EXPECT_FLOAT_EQ( m_blur.GetOffsets( GaussianBlur_c::kHorizontal )[0], 3.0f / 256.0f );
}

TEST_F( GaussianBlurPassesTest, RendersAHorizontalThenAVerticalStrip )
{
    ASSERT_TRUE( m_blur.GetShaderProgram() );
    ASSERT_TRUE( m_blur.GetQuads() );
    m_blur.Render();
    const Log_t log = m_device.TakeLog();
    // A line that isn't in the log gives the log's size. The chain of comparisons below ends with
    // a check against that size, so it also proves that each of the four lines was found.
    const auto position = [&]( const std::string& line )
    { return std::find( log.begin(), log.end(), line ) - log.begin(); };
    const auto horizontal = position( "PushMarker Horizontal blur FFFFFFFF" );
    const auto first = position( "Draw 4 0 4" );
    const auto vertical = position( "PushMarker Vertical blur FFFFFFFF" );
    // The second strip starts at vertex 4, right after the first one's four vertices, so both
    // passes draw from the same vertices.
    const auto second = position( "Draw 4 4 4" );
    EXPECT_LT( horizontal, first );
    EXPECT_LT( first, vertical );
    EXPECT_LT( vertical, second );
    EXPECT_LT( second, std::ptrdiff_t( log.size() ) );
    // The search covers the lines between the marker and the draw, since the target must be bound
    // by the time its strip is drawn. A miss returns the end of that range.
    EXPECT_NE( std::find( log.begin() + horizontal, log.begin() + first,
                          Line( "BindFrameBuffer", m_target.GetRegion( 1 ).GetFrameBuffer() ) ),
               log.begin() + first );
    EXPECT_NE( std::find( log.begin() + vertical, log.begin() + second,
                          Line( "BindFrameBuffer", m_target.GetRegion( 2 ).GetFrameBuffer() ) ),
               log.begin() + second );
    // Both pushed markers must have been popped again.
    EXPECT_TRUE( GfxContext_c::Get()->GetMarkerNames().IsEmpty() );
}

TEST( GaussianBlurTest, RenderBeforeSetUpDrawsNothing )
{
    RecordingDevice_c device;
    GaussianBlur_c blur;
    blur.InitShader( nullptr );
    device.TakeLog();
    blur.Render();
    // The log has to be empty altogether, so Render must leave before it even pushes a marker.
    EXPECT_TRUE( device.TakeLog().empty() );
}
