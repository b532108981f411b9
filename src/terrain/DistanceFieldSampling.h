#pragma once
// The bilinear maths of every field sample, written once over a cell reader so that the virtual
// path (cells through get_at) and the direct paths (cells read from memory) give the same
// results bit for bit: the same cells read in the same order and the same float operations.
// A reader is any callable float( int x, int y ) that returns a cell's stored value.

#include "core/maths/Vector.h"

#include <algorithm>
#include <cmath>

namespace fluidtest::sampling
{

// What the maths needs of a field besides its cells.
struct FieldShape
{
    int width;      // cells per row; no cell when 0 or less
    int height;     // rows; no cell when 0 or less
    float offset;   // stored value of distance 0
    float scaleOut; // cells of distance per storage unit
};

// The four cells around a point, clamped into the grid, and the point's weights measured from
// the lower clamped cell. A weight can leave 0..1 only where clamping made both of its cells one
// cell; it is kept in 0..1 there, which changes no value but keeps a far point's value exactly
// the border cell's (a x c + (1 - a) x c loses the cell's bits once a is large).
struct CellQuad
{
    int x0, x1, y0, y1;
    float a, b;
};

// Largest cell index magnitude a point converts to: far enough outside any grid, and small
// enough that the neighbour index + 1 cannot overflow.
inline constexpr float kFarCell = 1073741824.0f;

// floor( f ) as an int, defined for every float: values beyond kFarCell stop there, and NaN
// gives kFarCell (whose weight is NaN, so the sample is NaN anyway). Written with compares and a
// truncation rather than std::floor, which is a library call on the baseline instruction set.
inline int FloorToCell( float f )
{
    const float below = f < kFarCell ? f : kFarCell;
    const float clamped = below > -kFarCell ? below : -kFarCell;
    const int truncated = int( clamped );
    return float( truncated ) > clamped ? truncated - 1 : truncated;
}

// The field has at least one cell per axis.
inline bool HasCells( const FieldShape& shape )
{
    return shape.width > 0 && shape.height > 0;
}

// The general case of LocateCells, for any point: needs HasCells( shape ).
inline CellQuad LocateCellsClamped( const FieldShape& shape, math::v2 p )
{
    const float fx = p.x - 0.5f;
    const float fy = p.y - 0.5f;
    const int ix = FloorToCell( fx );
    const int iy = FloorToCell( fy );
    CellQuad quad;
    quad.x0 = std::clamp( ix, 0, shape.width - 1 );
    quad.x1 = std::clamp( ix + 1, 0, shape.width - 1 );
    quad.y0 = std::clamp( iy, 0, shape.height - 1 );
    quad.y1 = std::clamp( iy + 1, 0, shape.height - 1 );
    quad.a = std::clamp( fx - float( quad.x0 ), 0.0f, 1.0f );
    quad.b = std::clamp( fy - float( quad.y0 ), 0.0f, 1.0f );
    return quad;
}

// Needs HasCells( shape ). A point whose four cells all lie inside the grid, as almost every
// sample's do, takes a short path to the same quad: there the floor is the truncation, and the
// weights, fx minus its floor exactly, already lie in 0..1.
inline CellQuad LocateCells( const FieldShape& shape, math::v2 p )
{
    const float fx = p.x - 0.5f;
    const float fy = p.y - 0.5f;
    if ( fx >= 0.0f && fx < float( shape.width - 1 ) && fy >= 0.0f && fy < float( shape.height - 1 ) )
    {
        const int ix = int( fx );
        const int iy = int( fy );
        return { ix, ix + 1, iy, iy + 1, fx - float( ix ), fy - float( iy ) };
    }
    return LocateCellsClamped( shape, p );
}

// Distance in cells at p. A field without cells reads as cells of stored value 0. This and the
// gradient are always inlined: as calls they cost the direct direction read half its speed.
template <class ReadCell>
[[gnu::always_inline]] inline float BilinearValue( const FieldShape& shape, const ReadCell& read, math::v2 p )
{
    if ( !HasCells( shape ) )
        return ( 0.0f - shape.offset ) * shape.scaleOut;
    const CellQuad quad = LocateCells( shape, p );
    const float c00 = read( quad.x0, quad.y0 );
    const float c10 = read( quad.x1, quad.y0 );
    const float c01 = read( quad.x0, quad.y1 );
    const float c11 = read( quad.x1, quad.y1 );
    const float a = quad.a;
    const float b = quad.b;
    return ( ( 1.0f - b ) * ( a * c10 + ( 1.0f - a ) * c00 ) + b * ( a * c11 + ( 1.0f - a ) * c01 ) -
             shape.offset ) *
           shape.scaleOut;
}

// The four values around p at distance r (A lower left, B lower right, C upper left, D upper
// right) and their unit gradient, or the raw gradient when its length is 0.
struct GradientSamples
{
    math::v2 dir;
    float a, b, c, d;
};

template <class ReadCell>
[[gnu::always_inline]] inline GradientSamples FourSampleGradient( const FieldShape& shape,
                                                                  const ReadCell& read, math::v2 p, float r )
{
    GradientSamples s;
    s.a = BilinearValue( shape, read, { p.x - r, p.y - r } );
    s.b = BilinearValue( shape, read, { p.x + r, p.y - r } );
    s.c = BilinearValue( shape, read, { p.x - r, p.y + r } );
    s.d = BilinearValue( shape, read, { p.x + r, p.y + r } );
    s.dir = { ( ( s.d - s.c ) + ( s.b - s.a ) ) * 0.5f, ( ( s.c - s.a ) + ( s.d - s.b ) ) * 0.5f };
    const float length = std::sqrt( s.dir.x * s.dir.x + s.dir.y * s.dir.y );
    if ( length > 0.0f )
        s.dir = { s.dir.x / length, s.dir.y / length };
    return s;
}

// The mapped direction: divided by its length when that exceeds 1e-6, else unchanged.
inline math::v2 Renormalised( math::v2 g )
{
    const float length = std::sqrt( g.x * g.x + g.y * g.y );
    if ( length > 1e-6f )
        return { g.x / length, g.y / length };
    return g;
}

// World point to field point.
inline math::v2 WorldToField( math::v2 p, math::v2 pos, math::v2 w2f )
{
    return { ( p.x - pos.x ) * w2f.x, ( p.y - pos.y ) * w2f.y };
}

} // namespace fluidtest::sampling
