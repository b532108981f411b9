/*
 * Builds a signed distance field from a black-and-white view of a picture and averages it into
 * cells. CellsFromPixels writes a 0/1 image inside a 3-pixel border, which BorderFix must fill
 * before DeadReckoning reads it. DeadReckoning seeds the boundary pixels with 0, then carries the
 * nearest known boundary point along in a forward and a backward sweep. Both sweeps share the
 * distance image and a parallel array of points, which Relax updates together.
 */
#include "render/textures/DistanceTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace processing::DistanceTransform
{

namespace
{
constexpr float kFar = 1000000.0f; // distance of a pixel no boundary has reached
// Equals the longest reach in the neighbour tables, so a sweep that stays this far from the edge
// can read neighbours without bounds checks.
constexpr int kBorder = 3;

constexpr float kStep1 = 1.0f;
constexpr float kStepRoot2 = 1.4142135f;
constexpr float kStepRoot5 = 2.236068f;
constexpr float kStepRoot10 = 3.1622777f;
constexpr float kStepRoot13 = 3.6055512f;

// An offset and its Euclidean length, for example (2, -3) with the square root of 13.
struct Neighbour
{
    int dx;
    int dy;
    float step;
};

// Visited in this order; a tie keeps the current value, so the order decides among equals.
constexpr Neighbour kForward[] = {
    { -1, -1, kStepRoot2 },  { 0, -1, kStep1 },      { 1, -1, kStepRoot2 },   { -1, 0, kStep1 },
    { -1, -2, kStepRoot5 },  { 1, -2, kStepRoot5 },  { -2, -1, kStepRoot5 },  { 2, -1, kStepRoot5 },
    { -1, -3, kStepRoot10 }, { 1, -3, kStepRoot10 }, { -3, -1, kStepRoot10 }, { 3, -1, kStepRoot10 },
    { -2, -3, kStepRoot13 }, { 2, -3, kStepRoot13 }, { -3, -2, kStepRoot13 }, { 3, -2, kStepRoot13 },
};
// The forward offsets negated: these pixels lie below, or to the right in the same row, where the
// reverse sweep has already been.
constexpr Neighbour kBackward[] = {
    { 1, 0, kStep1 },       { -1, 1, kStepRoot2 }, { 0, 1, kStep1 },       { 1, 1, kStepRoot2 },
    { -2, 1, kStepRoot5 },  { 2, 1, kStepRoot5 },  { -1, 2, kStepRoot5 },  { 1, 2, kStepRoot5 },
    { -1, 3, kStepRoot10 }, { 1, 3, kStepRoot10 }, { -3, 1, kStepRoot10 }, { 3, 1, kStepRoot10 },
    { -2, 3, kStepRoot13 }, { 2, 3, kStepRoot13 }, { -3, 2, kStepRoot13 }, { 3, 2, kStepRoot13 },
};

template <std::size_t N>
void Relax( Image<float>& out, std::vector<Point>& points, int x, int y, const Neighbour ( &neighbours )[N] )
{
    const int width = out.width();
    float& here = out.at( x, y );
    for ( const Neighbour& neighbour : neighbours )
    {
        const int nx = x + neighbour.dx;
        const int ny = y + neighbour.dy;
        // The sum only decides whether to adopt the neighbour's point; the stored distance is then
        // measured afresh. If (4, 4) has point (3, 4) at distance 1, pixel (5, 5) tests 1 + 1.414
        // = 2.414 but stores sqrt(4 + 1) = 2.236. An unreached neighbour fails the test, as kFar
        // plus a step is not below kFar, so its (-1, -1) is not copied.
        if ( out.at( nx, ny ) + neighbour.step < here )
        {
            const Point p = points[std::size_t( nx ) + std::size_t( ny ) * std::size_t( width )];
            points[std::size_t( x ) + std::size_t( y ) * std::size_t( width )] = p;
            const float ddx = float( p.x - x );
            const float ddy = float( p.y - y );
            here = std::sqrt( ddx * ddx + ddy * ddy );
        }
    }
}

bool Inside( const unsigned char* pixel )
{
    return ( pixel[0] | pixel[1] | pixel[2] | pixel[3] ) != 0;
}
} // namespace

namespace _7x7
{

void BorderFix( Image<float>& image )
{
    const int width = image.width();
    const int height = image.height();
    if ( width < 2 * kBorder + 1 || height < 2 * kBorder + 1 )
        return;
    for ( int b = 0; b < kBorder; ++b )
        for ( int x = 0; x < width; ++x )
        {
            image.at( x, b ) = image.at( x, kBorder );
            image.at( x, height - 1 - b ) = image.at( x, height - 1 - kBorder );
        }
    // Runs over the full height, border rows included, so the corners are filled from the rows
    // written above.
    for ( int y = 0; y < height; ++y )
        for ( int b = 0; b < kBorder; ++b )
        {
            image.at( b, y ) = image.at( kBorder, y );
            image.at( width - 1 - b, y ) = image.at( width - 1 - kBorder, y );
        }
}

void DeadReckoning( Image<float>& out, const Image<float>& in )
{
    const int width = in.width();
    const int height = in.height();
    // Emptied first so that the early returns leave no stale result. As in is read afterwards, it
    // must not be the same image as out.
    out = Image<float>();
    if ( width < 2 * kBorder + 1 || height < 2 * kBorder + 1 )
        return;
    out.allocate( width, height );
    if ( out.empty() )
        return;
    std::vector<Point> points( std::size_t( width ) * std::size_t( height ) );
    std::fill( out.data(), out.data() + points.size(), kFar );

    // Pixels on both sides of an edge become seeds, since each differs from the other. The
    // outermost ring is skipped because it lacks some of the four neighbours.
    for ( int y = 1; y <= height - 2; ++y )
        for ( int x = 1; x <= width - 2; ++x )
        {
            const float v = in.at( x, y );
            if ( v != in.at( x - 1, y ) || v != in.at( x + 1, y ) || v != in.at( x, y - 1 ) ||
                 v != in.at( x, y + 1 ) )
            {
                out.at( x, y ) = 0.0f;
                points[std::size_t( x ) + std::size_t( y ) * std::size_t( width )] = { x, y };
            }
        }

    // The direction matters: going down and to the right, the pixels named in kForward have
    // already been relaxed in this sweep.
    for ( int y = kBorder; y <= height - 1 - kBorder; ++y )
        for ( int x = kBorder; x <= width - 1 - kBorder; ++x )
            Relax( out, points, x, y, kForward );
    for ( int y = height - 1 - kBorder; y >= kBorder; --y )
        for ( int x = width - 1 - kBorder; x >= kBorder; --x )
            Relax( out, points, x, y, kBackward );

    float largest = 0.0f;
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
        {
            float& d = out.at( x, y );
            if ( in.at( x, y ) == 0.0f )
                d = -d;
            // Inside pixels that no sweep reached still hold kFar; they are kept out of the
            // maximum and receive it in the next loop. Unreached outside pixels are already -kFar
            // here, so they neither raise the maximum nor get replaced.
            if ( d != kFar )
                largest = std::max( largest, d );
        }
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
            if ( out.at( x, y ) == kFar )
                out.at( x, y ) = largest;
}

} // namespace _7x7

float ClampCellValue( float v )
{
    // Written as a negated comparison because not-a-number fails v >= 0 and so takes this branch;
    // v < 0 would let it through.
    if ( !( v >= 0.0f ) )
        return 0.0f;
    return std::min( v, 255.0f );
}

bool CellsFromPixels( const unsigned char* pixels, int n, int width, int height, CellEncoding encoding,
                      const std::function<void( int i, int j, float value )>& setCell,
                      unsigned char* userData )
{
    if ( n < 1 || width < 1 || height < 1 )
        return false;
    const long long targetWidth = (long long)n * width;
    const long long targetHeight = (long long)n * height;
    // The products are held in 64 bits so that this test can reject sizes whose bordered sides
    // would not fit the int casts below.
    if ( targetWidth + 2 * kBorder > INT32_MAX || targetHeight + 2 * kBorder > INT32_MAX )
        return false;
    // Even a 1 x 1 picture gives 7 x 7 here, the smallest size DeadReckoning accepts.
    Image<float> input( int( targetWidth ) + 2 * kBorder, int( targetHeight ) + 2 * kBorder );
    if ( input.empty() )
        return false;
    auto pixelAt = [&]( long long x, long long y ) { return pixels + 4 * ( x + y * targetWidth ); };
    for ( long long y = 0; y < targetHeight; ++y )
        for ( long long x = 0; x < targetWidth; ++x )
            input.at( int( x ) + kBorder, int( y ) + kBorder ) = Inside( pixelAt( x, y ) ) ? 1.0f : 0.0f;
    _7x7::BorderFix( input );
    Image<float> output;
    _7x7::DeadReckoning( output, input );
    if ( output.empty() )
        return false;

    // Dividing by n x n gives the mean, and by n once more turns pixels into cells. With n = 4,
    // sixteen distances of 8 pixels sum to 128, and 128 / 64 = 2 cells.
    const float s = 1.0f / float( (long long)n * n * n );
    for ( int j = 0; j < height; ++j )
        for ( int i = 0; i < width; ++i )
        {
            float sum = 0.0f;
            for ( int k = 0; k < n; ++k )
                for ( int l = 0; l < n; ++l )
                    sum += output.at( n * i + kBorder + k, n * j + kBorder + l );
            setCell( i, j, ClampCellValue( sum * s * encoding.scaleIn + encoding.offset ) );
        }

    if ( userData != nullptr )
    {
        // For even n this is the pixel just past the middle, such as 2 for n = 4. The lookup goes
        // to the original picture, so no border offset is added.
        const int centre = n / 2;
        for ( int j = 0; j < height; ++j )
            for ( int i = 0; i < width; ++i )
                userData[i + j * width] = pixelAt( (long long)n * i + centre, (long long)n * j + centre )[1];
    }
    return true;
}

} // namespace processing::DistanceTransform
