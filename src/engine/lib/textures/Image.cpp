// [SECTION] Component helpers
// [SECTION] Pixel arithmetic
// [SECTION] Raster conversion
// [SECTION] Filters
// [SECTION] Height fields

#include "engine/lib/textures/Image.h"

#include "engine/lib/maths/Rand1.h"
#include "engine/lib/textures/RasterImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace processing
{

namespace
{

// [SECTION] Component helpers

// f (component, index) applied to each component.
template <class F> float Map( float v, F f )
{
    return f( v, 0 );
}
template <class F> math::v2 Map( math::v2 v, F f )
{
    return { f( v.x, 0 ), f( v.y, 1 ) };
}
template <class F> math::v3 Map( math::v3 v, F f )
{
    return { f( v.x, 0 ), f( v.y, 1 ), f( v.z, 2 ) };
}
template <class F> math::v4 Map( math::v4 v, F f )
{
    return { f( v.x, 0 ), f( v.y, 1 ), f( v.z, 2 ), f( v.w, 3 ) };
}

// f (a component, b component) applied to each pair of components.
template <class F> float Zip( float a, float b, F f )
{
    return f( a, b );
}
template <class F> math::v2 Zip( math::v2 a, math::v2 b, F f )
{
    return { f( a.x, b.x ), f( a.y, b.y ) };
}
template <class F> math::v3 Zip( math::v3 a, math::v3 b, F f )
{
    return { f( a.x, b.x ), f( a.y, b.y ), f( a.z, b.z ) };
}
template <class F> math::v4 Zip( math::v4 a, math::v4 b, F f )
{
    return { f( a.x, b.x ), f( a.y, b.y ), f( a.z, b.z ), f( a.w, b.w ) };
}

// Component index of a parameter that is one value for all components or one per component.
float Part( float p, int )
{
    return p;
}
float Part( math::v4 p, int index )
{
    return index == 0 ? p.x : index == 1 ? p.y : index == 2 ? p.z : p.w;
}

// Rewrites pixels in memory order, replacing each pixel with the result for its own components, so
// f needs no second buffer.
template <class T, class F> void ApplyToAll( T* pixels, std::size_t count, F f )
{
    for ( std::size_t i = 0; i < count; ++i )
        pixels[i] = Map( pixels[i], f );
}

// Components are folded separately, so a vector result can mix pixels: the minimum of (1, 5) and
// (3, 2) is (1, 2). An empty run gives T{}, since there is no first pixel to start from.
template <class T, class F> T Fold( const T* pixels, std::size_t count, F f )
{
    if ( count == 0 )
        return T{};
    T result = pixels[0];
    for ( std::size_t i = 1; i < count; ++i )
        result = Zip( result, pixels[i], f );
    return result;
}

float Clamp01( float v )
{
    return v < 0.0f ? 0.0f : std::min( v, 1.0f );
}

// Takes long long so that a pixel position plus a kernel offset cannot overflow before it is
// clamped. count must be at least 1, or the clamp bounds cross.
int ClampIndex( long long v, int count )
{
    return int( std::clamp<long long>( v, 0, count - 1 ) );
}

// Longest blur radius taken: the weights beyond it are far below float precision.
constexpr int kMaxBlurRadius = 1 << 16;

// One pass of a normalised symmetric filter along lineCount lines of n elements each. weights
// holds 2r + 1 values summing to 1 and cumulative their prefix sums (2r + 2 values). Taps that
// fall outside a line repeat its edge element, so the weights of all such taps are added up
// once from the prefix sums and the work per element is bounded by n, whatever r is.
void FilterLines( const math::v4* in, math::v4* out, int lineCount, int n, std::size_t lineStep,
                  std::size_t elementStep, int r, const std::vector<float>& weights,
                  const std::vector<float>& cumulative )
{
    const long long last = 2LL * r + 1; // index of the total in cumulative
    // Clamping the index makes a range wholly outside the kernel weigh 0 and one that covers it
    // weigh the full total.
    auto prefix = [&]( long long index ) { return cumulative[std::size_t( std::clamp<long long>( index, 0, last ) )]; };
    // With n = 1 this stays at 1, so element 0 counts only as the low edge and its weight is not
    // added twice.
    const int highStart = std::max( n - 1, 1 ); // first position that reads the high edge
    for ( int line = 0; line < lineCount; ++line )
    {
        const math::v4* source = in + std::size_t( line ) * lineStep;
        math::v4* target = out + std::size_t( line ) * lineStep;
        for ( int x = 0; x < n; ++x )
        {
            // Total weight of the taps at position 0 or below, element 0 included. With r = 2 and
            // x = 1 these are offsets -2 and -1, so the value is prefix( 2 ), the first two
            // weights.
            const float low = prefix( (long long)r - x + 1 );
            const float high = cumulative[std::size_t( last )] - prefix( (long long)highStart - x + r );
            math::v4 sum = source[0] * low + source[std::size_t( n - 1 ) * elementStep] * high;
            // The two edge elements are already in low and high, so the loop covers only positions
            // 1 to n - 2.
            const int first = std::max( 1, x - r );
            const int end = std::min( n - 2, x + r );
            for ( int p = first; p <= end; ++p )
                sum = sum + source[std::size_t( p ) * elementStep] * weights[std::size_t( p - x + r )];
            target[std::size_t( x ) * elementStep] = sum;
        }
    }
}

} // namespace

// Clears the size before allocating, so a non-positive size or a failed allocation leaves an empty
// image. The other methods rely on this and test empty() or loop over the resulting size.
template <class T> void Image<T>::allocate( int width, int height )
{
    m_width = 0;
    m_height = 0;
    m_pixels.release();
    if ( width <= 0 || height <= 0 )
        return;
    // Widened before multiplying, because the product of two ints can exceed the int range.
    const std::size_t count = std::size_t( width ) * std::size_t( height );
    m_pixels.allocate( count );
    if ( m_pixels.count() != count )
        return;
    m_width = width;
    m_height = height;
}

// [SECTION] Pixel arithmetic

template <class T> T Image<T>::min() const
{
    return Fold( m_pixels.data(), m_pixels.count(), []( float a, float b ) { return std::min( a, b ); } );
}

template <class T> T Image<T>::max() const
{
    return Fold( m_pixels.data(), m_pixels.count(), []( float a, float b ) { return std::max( a, b ); } );
}

template <class T> void Image<T>::abs()
{
    ApplyToAll( m_pixels.data(), m_pixels.count(), []( float c, int ) { return std::fabs( c ); } );
}

// The lower bound is tested first, so if lo is above hi, components below lo become lo and the
// rest become hi. NaN passes through.
template <class T> void Image<T>::clamp( float lo, float hi )
{
    ApplyToAll( m_pixels.data(), m_pixels.count(), [=]( float c, int ) { return lo > c ? lo : std::min( c, hi ); } );
}

// Discards the old pixels and draws one value per component, moving Rand1's [-1, 1] to [0, 1]. A
// v4 image uses four values per pixel from the process-wide sequence, so the result depends on
// earlier draws.
template <class T> void Image<T>::noise()
{
    ApplyToAll( m_pixels.data(), m_pixels.count(), []( float, int ) { return ( math::Rand1() + 1.0f ) * 0.5f; } );
}

template <class T> void Image<T>::exp()
{
    ApplyToAll( m_pixels.data(), m_pixels.count(), []( float c, int ) { return std::exp( c ); } );
}

// Natural logarithm: a zero component becomes minus infinity and a negative one NaN.
template <class T> void Image<T>::log()
{
    ApplyToAll( m_pixels.data(), m_pixels.count(), []( float c, int ) { return std::log( c ); } );
}

template <class T> void Image<T>::pow( Parameter power )
{
    ApplyToAll( m_pixels.data(), m_pixels.count(),
                [=]( float c, int index ) { return std::pow( c, Part( power, index ) ); } );
}

// Exposure curve 1 - exp( -c * k ): 0 stays 0 and, for positive k, large values approach 1. With c
// = 1 and k = 1 the result is about 0.632.
template <class T> void Image<T>::expose( Parameter k )
{
    ApplyToAll( m_pixels.data(), m_pixels.count(),
                [=]( float c, int index ) { return 1.0f - std::exp( -c * Part( k, index ) ); } );
}

// Turns each vector a quarter turn, (x, y) to (-y, x), so (1, 0) becomes (0, 1).
template <class T>
void Image<T>::perp()
    requires kIsV2
{
    for ( std::size_t i = 0; i < m_pixels.count(); ++i )
        m_pixels[i] = { -m_pixels[i].y, m_pixels[i].x };
}

template <class T>
void Image<T>::luminance( Image<float>& out, math::v4 weights ) const
    requires kIsV4
{
    // The loops below use the size of out, so a failed allocation ends with an empty result and no
    // writes.
    out.allocate( m_width, m_height );
    for ( int y = 0; y < out.height(); ++y )
        for ( int x = 0; x < out.width(); ++x )
            out.at( x, y ) = math::dot( at( x, y ), weights );
}

template <class T>
void Image<T>::luminance( Image<float>& out ) const
    requires kIsFloat
{
    out = *this;
}

// [SECTION] Raster conversion

template <class T>
bool Image<T>::convertFrom( const textures::RasterImage& raster, ConvertMode mode )
    requires kIsV4
{
    // The unsigned cast also rejects negative mode values, which would otherwise index before the
    // pixel.
    if ( ( raster.format() != textures::ABGR32 && raster.format() != textures::BGR24 ) ||
         unsigned( mode ) > CONVERT_LUMINANCE )
        return false;
    // Converts into a separate image and swaps it in at the end, so a failure leaves the current
    // pixels unchanged.
    Image converted( raster.width(), raster.height() );
    if ( converted.empty() )
        return false;
    constexpr float kByteScale = 0.003921569f; // 1 / 255
    const unsigned char* pixel = raster.pixels();
    for ( std::size_t i = 0; i < converted.m_pixels.count(); ++i, pixel += 4 )
    {
        math::v4& out = converted.m_pixels[i];
        if ( mode == CONVERT_ALL )
        {
            out = { pixel[0] * kByteScale, pixel[1] * kByteScale, pixel[2] * kByteScale, pixel[3] * kByteScale };
            continue;
        }
        // The luminance weights already include the division by 255 and add up to about 1 / 255,
        // so a white pixel gives about 1. The single-channel modes read byte mode - 1, so mode
        // value 1 reads the first byte.
        const float v = mode == CONVERT_LUMINANCE
                            ? pixel[0] * 0.001172157f + pixel[1] * 0.0023003924f + pixel[2] * 0.00044901963f
                            : pixel[int( mode ) - 1] * kByteScale;
        out = { v, v, v, v };
    }
    m_pixels.swap( converted.m_pixels );
    std::swap( m_width, converted.m_width );
    std::swap( m_height, converted.m_height );
    return true;
}

template <class T>
void Image<T>::convertTo( textures::RasterImage& raster ) const
    requires kIsV4
{
    if ( !raster.make( m_width, m_height, textures::ABGR32 ) )
        return;
    unsigned char* out = raster.pixels();
    for ( std::size_t i = 0; i < m_pixels.count(); ++i, out += 4 )
    {
        const math::v4 v = m_pixels[i];
        // The cast truncates: 0.5 gives 127, and only a component of 1 or more reaches 255.
        out[0] = static_cast<unsigned char>( int( Clamp01( v.x ) * 255.0f ) );
        out[1] = static_cast<unsigned char>( int( Clamp01( v.y ) * 255.0f ) );
        out[2] = static_cast<unsigned char>( int( Clamp01( v.z ) * 255.0f ) );
        out[3] = static_cast<unsigned char>( int( Clamp01( v.w ) * 255.0f ) );
    }
}

template <class T>
void Image<T>::convertTo( textures::RasterImage& raster, int bits ) const
    requires kIsFloat
{
    // Any other depth returns before make, leaving the raster as it was; save8 passes in a fresh
    // raster and so reports false.
    if ( bits != 4 && bits != 8 )
        return;
    const textures::Format format = bits == 4 ? textures::ABGR32_4IDX : textures::ABGR32_8IDX;
    if ( !raster.make( m_width, m_height, format ) )
        return;
    const int levels = textures::PaletteEntryCount( format );
    // Spreads the palette over the byte range in equal steps. With 16 levels the step is 16 and
    // the brightest entry is 240; with 256 it is 1 and the brightest is 255.
    const int greyStep = 256 / levels;
    for ( int k = 0; k < levels; ++k )
        std::memset( raster.palette() + 4 * k, k * greyStep, 4 );
    unsigned char* out = raster.pixels();
    // The 4-bit branch below ORs two pixels into each byte, so the bytes must start at zero.
    std::memset( out, 0, raster.pixelByteCount() );
    for ( std::size_t i = 0; i < m_pixels.count(); ++i )
    {
        // Scales to the last palette index and truncates: with 16 levels, 0.5 gives 7.
        const int index = int( Clamp01( m_pixels[i] ) * float( levels - 1 ) );
        if ( bits == 8 )
            out[i] = static_cast<unsigned char>( index );
        else
            out[i / 2] |= static_cast<unsigned char>( ( i & 1 ) == 0 ? index : index << 4 );
    }
}

template <class T>
bool Image<T>::save8( const std::string& path, int bits ) const
    requires kIsFloat
{
    if ( empty() )
        return false;
    textures::RasterImage raster;
    convertTo( raster, bits );
    return !raster.empty() && raster.save( path );
}

// [SECTION] Filters

template <class T>
void Image<T>::gaussianBlur( float sigma )
    requires kIsV4
{
    // A zero sigma would divide by zero in the weights, and a non-finite one has no usable radius;
    // both leave the image unchanged.
    if ( sigma == 0.0f || !std::isfinite( sigma ) || empty() )
        return;
    // Sigma is a fraction of the image width, and the width scales both axes so that the blur
    // stays round on images that are not square.
    const double s = double( m_width );
    const double twoSigmaSquared = 2.0 * double( sigma ) * double( sigma );
    // The distance at which the weight falls to 0.01 of the centre. With sigma 0.01 and width 512
    // it is about 15.5, so r is 15.
    const double radius = std::sqrt( -twoSigmaSquared * std::log( 0.01 ) ) * s;
    // Compared as a double, because converting a huge radius to int first would be undefined.
    const int r = radius < double( kMaxBlurRadius ) ? int( radius ) : kMaxBlurRadius;

    // The filter of MakeGaussianFilter is the product of this one-dimensional filter along
    // each axis, so normalised it blurs rows and then columns to the same result.
    std::vector<float> weights( std::size_t( 2 * r + 1 ) );
    double total = 0.0;
    for ( int t = -r; t <= r; ++t )
    {
        const double w = std::exp( -( double( t ) / s ) * ( double( t ) / s ) / twoSigmaSquared );
        weights[std::size_t( t + r )] = float( w );
        total += w;
    }
    // The leading zero makes entry k the sum of the first k weights, the form FilterLines needs
    // for its edge ranges.
    std::vector<float> cumulative( weights.size() + 1, 0.0f );
    double running = 0.0;
    for ( std::size_t i = 0; i < weights.size(); ++i )
    {
        weights[i] = float( weights[i] / total );
        running += weights[i];
        cumulative[i + 1] = float( running );
    }

    // The row pass needs its own target, since FilterLines reads source elements after writing
    // earlier ones. If this allocation fails, the image is still untouched.
    Image rows( m_width, m_height );
    if ( rows.empty() )
        return;
    const std::size_t w = std::size_t( m_width );
    FilterLines( m_pixels.data(), rows.m_pixels.data(), m_height, m_width, w, 1, r, weights, cumulative );
    // The same filter with the steps swapped: lines are now columns, one pixel apart, and elements
    // within a line are a full row apart.
    FilterLines( rows.m_pixels.data(), m_pixels.data(), m_width, m_height, 1, w, r, weights, cumulative );
}

// Weighted sum over the kernel, which is applied without mirroring, with edge pixels repeated
// outside the image. The cost is image pixels times kernel pixels, unlike the two-pass
// gaussianBlur.
template <class T>
void Image<T>::convolve( const Image<float>& kernel, bool normalise )
    requires kIsV4
{
    if ( empty() || kernel.empty() )
        return;
    Image out( m_width, m_height );
    if ( out.empty() )
        return;
    // Half the kernel width is the centre offset on both axes, so a square kernel of odd size is
    // centred on the pixel.
    const int r = kernel.width() / 2;
    float total = 0.0f;
    for ( int i = 0; i < kernel.height(); ++i )
        for ( int j = 0; j < kernel.width(); ++j )
            total += kernel.at( j, i );
    // A kernel that sums to zero, such as an edge detector, cannot be normalised and is used
    // unscaled.
    const float scale = normalise && total != 0.0f ? 1.0f / total : 1.0f;
    for ( int y = 0; y < m_height; ++y )
    {
        for ( int x = 0; x < m_width; ++x )
        {
            math::v4 sum = {};
            for ( int i = 0; i < kernel.height(); ++i )
            {
                const int sourceY = ClampIndex( (long long)y + i - r, m_height );
                for ( int j = 0; j < kernel.width(); ++j )
                    sum = sum + at( ClampIndex( (long long)x + j - r, m_width ), sourceY ) * kernel.at( j, i );
            }
            out.at( x, y ) = sum * scale;
        }
    }
    // The sizes match, so exchanging the pixels is enough.
    m_pixels.swap( out.m_pixels );
}

// Samples the two-dimensional Gaussian density at offsets divided by s, so sigma is in units of s
// pixels. The samples are not normalised to sum to 1; convolve can do that. Neither sigma nor s
// may be zero.
void MakeGaussianFilter( Image<float>& out, int r, float sigma, float s )
{
    // Keeps 2r + 1 within int; a radius out of range gives an empty filter.
    if ( r < 0 || r > ( INT_MAX - 1 ) / 2 )
    {
        out.allocate( 0, 0 );
        return;
    }
    out.allocate( 2 * r + 1, 2 * r + 1 );
    if ( out.empty() )
        return;
    constexpr float kInversePi = 0.31830987f;
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    for ( int i = -r; i <= r; ++i )
    {
        for ( int j = -r; j <= r; ++j )
        {
            const float u = float( j ) / s;
            const float v = float( i ) / s;
            out.at( j + r, i + r ) = std::exp( -( u * u + v * v ) / twoSigmaSquared ) / twoSigmaSquared * kInversePi;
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
    // Heights outside the field read as 0, so border pixels of a raised field tilt as if it
    // dropped to zero there.
    auto sample = [&]( int x, int y ) { return x >= 0 && x < w && y >= 0 && y < h ? height.at( x, y ) : 0.0f; };
    for ( int y = 0; y < h; ++y )
    {
        for ( int x = 0; x < w; ++x )
        {
            const float dx = ( sample( x - 1, y ) - sample( x + 1, y ) ) * scale;
            const float dy = ( sample( x, y - 1 ) - sample( x, y + 1 ) ) * scale;
            // The differences span two pixels, hence z = 2 before normalising and 4 under the
            // root. A height rising by 1 per pixel in x at scale 1 gives dx = -2 and a normal of
            // about (-0.707, 0, 0.707).
            const float inverseLength = 1.0f / std::sqrt( dx * dx + dy * dy + 4.0f );
            out.at( x, y ) = { dx * inverseLength, dy * inverseLength, 2.0f * inverseLength, 0.0f };
        }
    }
}

// Writes unit surface normals, taking the field as a surface over the unit square with height as
// z. Each comes from the cross product of the vectors between opposite neighbours.
void CalcGradients2D( Image<math::v3>& out, const Image<float>& height )
{
    const int w = height.width();
    const int h = height.height();
    out.allocate( w, h );
    if ( out.empty() )
        return;
    // A single column or row has no extent, so its scale is 0 rather than a division by zero.
    const float xScale = w > 1 ? 1.0f / float( w - 1 ) : 0.0f;
    const float yScale = h > 1 ? 1.0f / float( h - 1 ) : 0.0f;
    auto point = [&]( int x, int y ) { return math::v3{ float( x ) * xScale, float( y ) * yScale, height.at( x, y ) }; };
    // The neighbour at offset step, or the centre mirrored through the opposite one when it lies
    // outside; the centre itself when both do.
    auto neighbour = [&]( int x, int y, int dx, int dy )
    {
        const math::v3 centre = point( x, y );
        const auto inside = [&]( int px, int py ) { return px >= 0 && px < w && py >= 0 && py < h; };
        if ( inside( x + dx, y + dy ) )
            return point( x + dx, y + dy );
        // Extends the slope in a straight line past the border: with heights 3 and 5 at x = 0 and
        // 1, the missing left height is 2 * 3 - 5 = 1.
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
            // Across times down in this order gives a positive z, so the normals point towards
            // increasing height.
            const math::v3 n = math::cross( across, down );
            const float length = math::length( n );
            // A field one pixel wide or high has a zero difference vector on that axis, so the
            // product has no direction and the zero vector is stored.
            out.at( x, y ) = length > 0.0f ? n * ( 1.0f / length ) : math::v3{};
        }
    }
}

// The member templates are defined in this source file, so other files can link only against the
// types instantiated here. Members whose requires clause a type does not meet are left out for it.
template class Image<float>;
template class Image<math::v2>;
template class Image<math::v3>;
template class Image<math::v4>;

} // namespace processing
