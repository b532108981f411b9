// The value class of the script's inline vector3: three IEEE single floats, copied by value, never
// allocated. It converts to and from the script value, whose payload holds x, y, z in this order.
#pragma once

#include <cmath>

#include "script/gmVariable.h"

struct gmVector3
{
    gmfloat x;
    gmfloat y;
    gmfloat z;

    // The components of a vector3 value; (0, 0, 0) for any other type.
    static gmVector3 FromVariable( const gmVariable& value )
    {
        if ( value.m_type != GM_VEC3 )
        {
            return { 0.0f, 0.0f, 0.0f };
        }
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2] };
    }
    gmVariable ToVariable() const { return gmVariable( x, y, z ); }

    gmVector3 operator+( const gmVector3& v ) const { return { x + v.x, y + v.y, z + v.z }; }
    gmVector3 operator-( const gmVector3& v ) const { return { x - v.x, y - v.y, z - v.z }; }
    gmVector3 operator*( gmfloat s ) const { return { x * s, y * s, z * s }; }
    // Component-wise floating remainder, with the sign of the left operand.
    gmVector3 operator%( const gmVector3& v ) const
    {
        return { std::fmod( x, v.x ), std::fmod( y, v.y ), std::fmod( z, v.z ) };
    }
    gmfloat Dot( const gmVector3& v ) const { return x * v.x + y * v.y + z * v.z; }
    gmfloat LengthSquared() const { return Dot( *this ); }
    gmfloat LengthSquared2d() const { return x * x + y * y; }
};
static_assert( sizeof( gmVector3 ) == 12 );

// The angle that "Rotate2d" reads from `this`: an int converted, a float, a vector3's x; 0 otherwise.
inline gmfloat gmRotate2dAngle( const gmVariable& value )
{
    switch ( value.m_type )
    {
    case GM_INT:
        return gmfloat( value.m_value.m_int );
    case GM_FLOAT:
        return value.m_value.m_float;
    case GM_VEC3:
        return value.m_value.m_vec3[0];
    default:
        return 0.0f;
    }
}
