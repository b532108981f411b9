#pragma once
// Float images for offline-style processing: pixels of one float or of math::v2, v3 or v4,
// element x + y x width. Conversion from and to raster images, per-pixel arithmetic, a
// Gaussian filter and convolution, and gradients and normal maps of height fields.

#include "core/maths/Vector.h"
#include "core/support/ValArray.h"

#include <string>
#include <type_traits>

namespace textures
{
class RasterImage;
}

namespace processing
{

// How convertFrom reads a raster image of 4 bytes per pixel (channel bytes scaled by 1/255).
enum ConvertMode
{
    CONVERT_ALL = 0,       // the four channels
    CONVERT_CHANNEL0 = 1,  // byte 0 into all four components
    CONVERT_CHANNEL1 = 2,  // byte 1
    CONVERT_CHANNEL2 = 3,  // byte 2
    CONVERT_CHANNEL3 = 4,  // byte 3
    CONVERT_LUMINANCE = 5, // weighted bytes 0 to 2 into all four components
};

template <class T> class Image
{
public:
    // The argument of pow and expose: one value per component for four-float images.
    using Parameter = std::conditional_t<std::is_same_v<T, math::v4>, math::v4, float>;

    Image() = default;
    Image( int width, int height ) { allocate( width, height ); }

    // width x height pixels (contents undefined); empty when a side is not positive or the heap has
    // no room.
    void allocate( int width, int height );

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.count() == 0; }
    T& at( int x, int y ) { return m_pixels[std::size_t( x ) + std::size_t( y ) * std::size_t( m_width )]; }
    const T& at( int x, int y ) const
    {
        return m_pixels[std::size_t( x ) + std::size_t( y ) * std::size_t( m_width )];
    }
    T* data() { return m_pixels.data(); }
    const T* data() const { return m_pixels.data(); }

    // Componentwise minimum or maximum over all pixels; zero for an empty image.
    T min() const;
    T max() const;
    void abs();
    // Each component c becomes lo when lo > c, else the smaller of c and hi.
    void clamp( float lo, float hi );
    // Each component becomes (r + 1) / 2, r the next value of math::Rand1.
    void noise();
    void exp();
    void log();
    void pow( Parameter power );
    // Each component c becomes 1 - exp(-c x k).
    void expose( Parameter k );

    // (x, y) becomes (-y, x).
    void perp() requires std::is_same_v<T, math::v2>;
    // out = the dot product of each pixel with weights.
    void luminance( Image<float>& out, math::v4 weights ) const requires std::is_same_v<T, math::v4>;
    // out = a copy.
    void luminance( Image<float>& out ) const requires std::is_same_v<T, float>;

    // From a raster image of 4 bytes per pixel; false (image unchanged) for other formats.
    bool convertFrom( const textures::RasterImage& raster,
                      ConvertMode mode ) requires std::is_same_v<T, math::v4>;
    // Format 1 of the same size: each component clamped to 0 .. 1 and scaled by 255 (truncated)
    // into red, green, blue, alpha.
    void convertTo( textures::RasterImage& raster ) const requires std::is_same_v<T, math::v4>;
    // bits 4: format 5 with int(clamp(v, 0, 1) x 15) and 16 greys k x 16; bits 8: format 4 with
    // int(clamp(v, 0, 1) x 255) and 256 greys k; other bits leave the raster image alone.
    void convertTo( textures::RasterImage& raster, int bits ) const requires std::is_same_v<T, float>;
    // When not empty, convertTo a new raster image and save it by extension; true when a file
    // was written.
    bool save8( const std::string& path, int bits ) const requires std::is_same_v<T, float>;
    bool save8( const std::string& path ) const requires std::is_same_v<T, math::v4>;

    // Gaussian blur with sigma a fraction of the width: the filter of MakeGaussianFilter with
    // r = int(sqrt(-2 sigma^2 ln 0.01) x width), normalised, edge pixels repeated. Nothing when
    // sigma is 0.
    void gaussianBlur( float sigma ) requires std::is_same_v<T, math::v4>;
    // Output (x, y) = sum of kernel(j, i) x input(x + j - r, y + i - r) over the kernel, r = kernel
    // width / 2, coordinates clamped to the image; divided by the sum of the weights when normalise
    // is set and that sum is not 0.
    void convolve( const Image<float>& kernel, bool normalise ) requires std::is_same_v<T, math::v4>;

private:
    common::ValArray<T, 16> m_pixels; // element x + y x width
    int m_width = 0;
    int m_height = 0;
};

// A (2r + 1) x (2r + 1) image: element (i, j), i and j in -r .. r, is
// exp(-((j / s)^2 + (i / s)^2) / (2 sigma^2)) / (2 sigma^2) / pi.
void MakeGaussianFilter( Image<float>& out, int r, float sigma, float s );
// Per pixel dx = (h(x - 1, y) - h(x + 1, y)) x scale, dy likewise along y, neighbours outside the
// image counting as 0; out = (dx, dy, 2) / sqrt(dx^2 + dy^2 + 4), fourth component 0.
void CalcNormalMap( Image<math::v4>& out, const Image<float>& height, float scale );
// Per pixel the normalised cross product of (right - left) and (lower - upper) of the surface
// points (x / (width - 1), y / (height - 1), h); a neighbour outside the image is the centre
// mirrored. Zero where the product is zero (a side of one pixel).
void CalcGradients2D( Image<math::v3>& out, const Image<float>& height );

} // namespace processing

#include "render/textures/ImageMembers.h"
