// Construction, product and transpose of math::matrix.

#include "core/maths/Matrix.h"

#include "core/maths/Quaternion.h"

namespace math
{

matrix::matrix( const quaternion& rotation ) : matrix( rotation.toMatrix() )
{
}

matrix matrix::operator*( const matrix& right ) const
{
    matrix product;
    for ( int r = 0; r < 4; ++r )
        for ( int c = 0; c < 4; ++c )
        {
            float sum = 0.0f;
            for ( int k = 0; k < 4; ++k )
                sum += at( r, k ) * right.at( k, c );
            product.at( r, c ) = sum;
        }
    return product;
}

v4 matrix::operator*( v4 v ) const
{
    // The columns are summed with the vector's components as weights, so w = 1 adds the
    // translation in column 3 and w = 0 leaves it out.
    return column( 0 ) * v.x + column( 1 ) * v.y + column( 2 ) * v.z + column( 3 ) * v.w;
}

matrix matrix::transpose() const
{
    // Element 12 (row 0, column 3) lands in element 3, so a translation ends up in the last row.
    matrix result;
    for ( int r = 0; r < 4; ++r )
        for ( int c = 0; c < 4; ++c )
            result.at( c, r ) = at( r, c );
    return result;
}

} // namespace math
