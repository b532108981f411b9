#pragma once
// The geometry of filling a polygon with rock particles: outline positions along the edges, the
// hexagonal fill lattice and the direction from a particle away from the nearest outline.

#include "core/maths/Vector.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace fluidtest
{

// One edge of a closed outline with a length above zero.
struct RockEdge
{
    math::v2 start;
    math::v2 end;
    math::v2 dir; // unit
    float length;
};

// Appends up to room outline positions: n = ceil(length / spacing) per edge, from its first
// vertex and stopping short of the next; an open outline ends with its last vertex alone.
// Zero-length edges place nothing.
void RockOutline( const std::vector<math::v2>& corners, bool closed, float spacing, int room,
                  std::vector<math::v2>& out );

// The edges of the closed outline through corners, zero-length ones left out.
std::vector<RockEdge> RockEdges( const std::vector<math::v2>& corners );

// The unit direction from the nearest parts of the outline towards q, blended with the second
// nearest within 2 x radius; (0, 0) when there is no edge or no direction can be formed.
math::v2 RockBoundDir( const std::vector<RockEdge>& edges, math::v2 q, float radius );

// The hexagonal lattice of neighbour distance 2 x spacing inside the box [min, max]: columns
// every sqrt(3) x spacing from min.x + 2 x spacing while x < max.x - spacing, rows every
// 2 x spacing from min.y + 2 x spacing (odd columns 3 x spacing) while y < max.y - spacing.
// Calls visit(x, y) column by column until it returns false or maxVisits columns and points
// were visited.
template <class Visit>
void RockFillLattice( math::v2 min, math::v2 max, float spacing, int64_t maxVisits, Visit visit )
{
    const double s = spacing;
    const double columnStep = 1.7320508 * s;
    int64_t visits = 0;
    for ( int64_t c = 0;; ++c )
    {
        const double x = double( min.x ) + 2.0 * s + double( c ) * columnStep;
        if ( !( x < double( max.x ) - s ) || visits++ >= maxVisits )
            return;
        const double y0 = double( min.y ) + ( c % 2 == 0 ? 2.0 : 3.0 ) * s;
        for ( int64_t r = 0;; ++r )
        {
            const double y = y0 + double( r ) * 2.0 * s;
            if ( !( y < double( max.y ) - s ) )
                break;
            if ( visits++ >= maxVisits || !visit( x, y ) )
                return;
        }
    }
}

} // namespace fluidtest
