#pragma once
// Blur and level weights of the HDR glare.

namespace glutils
{

// Taps of one Gaussian kernel; spreads whose kernel would need more taps are narrowed to fit.
struct GaussianWeights
{
    static constexpr int kMaxTaps = 16;
    float weights[kMaxTaps] = {};
    int taps = 0;
};

// A normalised Gaussian of spread s: n = floor(3s) (at least 1, at most 8), 2n - 1 taps centred
// on tap n - 1.
GaussianWeights generateGaussianWeights( float spread );

static constexpr int kMaxGlareLevels = 8;

// weights[k] = base^k / (base^0 + ... + base^(count - 1)) * level for k < count (clamped to 1 ..
// kMaxGlareLevels), 0 above.
void generateLevelWeights( int count, float base, float level, float ( &weights )[kMaxGlareLevels] );

} // namespace glutils
