#pragma once
// Signed Euclidean distance transforms of float images (non-zero pixels are inside) and the
// conversion of a read-back picture of 4 bytes per pixel into distance-field cells.

#include "render/textures/Image.h"

#include <cstdint>
#include <functional>

namespace processing::DistanceTransform
{

// The boundary pixel a distance was measured to; (-1, -1) for none.
struct Point
{
    std::int32_t x = -1;
    std::int32_t y = -1;
};

namespace _7x7
{
// The 3-pixel border of image repeats its outermost interior rows, then columns. Nothing for an
// image of fewer than 7 pixels on a side.
void BorderFix( Image<float>& image );
// out = the signed distance in pixels from each pixel of in to the nearest pixel on the boundary
// between zero and non-zero pixels: positive inside (non-zero), negative outside, +-0 on the
// boundary. Without any boundary, inside pixels read 0 and outside pixels -1,000,000. Distances
// are propagated over the pixels at least 3 from the edge, so in should carry a fixed 3-pixel
// border. out is left empty when in has fewer than 7 pixels on a side or memory runs short.
void DeadReckoning( Image<float>& out, const Image<float>& in );
} // namespace _7x7

// How a block's mean distance becomes a cell value: v = distance x scaleIn + offset, clamped.
struct CellEncoding
{
    float scaleIn = 1.0f;
    float offset = 0.0f;
};

// v clamped to 0 .. 255; not-a-number gives 0.
float ClampCellValue( float v );

// Turns a picture of (n x width) x (n x height) pixels of 4 bytes each (rows bottom first; a
// pixel is inside where any of its bytes is non-zero) into width x height cells: each cell (i, j)
// is the mean signed distance of its n x n block in cells, encoded and clamped, handed to setCell.
// When userData is not null, userData[i + j x width] = the second byte of the block's centre
// pixel. False, calling nothing, when n or a side is below 1 or the working images do not fit.
bool CellsFromPixels( const unsigned char* pixels, int n, int width, int height, CellEncoding encoding,
                      const std::function<void( int i, int j, float value )>& setCell,
                      unsigned char* userData );

} // namespace processing::DistanceTransform
