// The HDR post-process's parameters, weights and glare sizes.

#include "render/glutils/HDR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{

TEST( HDRWeightsTest, GaussianKernelsAreNormalisedAndSymmetric )
{
    struct Case
    {
        float spread;
        int taps;
    };
    // n = floor(3s) gives 2n - 1 taps; spreads past the 16-tap arrays are held at 15 taps, and a
    // spread too small for one tap still gets one.
    for ( const Case& c : { Case{ 2.9f, 15 }, Case{ 1.0f, 5 }, Case{ 0.5f, 1 }, Case{ 0.1f, 1 },
                            Case{ 3.0f, 15 }, Case{ 100.0f, 15 }, Case{ -1.0f, 1 } } )
    {
        const glutils::GaussianWeights w = glutils::generateGaussianWeights( c.spread );
        ASSERT_EQ( w.taps, c.taps ) << c.spread;
        EXPECT_NEAR( std::accumulate( w.weights, w.weights + w.taps, 0.0f ), 1.0f, 1e-5f ) << c.spread;
        for ( int j = 0; j < w.taps; ++j )
            EXPECT_FLOAT_EQ( w.weights[j], w.weights[w.taps - 1 - j] ) << c.spread;
    }
    // Spread 1: taps -2 .. 2 in the ratio of exp(-x^2 / 2).
    const glutils::GaussianWeights w = glutils::generateGaussianWeights( 1.0f );
    EXPECT_NEAR( w.weights[1] / w.weights[2], std::exp( -0.5f ), 1e-6f );
    EXPECT_NEAR( w.weights[0] / w.weights[2], std::exp( -2.0f ), 1e-6f );
}

TEST( HDRWeightsTest, LevelWeightsAreAGeometricShareOfTheGlareLevel )
{
    float weights[glutils::kMaxGlareLevels];
    glutils::generateLevelWeights( 3, 0.5f, 2.0f, weights );
    EXPECT_FLOAT_EQ( weights[0], 1.0f / 1.75f * 2.0f );
    EXPECT_FLOAT_EQ( weights[1], 0.5f / 1.75f * 2.0f );
    EXPECT_FLOAT_EQ( weights[2], 0.25f / 1.75f * 2.0f );
    for ( int k = 3; k < glutils::kMaxGlareLevels; ++k )
        EXPECT_EQ( weights[k], 0.0f );

    glutils::generateLevelWeights( 9, 1.0f, 1.0f, weights );
    for ( float weight : weights )
        EXPECT_FLOAT_EQ( weight, 1.0f / 8.0f );
}

TEST( HDRTest, StartsWithItsDefaultsAndRebuildsOnlyWhenInitialised )
{
    glutils::HDR hdr;
    EXPECT_EQ( hdr.getGlareLevelCount(), 8 );
    EXPECT_EQ( hdr.getGlareWidth(), 256 );
    EXPECT_EQ( hdr.getGlareHeight(), 128 );
    const math::v4 params = hdr.getShaderHDRParams();
    EXPECT_FLOAT_EQ( params.x, 1.0f );
    EXPECT_FLOAT_EQ( params.w, 0.7f );

    hdr.setGlare( 1.0f, 0.5f, { 1.0f, 1.0f, 1.0f }, 0.5f, 5, 2, 1.0f );
    EXPECT_EQ( hdr.getGlareLevelCount(), 8 ); // sizes wait for init
    EXPECT_EQ( hdr.getGaussianWeights( 0 ).taps, 5 );

    hdr.init( 400, 300 ); // aspect 1.33: square glare source
    EXPECT_FLOAT_EQ( hdr.getAspect(), 400.0f / 300.0f );
    EXPECT_EQ( hdr.getGlareLevelCount(), 2 );
    EXPECT_EQ( hdr.getGlareWidth(), 16 );
    EXPECT_EQ( hdr.getGlareHeight(), 16 );

    // levels 0 counts as 1; the level count is the smaller of levels and exponent.
    hdr.setGlare( 1.0f, 0.5f, { 1.0f, 1.0f, 1.0f }, 0.5f, 3, 0, 2.0f );
    EXPECT_EQ( hdr.getGlareLevelCount(), 1 );
    EXPECT_EQ( hdr.getGlareWidth(), 8 );
    EXPECT_EQ( hdr.getGlareHeight(), 4 );
    hdr.setGlare( 1.0f, 0.5f, { 1.0f, 1.0f, 1.0f }, 0.5f, 3, 7, 2.0f );
    EXPECT_EQ( hdr.getGlareLevelCount(), 3 );

    hdr.setToneMap( 2.0f, 0.5f, false );
    EXPECT_FLOAT_EQ( hdr.getShaderHDRParams().y, 4.0f );
}

} // namespace
