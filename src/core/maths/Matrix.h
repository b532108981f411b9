#pragma once
// 4 x 4 float matrix stored column by column: element k is row k % 4, column k / 4, and
// elements 12 to 14 hold the translation. Vectors are columns multiplied on the right
// (v' = M * v), so A * B applies B first. The frame is right-handed and a camera looks
// down its negative z axis. Singular inverses give the identity, never not-a-number.

#include "core/maths/Vector.h"

#include <atomic>
#include <string>

namespace math
{

struct quaternion;

struct matrix
{
    float m[16] = {}; // column by column; a default matrix is all zero

    constexpr matrix() = default;
    constexpr matrix( v4 column0, v4 column1, v4 column2, v4 column3 )
        : m{ column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
             column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w }
    {
    }
    explicit matrix( const quaternion& rotation ); // the rotation of quaternion::toMatrix

    constexpr float& at( int row, int column ) { return m[4 * column + row]; }
    constexpr float at( int row, int column ) const { return m[4 * column + row]; }
    constexpr v4 column( int index ) const
    {
        return { m[4 * index], m[4 * index + 1], m[4 * index + 2], m[4 * index + 3] };
    }

    matrix operator*( const matrix& right ) const;
    v4 operator*( v4 v ) const;
    matrix transpose() const;

    // Perspective projection of the view volume whose near plane spans l..r, b..t at depth n.
    static matrix Frustum( float l, float r, float b, float t, float n, float f );
    // Orthographic projection of the box: x and y to -1..1, z from n..f to 1..0 when n = -f.
    static matrix Ortho( float l, float r, float b, float t, float n, float f );
    static matrix Ortho( v3 minimum, v3 maximum );
    // The camera's transform (camera to world) at eye, looking at target; the view matrix
    // is its inverse1. An up along the viewing direction still gives an orthonormal frame.
    static matrix LookAt( v4 eye, v4 target, v4 up );
    // Projection onto the plane p along the light l: (p . l) I - l p^T.
    static matrix Shadow( v4 p, v4 l );

    // Of the upper-left 3 x 3 part.
    float determinant3() const;
    // Inverse of the upper-left 3 x 3 part with (0, 0, 0, 1) around it.
    matrix inverse3() const;
    // Inverse of a rotation plus translation: R^T * T(-t).
    matrix inverse1() const;
    // General inverse by Gauss-Jordan elimination with partial pivoting.
    matrix inverse() const;

    // True when the columns form a right-handed orthonormal frame with last row 0, 0, 0, 1;
    // otherwise records the first failed check in math_matrix::coord_sys_error.
    bool isCoordSys( float tolerance ) const;
    static std::string getCoordSysError();
    // Orthonormalises the first three columns from the first two; column 3 is kept.
    matrix fixedCoordSys() const;

    void print( const char*, const char*, const char* ) const {}

    static const matrix IDENTITY;
    static const matrix ZERO;
};

inline constexpr matrix matrix::IDENTITY( { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } );
inline constexpr matrix matrix::ZERO;

namespace math_matrix
{
// The bit of the last failed isCoordSys check (0 after a pass). Atomic so that checks on
// several threads do not race; the last check wins.
extern std::atomic<unsigned> coord_sys_error;
// The names of the set bits, in bit order, joined without separators.
std::string GetCoordSysError();
} // namespace math_matrix

} // namespace math
