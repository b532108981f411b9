#pragma once
// 3 x 3 float matrix held as three column vectors: columns[c] is column c, and its x, y, z
// are rows 0, 1, 2. A singular matrix inverts to the identity, never to not-a-number.

#include "core/maths/Vector.h"

namespace math
{

struct matrix3x3
{
    v3 columns[3] = {}; // a default matrix is all zero

    constexpr matrix3x3() = default;
    constexpr matrix3x3( v3 column0, v3 column1, v3 column2 ) : columns{ column0, column1, column2 } {}

    float determinant() const;
    // The cofactor inverse; the identity when the determinant is 0 or not a number.
    matrix3x3 inverse() const;
};

} // namespace math
