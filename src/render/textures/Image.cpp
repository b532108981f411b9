// [SECTION] Filters
// [SECTION] Height fields

#include "render/textures/Image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace processing
{

namespace image_internal
{

// Convolves each line with 2r + 1 weights, repeating the edge pixels. The two steps let the same
// loop run along rows or columns. cumulative needs 2r + 2 running sums starting at 0, so the
// weights falling on an edge pixel are summed by one lookup however large r is. in and out must
// not overlap, because source pixels are read again after earlier targets are written.
void FilterLines( const math::v4* in, math::v4* out, int lineCount, int n, std::size_t lineStep,
                  std::size_t elementStep, int r, const std::vector<float>& weights,
                  const std::vector<float>& cumulative )
{
    const long long last = 2LL * r + 1; // index of the total in cumulative
    auto prefix = [&]( long long index )
    { return cumulative[std::size_t( std::clamp<long long>( index, 0, last ) )]; };
    // For n = 1 this is 1, not 0, so the single pixel is counted in low and not again in high.
    const int highStart = std::max( n - 1, 1 ); // first position that reads the high edge
    for ( int line = 0; line < lineCount; ++line )
    {
        const math::v4* source = in + std::size_t( line ) * lineStep;
        math::v4* target = out + std::size_t( line ) * lineStep;
        for ( int x = 0; x < n; ++x )
        {
            // Weight of the positions at or before 0. With n = 5, r = 2 and x = 1 it is prefix(2),
            // the weights for positions -1 and 0; high is then 0, since the window ends at 3.
            const float low = prefix( (long long)r - x + 1 );
            const float high = cumulative[std::size_t( last )] - prefix( (long long)highStart - x + r );
            math::v4 sum = source[0] * low + source[std::size_t( n - 1 ) * elementStep] * high;
            const int first = std::max( 1, x - r );
            const int end = std::min( n - 2, x + r );
            for ( int p = first; p <= end; ++p )
                sum = sum + source[std::size_t( p ) * elementStep] * weights[std::size_t( p - x + r )];
            target[std::size_t( x ) * elementStep] = sum;
        }
    }
}

} // namespace image_internal

// [SECTION] Filters

void MakeGaussianFilter( Image<float>& out, int r, float sigma, float s )
{
    // The upper limit keeps 2r + 1 within int.
    if ( r < 0 || r > ( INT_MAX - 1 ) / 2 )
    {
        out.allocate( 0, 0 );
        return;
    }
    out.allocate( 2 * r + 1, 2 * r + 1 );
    if ( out.empty() )
        return;
    constexpr float kInversePi = 0.31830987f;
    // sigma and s must not be 0, as both end up as divisors. The samples are not scaled to sum to
    // 1; for sigma = 1 the centre is 0.5 / pi, about 0.159.
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    for ( int i = -r; i <= r; ++i )
    {
        for ( int j = -r; j <= r; ++j )
        {
            const float u = float( j ) / s;
            const float v = float( i ) / s;
            out.at( j + r, i + r ) =
                std::exp( -( u * u + v * v ) / twoSigmaSquared ) / twoSigmaSquared * kInversePi;
        }
    }
}

// [SECTION] Height fields

void CalcNormalMap( Image<math::v4>& out, const Image<float>& height, float scale )
{
    const int w = height.width();
    const int h = height.height();
    out.allocate( w, h );
    if ( out.empty() )
        return;
    // Zero outside the image makes even a level field tilt at its rim: with height 1 and scale 1,
    // dx in column 0 of a wider image is 0 - 1 = -1.
    auto sample = [&]( int x, int y )
    { return x >= 0 && x < w && y >= 0 && y < h ? height.at( x, y ) : 0.0f; };
    for ( int y = 0; y < h; ++y )
    {
        for ( int x = 0; x < w; ++x )
        {
            const float dx = ( sample( x - 1, y ) - sample( x + 1, y ) ) * scale;
            const float dy = ( sample( x, y - 1 ) - sample( x, y + 1 ) ) * scale;
            // The 4 is the square of the third component, 2, so the root is at least 2 and the
            // division cannot fail on level ground.
            const float inverseLength = 1.0f / std::sqrt( dx * dx + dy * dy + 4.0f );
            out.at( x, y ) = { dx * inverseLength, dy * inverseLength, 2.0f * inverseLength, 0.0f };
        }
    }
}

void CalcGradients2D( Image<math::v3>& out, const Image<float>& height )
{
    const int w = height.width();
    const int h = height.height();
    out.allocate( w, h );
    if ( out.empty() )
        return;
    // A side of one pixel gets scale 0 instead of a division by zero.
    const float xScale = w > 1 ? 1.0f / float( w - 1 ) : 0.0f;
    const float yScale = h > 1 ? 1.0f / float( h - 1 ) : 0.0f;
    auto point = [&]( int x, int y ) {
        return math::v3{ float( x ) * xScale, float( y ) * yScale, height.at( x, y ) };
    };
    // The neighbour at offset step, or the centre mirrored through the opposite one when it lies
    // outside; the centre itself when both do.
    auto neighbour = [&]( int x, int y, int dx, int dy )
    {
        const math::v3 centre = point( x, y );
        const auto inside = [&]( int px, int py ) { return px >= 0 && px < w && py >= 0 && py < h; };
        if ( inside( x + dx, y + dy ) )
            return point( x + dx, y + dy );
        // Mirroring doubles the one-sided difference to match the two-pixel span used inside. With
        // heights 0.2 and 0.5 at the left edge, the missing neighbour becomes -0.1 and the
        // difference 0.6, twice 0.3.
        if ( inside( x - dx, y - dy ) )
            return centre * 2.0f - point( x - dx, y - dy );
        return centre;
    };
    for ( int y = 0; y < h; ++y )
    {
        for ( int x = 0; x < w; ++x )
        {
            const math::v3 across = neighbour( x, y, 1, 0 ) - neighbour( x, y, -1, 0 );
            const math::v3 down = neighbour( x, y, 0, 1 ) - neighbour( x, y, 0, -1 );
            // This order of factors makes a level surface point to positive z; swapping them would
            // flip the normals.
            const math::v3 n = math::cross( across, down );
            const float length = math::length( n );
            // With one column or one row, across or down is zero and so is the product, which must
            // not be divided by its length.
            out.at( x, y ) = length > 0.0f ? n * ( 1.0f / length ) : math::v3{};
        }
    }
}
} // namespace processing
