/*
 * Turns a blur spread into normalised Gaussian taps and a base into glare level shares, both by
 * dividing raw weights by their sum.
 */
#include "render/glutils/HDRWeights.h"

#include <algorithm>
#include <cmath>

namespace glutils
{

GaussianWeights generateGaussianWeights( float spread )
{
    GaussianWeights result;
    // A spread of 1.5 gives floor(4.5) = 4, so 7 taps centred on tap 3; zero or less gives a
    // single tap of weight 1.
    const int half =
        std::clamp( int( std::floor( 3.0f * spread ) ), 1, ( GaussianWeights::kMaxTaps + 1 ) / 2 );
    const float s = spread > 0.0f ? spread : 1.0f;
    result.taps = 2 * half - 1;
    float sum = 0.0f;
    for ( int j = 0; j < result.taps; ++j )
    {
        const float x = float( j - ( half - 1 ) );
        result.weights[j] = std::exp( -x * x / ( 2.0f * s * s ) ) / ( s * 2.5066283f );
        sum += result.weights[j];
    }
    for ( int j = 0; j < result.taps; ++j )
        result.weights[j] /= sum;
    return result;
}

void generateLevelWeights( int count, float base, float level, float ( &weights )[kMaxGlareLevels] )
{
    count = std::clamp( count, 1, kMaxGlareLevels );
    float sum = 0.0f;
    for ( int k = 0; k < count; ++k )
        sum += std::pow( base, float( k ) );
    // A base of -1 with an even count sums to 0; the test then yields zeros instead of dividing.
    for ( int k = 0; k < kMaxGlareLevels; ++k )
        weights[k] = k < count && sum != 0.0f ? std::pow( base, float( k ) ) / sum * level : 0.0f;
}

} // namespace glutils
