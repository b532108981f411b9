// Checking and repairing math::matrix as a right-handed orthonormal frame.

#include "core/maths/Matrix.h"

#include <cmath>

namespace math
{

namespace math_matrix
{

std::atomic<unsigned> coord_sys_error{ 0 };

namespace
{
// Bit i of the error word is named by entry i.
const char* const kErrorNames[] = {
    "MAT_X_NAN",
    "MAT_Y_NAN",
    "MAT_Z_NAN",
    "MAT_W_NAN",
    "NOT_RIGHT_HANDED",
    "X_NOT_UNIT_LENGTH",
    "Y_NOT_UNIT_LENGTH",
    "Z_NOT_UNIT_LENGTH",
    "XY_NOT_PERPENDICULAR",
    "YZ_NOT_PERPENDICULAR",
    "ZX_NOT_PERPENDICULAR",
    "WW_NOT_1",
    "LAST_ROW_NOT_0001",
};
// Each index is used as a shift of an unsigned, so the table must not outgrow its bits.
constexpr int kErrorCount = sizeof( kErrorNames ) / sizeof( kErrorNames[0] );
} // namespace

std::string GetCoordSysError()
{
    // The word is read once, so a check on another thread cannot change it halfway through the
    // loop. A stored value of 32 has bit 5 set and gives "X_NOT_UNIT_LENGTH".
    const unsigned bits = coord_sys_error.load( std::memory_order_relaxed );
    std::string names;
    for ( int bit = 0; bit < kErrorCount; ++bit )
        if ( bits & ( 1u << bit ) )
            names += kErrorNames[bit];
    return names;
}

} // namespace math_matrix

namespace
{

bool HasNan( v4 v )
{
    return std::isnan( v.x ) || std::isnan( v.y ) || std::isnan( v.z ) || std::isnan( v.w );
}

// The checks in order; the first failure's index is its error bit.
int FirstFailedCheck( const matrix& m, float tolerance )
{
    const v4 x = m.column( 0 );
    const v4 y = m.column( 1 );
    const v4 z = m.column( 2 );
    const v4 w = m.column( 3 );
    // The order must match kErrorNames entry for entry. The not-a-number tests come first because
    // a comparison such as >= tolerance is false for not-a-number and would let it pass. The
    // handedness test is negated for the same reason, and it also fails a flat frame, whose triple
    // product is 0. The last row is compared exactly, without the tolerance.
    const bool failed[] = {
        HasNan( x ),
        HasNan( y ),
        HasNan( z ),
        HasNan( w ),
        !( dot( cross( xyz( x ), xyz( y ) ), xyz( z ) ) > 0.0f ),
        std::fabs( length( x ) - 1.0f ) >= tolerance,
        std::fabs( length( y ) - 1.0f ) >= tolerance,
        std::fabs( length( z ) - 1.0f ) >= tolerance,
        std::fabs( dot( x, y ) ) >= tolerance,
        std::fabs( dot( y, z ) ) >= tolerance,
        std::fabs( dot( z, x ) ) >= tolerance,
        m.m[15] != 1.0f,
        m.m[3] != 0.0f || m.m[7] != 0.0f || m.m[11] != 0.0f || m.m[15] != 1.0f,
    };
    // The size in bytes serves as the number of entries, which holds where a bool takes one byte.
    for ( int check = 0; check < int( sizeof( failed ) ); ++check )
        if ( failed[check] )
            return check;
    return -1;
}

} // namespace

bool matrix::isCoordSys( float tolerance ) const
{
    const int failed = FirstFailedCheck( *this, tolerance );
    // A pass stores 0, which clears the error of an earlier check.
    math_matrix::coord_sys_error.store( failed < 0 ? 0u : 1u << failed, std::memory_order_relaxed );
    return failed < 0;
}

std::string matrix::getCoordSysError()
{
    return math_matrix::GetCoordSysError();
}

// The old column 2 is not read. Columns (1, 0, 0) and (1, 2, 0) have the cross product (0, 0, 2),
// so z becomes (0, 0, 1) and y = z x x becomes (0, 1, 0). That y needs no normalising, because z
// and x are already perpendicular and of unit length.
matrix matrix::fixedCoordSys() const
{
    const v4 x = normalise( column( 0 ) );
    const v3 z = normalise( cross( xyz( x ), xyz( column( 1 ) ) ) );
    const v3 y = cross( z, xyz( x ) );
    return matrix( x, withW( y, 0.0f ), withW( z, 0.0f ), column( 3 ) );
}

} // namespace math
