/*
 * Gives an image its storage, per-component arithmetic, conversion to and from byte rasters, and
 * blur and convolution filters. The arithmetic members mostly hand a small lambda to ApplyToAll or
 * Fold, which walk the flat pixel array and reach the components through Map or Zip, so one body
 * serves float and vector pixels. convertFrom and the filters need a second image and give up
 * before changing this one if it cannot be allocated. A failed allocation shows as a size of 0 by
 * 0, which later code tests with empty() or simply loops over.
 */
#pragma once
// Definitions of the processing::Image members, included by Image.h: the image is a template over
// its pixel type, and a member that only one pixel type offers is compiled only where it is used.
// [SECTION] Pixel arithmetic
// [SECTION] Raster conversion
// [SECTION] Filters

#include "core/maths/Rand1.h"
#include "render/textures/Image.h"
#include "render/textures/RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace processing
{

namespace image_internal
{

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
inline float Part( float p, int )
{
    return p;
}
inline float Part( math::v4 p, int index )
{
    // Any index but 0, 1 or 2 reads w; Map passes 0 to 3.
    return index == 0 ? p.x : index == 1 ? p.y : index == 2 ? p.z : p.w;
}

template <class T, class F> void ApplyToAll( T* pixels, std::size_t count, F f )
{
    for ( std::size_t i = 0; i < count; ++i )
        pixels[i] = Map( pixels[i], f );
}

// Works per component, so the result can mix pixels: the minimum of (1, 5) and (3, 2) is (1, 2).
// An empty array gives T{}, which for float is 0 and looks like a real result.
template <class T, class F> T Fold( const T* pixels, std::size_t count, F f )
{
    if ( count == 0 )
        return T{};
    T result = pixels[0];
    for ( std::size_t i = 1; i < count; ++i )
        result = Zip( result, pixels[i], f );
    return result;
}

// Keeps the later scaling to a byte or palette index in range: -0.2 gives 0 and 1.7 gives 1.
inline float Clamp01( float v )
{
    return v < 0.0f ? 0.0f : std::min( v, 1.0f );
}

// Repeats the edge for positions outside the image: with a count of 8, -3 gives 0 and 10 gives 7.
// count must be at least 1, or the clamp bounds would cross. v is 64-bit so that callers can add
// offsets without overflowing int.
inline int ClampIndex( long long v, int count )
{
    return int( std::clamp<long long>( v, 0, count - 1 ) );
}

// Longest blur radius taken, to bound the filter (2r + 1 weights); a wider one is cut there.
constexpr int kMaxBlurRadius = 1 << 16;

// One pass of a normalised symmetric filter along lineCount lines of n elements each. weights
// holds 2r + 1 values summing to 1 and cumulative their prefix sums (2r + 2 values). Taps that
// fall outside a line repeat its edge element, so the weights of all such taps are added up
// once from the prefix sums and the work per element is bounded by n, whatever r is.
void FilterLines( const math::v4* in, math::v4* out, int lineCount, int n, std::size_t lineStep,
                  std::size_t elementStep, int r, const std::vector<float>& weights,
                  const std::vector<float>& cumulative );

} // namespace image_internal

template <class T> void Image<T>::allocate( int width, int height )
{
    // The size drops to zero first and is set again only once the buffer reports the full count,
    // so a failed call leaves no size without pixels behind it. The old pixels are lost either
    // way.
    m_width = 0;
    m_height = 0;
    m_pixels.release();
    if ( width <= 0 || height <= 0 )
        return;
    // Both sides are widened before the multiplication, since 65536 * 65536 does not fit an int.
    // The test above has already refused negative sides, which the cast would turn into huge
    // values.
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
    return image_internal::Fold( m_pixels.data(), m_pixels.count(),
                                 []( float a, float b ) { return std::min( a, b ); } );
}

template <class T> T Image<T>::max() const
{
    return image_internal::Fold( m_pixels.data(), m_pixels.count(),
                                 []( float a, float b ) { return std::max( a, b ); } );
}

template <class T> void Image<T>::abs()
{
    image_internal::ApplyToAll( m_pixels.data(), m_pixels.count(),
                                []( float c, int ) { return std::fabs( c ); } );
}

template <class T> void Image<T>::clamp( float lo, float hi )
{
    image_internal::ApplyToAll( m_pixels.data(), m_pixels.count(),
                                [=]( float c, int ) { return lo > c ? lo : std::min( c, hi ); } );
}

// The old values are ignored and each component takes its own draw. The formula carries -1 to 0, 0
// to 0.5 and 1 to 1.
template <class T> void Image<T>::noise()
{
    image_internal::ApplyToAll( m_pixels.data(), m_pixels.count(),
                                []( float, int ) { return ( math::Rand1() + 1.0f ) * 0.5f; } );
}

template <class T> void Image<T>::exp()
{
    image_internal::ApplyToAll( m_pixels.data(), m_pixels.count(),
                                []( float c, int ) { return std::exp( c ); } );
}

// Natural logarithm: a component of 0 becomes minus infinity and a negative one NaN.
template <class T> void Image<T>::log()
{
    image_internal::ApplyToAll( m_pixels.data(), m_pixels.count(),
                                []( float c, int ) { return std::log( c ); } );
}

// A negative component raised to a fractional power gives NaN; a power of 0 gives 1.
template <class T> void Image<T>::pow( Parameter power )
{
    image_internal::ApplyToAll( m_pixels.data(), m_pixels.count(),
                                [=]( float c, int index )
                                { return std::pow( c, image_internal::Part( power, index ) ); } );
}

// Compresses positive values towards 1: with k = 1, 0 stays 0, 1 gives about 0.632 and 3 about
// 0.950. A negative product gives a negative result, as nothing is clamped here.
template <class T> void Image<T>::expose( Parameter k )
{
    image_internal::ApplyToAll( m_pixels.data(), m_pixels.count(),
                                [=]( float c, int index )
                                { return 1.0f - std::exp( -c * image_internal::Part( k, index ) ); } );
}

// A quarter turn: (1, 0) becomes (0, 1). The right-hand side is built in full before it is
// assigned, so the old x is still there when the new y is taken from it.
template <class T> void Image<T>::perp() requires std::is_same_v<T, math::v2>
{
    for ( std::size_t i = 0; i < m_pixels.count(); ++i )
        m_pixels[i] = { -m_pixels[i].y, m_pixels[i].x };
}

template <class T>
void Image<T>::luminance( Image<float>& out, math::v4 weights ) const requires std::is_same_v<T, math::v4>
{
    out.allocate( m_width, m_height );
    // The loops run over the size of out, so nothing is written if its allocation failed. Alpha
    // counts too, through weights.w.
    for ( int y = 0; y < out.height(); ++y )
        for ( int x = 0; x < out.width(); ++x )
            out.at( x, y ) = math::dot( at( x, y ), weights );
}

template <class T> void Image<T>::luminance( Image<float>& out ) const requires std::is_same_v<T, float>
{
    out = *this;
}

// [SECTION] Raster conversion

template <class T>
bool Image<T>::convertFrom( const textures::RasterImage& raster,
                            ConvertMode mode ) requires std::is_same_v<T, math::v4>
{
    // The loop below steps four bytes per pixel, which fits just these two formats; BGR24 also
    // stores four. As unsigned, a negative mode becomes huge, so one comparison refuses both ends.
    if ( ( raster.format() != textures::ABGR32 && raster.format() != textures::BGR24 ) ||
         unsigned( mode ) > CONVERT_LUMINANCE )
        return false;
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
            out = { pixel[0] * kByteScale, pixel[1] * kByteScale, pixel[2] * kByteScale,
                    pixel[3] * kByteScale };
            continue;
        }
        // mode - 1 is the byte offset, so mode 1 reads pixel[0]. The luminance factors are 0.2989,
        // 0.5866 and 0.1145 divided by 255; the three sum to 1, so white gives about 1.
        const float v = mode == CONVERT_LUMINANCE
                            ? pixel[0] * 0.001172157f + pixel[1] * 0.0023003924f + pixel[2] * 0.00044901963f
                            : pixel[int( mode ) - 1] * kByteScale;
        out = { v, v, v, v };
    }
    // Taken over only when complete, so each false return above leaves this image as it was.
    m_pixels.swap( converted.m_pixels );
    std::swap( m_width, converted.m_width );
    std::swap( m_height, converted.m_height );
    return true;
}

