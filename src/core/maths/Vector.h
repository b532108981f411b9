#pragma once
// Float vector values of two, three and four components, passed by value.
// Plain aggregates: v2{ 1, 2 } sets x and y, v4{} is all zero. Products, lengths and
// normalisation use every component of the type; cross works on v3 only.

#include <cmath>

namespace math
{

struct v2
{
    float x;
    float y;

    void print( const char*, const char*, const char* ) const {}
};
static_assert( sizeof( v2 ) == 8 );

struct v3
{
    float x;
    float y;
    float z;

    void print( const char*, const char*, const char* ) const {}
};
static_assert( sizeof( v3 ) == 12 );

struct v4
{
    float x;
    float y;
    float z;
    float w;

    void print( const char*, const char*, const char* ) const {}
};
static_assert( sizeof( v4 ) == 16 );

inline v2 operator+( v2 a, v2 b )
{
    return { a.x + b.x, a.y + b.y };
}
inline v2 operator-( v2 a, v2 b )
{
    return { a.x - b.x, a.y - b.y };
}
inline v2 operator*( v2 a, float s )
{
    return { a.x * s, a.y * s };
}
inline float dot( v2 a, v2 b )
{
    return a.x * b.x + a.y * b.y;
}

inline v3 operator+( v3 a, v3 b )
{
    return { a.x + b.x, a.y + b.y, a.z + b.z };
}
inline v3 operator-( v3 a, v3 b )
{
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}
inline v3 operator*( v3 a, float s )
{
    return { a.x * s, a.y * s, a.z * s };
}
inline float dot( v3 a, v3 b )
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline v3 cross( v3 a, v3 b )
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

inline v4 operator+( v4 a, v4 b )
{
    return { a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w };
}
inline v4 operator-( v4 a, v4 b )
{
    return { a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w };
}
inline v4 operator*( v4 a, float s )
{
    return { a.x * s, a.y * s, a.z * s, a.w * s };
}
inline float dot( v4 a, v4 b )
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The x, y, z part of a four-component vector, and a v3 extended by a w.
inline v3 xyz( v4 v )
{
    return { v.x, v.y, v.z };
}
inline v4 withW( v3 v, float w )
{
    return { v.x, v.y, v.z, w };
}

template <typename V> float length( V v )
{
    return std::sqrt( dot( v, v ) );
}
// Divides by the length; a zero vector gives not-a-number components.
template <typename V> V normalise( V v )
{
    return v * ( 1.0f / length( v ) );
}

} // namespace math
