#pragma once
// The three-float vector of the engine's 3D audio: x, y and z in 16-byte storage (the fourth
// float is padding and always 0).

#include <cmath>

namespace sce::Vectormath::Scalar::Aos
{

struct alignas( 16 ) Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector3() = default;
    Vector3( float xValue, float yValue, float zValue ) : x( xValue ), y( yValue ), z( zValue ) {}
};
static_assert( sizeof( Vector3 ) == 16 );

inline Vector3 operator+( const Vector3& a, const Vector3& b )
{
    return Vector3( a.x + b.x, a.y + b.y, a.z + b.z );
}
inline Vector3 operator*( const Vector3& v, float s )
{
    return Vector3( v.x * s, v.y * s, v.z * s );
}
inline Vector3 cross( const Vector3& a, const Vector3& b )
{
    return Vector3( a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x );
}
inline float length( const Vector3& v )
{
    return std::sqrt( v.x * v.x + v.y * v.y + v.z * v.z );
}

} // namespace sce::Vectormath::Scalar::Aos