template <class T>
void Image<T>::convertTo( textures::RasterImage& raster ) const requires std::is_same_v<T, math::v4>
{
    // make clears the raster first, so after a failure it is blank and its former contents are
    // gone.
    if ( !raster.make( m_width, m_height, textures::ABGR32 ) )
        return;
    unsigned char* out = raster.pixels();
    for ( std::size_t i = 0; i < m_pixels.count(); ++i, out += 4 )
    {
        const math::v4 v = m_pixels[i];
        // The cast cuts instead of rounding: 0.5 scales to 127.5 and is stored as 127.
        out[0] = static_cast<unsigned char>( int( image_internal::Clamp01( v.x ) * 255.0f ) );
        out[1] = static_cast<unsigned char>( int( image_internal::Clamp01( v.y ) * 255.0f ) );
        out[2] = static_cast<unsigned char>( int( image_internal::Clamp01( v.z ) * 255.0f ) );
        out[3] = static_cast<unsigned char>( int( image_internal::Clamp01( v.w ) * 255.0f ) );
    }
}

template <class T>
void Image<T>::convertTo( textures::RasterImage& raster, int bits ) const requires std::is_same_v<T, float>
{
    // Another depth returns before make, so the raster keeps its contents; save8 then finds its
    // own new raster empty and returns false.
    if ( bits != 4 && bits != 8 )
        return;
    const textures::Format format = bits == 4 ? textures::ABGR32_4IDX : textures::ABGR32_8IDX;
    if ( !raster.make( m_width, m_height, format ) )
        return;
    const int levels = textures::PaletteEntryCount( format );
    // With 16 levels the step is 16 and the last grey is 240; with 256 it is 1 and 255. The memset
    // gives alpha the same value as the colour.
    const int greyStep = 256 / levels;
    for ( int k = 0; k < levels; ++k )
        std::memset( raster.palette() + 4 * k, k * greyStep, 4 );
    unsigned char* out = raster.pixels();
    // Nibbles are added below with |=, so the bytes must start at 0.
    std::memset( out, 0, raster.pixelByteCount() );
    for ( std::size_t i = 0; i < m_pixels.count(); ++i )
    {
        // With 16 levels, 0.5 scales to 7.5 and becomes index 7. At 4 bits even pixels take the
        // low half of a byte: indices 3 and 10 make 0xA3.
        const int index = int( image_internal::Clamp01( m_pixels[i] ) * float( levels - 1 ) );
        if ( bits == 8 )
            out[i] = static_cast<unsigned char>( index );
        else
            out[i / 2] |= static_cast<unsigned char>( ( i & 1 ) == 0 ? index : index << 4 );
    }
}

