// The inverses of math::matrix: the 3 x 3 part, rigid transforms and the general case.

#include "core/maths/Matrix.h"

#include "core/maths/Matrix3x3.h"

#include <cmath>
#include <utility>

namespace math
{

namespace
{

matrix3x3 UpperLeft( const matrix& m )
{
    return matrix3x3( xyz( m.column( 0 ) ), xyz( m.column( 1 ) ), xyz( m.column( 2 ) ) );
}

bool IsZeroOrNan( float pivot )
{
    return pivot == 0.0f || std::isnan( pivot );
}

} // namespace

float matrix::determinant3() const
{
    return UpperLeft( *this ).determinant();
}

matrix matrix::inverse3() const
{
    const matrix3x3 inverse = UpperLeft( *this ).inverse();
    return matrix( withW( inverse.columns[0], 0 ), withW( inverse.columns[1], 0 ),
                   withW( inverse.columns[2], 0 ), { 0, 0, 0, 1 } );
}

matrix matrix::inverse1() const
{
    matrix rotation = IDENTITY;
    for ( int r = 0; r < 3; ++r )
        for ( int c = 0; c < 3; ++c )
            rotation.at( r, c ) = at( c, r );
    matrix translation = IDENTITY;
    translation.m[12] = -m[12];
    translation.m[13] = -m[13];
    translation.m[14] = -m[14];
    return rotation * translation;
}

matrix matrix::inverse() const
{
    // Row i: row i of this matrix, then row i of the identity, which becomes the inverse.
    float rows[4][8];
    for ( int r = 0; r < 4; ++r )
        for ( int c = 0; c < 4; ++c )
        {
            rows[r][c] = at( r, c );
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }

    // Forward elimination below pivots 0 to 2; neighbouring swaps from the bottom bring the
    // largest entry of the column up to the pivot row.
    for ( int pivot = 0; pivot < 3; ++pivot )
    {
        for ( int r = 3; r > pivot; --r )
            if ( std::fabs( rows[r][pivot] ) > std::fabs( rows[r - 1][pivot] ) )
                std::swap( rows[r], rows[r - 1] );
        const float* pivotRow = rows[pivot];
        if ( IsZeroOrNan( pivotRow[pivot] ) )
            return IDENTITY;
        for ( int r = pivot + 1; r < 4; ++r )
        {
            const float factor = rows[r][pivot] / pivotRow[pivot];
            for ( int c = pivot; c < 4; ++c )
                rows[r][c] -= factor * pivotRow[c];
            for ( int c = 4; c < 8; ++c )
                if ( pivotRow[c] != 0.0f )
                    rows[r][c] -= factor * pivotRow[c];
        }
    }
    if ( IsZeroOrNan( rows[3][3] ) )
        return IDENTITY;

    // Back substitution from the last row up.
    for ( int r = 3; r >= 0; --r )
    {
        for ( int c = 4; c < 8; ++c )
        {
            float value = rows[r][c];
            for ( int below = r + 1; below < 4; ++below )
                value -= rows[r][below] * rows[below][c];
            rows[r][c] = value / rows[r][r];
        }
    }

    matrix result;
    for ( int r = 0; r < 4; ++r )
        for ( int c = 0; c < 4; ++c )
            result.at( r, c ) = rows[r][4 + c];
    return result;
}

} // namespace math