template <class T>
bool Image<T>::save8( const std::string& path, int bits ) const requires std::is_same_v<T, float>
{
    if ( empty() )
        return false;
    textures::RasterImage raster;
    convertTo( raster, bits );
    return !raster.empty() && raster.save( path );
}

template <class T> bool Image<T>::save8( const std::string& path ) const requires std::is_same_v<T, math::v4>
{
    if ( empty() )
        return false;
    textures::RasterImage raster;
    convertTo( raster );
    return !raster.empty() && raster.save( path );
}

// [SECTION] Filters

template <class T> void Image<T>::gaussianBlur( float sigma ) requires std::is_same_v<T, math::v4>
{
    if ( sigma == 0.0f || !std::isfinite( sigma ) || empty() )
        return;
    // sigma is a fraction of the image width, on both axes. The radius is where the curve falls to
    // 0.01, about 3.035 * sigma * width: sigma 0.01 at width 512 gives 15.5, so r is 15.
    const double s = double( m_width );
    const double twoSigmaSquared = 2.0 * double( sigma ) * double( sigma );
    const double radius = std::sqrt( -twoSigmaSquared * std::log( 0.01 ) ) * s;
    // Compared as a double, because a huge radius could not be converted to int.
    const int r =
        radius < double( image_internal::kMaxBlurRadius ) ? int( radius ) : image_internal::kMaxBlurRadius;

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
    // Entry i is the sum of the first i weights, so weights 0.25, 0.5, 0.25 give 0, 0.25, 0.75, 1.
    // The sum runs in double to keep rounding errors from building up.
    std::vector<float> cumulative( weights.size() + 1, 0.0f );
    double running = 0.0;
    for ( std::size_t i = 0; i < weights.size(); ++i )
    {
        weights[i] = float( weights[i] / total );
        running += weights[i];
        cumulative[i + 1] = float( running );
    }

    Image rows( m_width, m_height );
    if ( rows.empty() )
        return;
    const std::size_t w = std::size_t( m_width );
    // Rows first: the lines start w apart and their elements are 1 apart. The second pass
    // exchanges the steps to walk columns, and reads rows so that it can write back here.
    image_internal::FilterLines( m_pixels.data(), rows.m_pixels.data(), m_height, m_width, w, 1, r, weights,
                                 cumulative );
    image_internal::FilterLines( rows.m_pixels.data(), m_pixels.data(), m_width, m_height, 1, w, r, weights,
                                 cumulative );
}

template <class T>
void Image<T>::convolve( const Image<float>& kernel, bool normalise ) requires std::is_same_v<T, math::v4>
{
    if ( empty() || kernel.empty() )
        return;
    Image out( m_width, m_height );
    if ( out.empty() )
        return;
    // Centres the kernel on both axes: a 3 by 3 one reaches from -1 to 1, a 4 by 4 one from -2 to
    // 1.
    const int r = kernel.width() / 2;
    float total = 0.0f;
    for ( int i = 0; i < kernel.height(); ++i )
        for ( int j = 0; j < kernel.width(); ++j )
            total += kernel.at( j, i );
    // A kernel summing to 0, such as an edge detector, cannot be normalised and is applied
    // unscaled.
    const float scale = normalise && total != 0.0f ? 1.0f / total : 1.0f;
    for ( int y = 0; y < m_height; ++y )
    {
        for ( int x = 0; x < m_width; ++x )
        {
            math::v4 sum = {};
            for ( int i = 0; i < kernel.height(); ++i )
            {
                const int sourceY = image_internal::ClampIndex( (long long)y + i - r, m_height );
                // The kernel is not mirrored: entry (j, i) weighs the pixel at (x + j - r, y + i -
                // r), moved to the edge if outside.
                for ( int j = 0; j < kernel.width(); ++j )
                    sum = sum + at( image_internal::ClampIndex( (long long)x + j - r, m_width ), sourceY ) *
                                    kernel.at( j, i );
            }
            out.at( x, y ) = sum * scale;
        }
    }
    // out has the same size, so swapping the pixels is enough.
    m_pixels.swap( out.m_pixels );
}

} // namespace processing
