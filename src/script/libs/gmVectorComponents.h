// Component rules shared by the vector3 and vector4 libraries: a function applied to every
// component, the constructors' reading of a component, the sign rule and the xy rotation of the
// "rot" methods. Each gives the same bits as the arithmetic spelt out per component.
#pragma once

#include <cmath>

#include "script/libs/gmVector3.h"
#include "script/libs/gmVector4.h"

template <class Function> gmVector3 gmEachComponent( const gmVector3& v, Function function )
{
    return { function( v.x ), function( v.y ), function( v.z ) };
}

template <class Function> gmVector4 gmEachComponent( const gmVector4& v, Function function )
{
    return { function( v.x ), function( v.y ), function( v.z ), function( v.w ) };
}

// A constructor argument: an int or float as a float; any other type counts as 0.
inline gmfloat gmConstructorComponent( const gmVariable& value )
{
    if ( value.m_type == GM_FLOAT )
    {
        return value.m_value.m_float;
    }
    return value.m_type == GM_INT ? gmfloat( value.m_value.m_int ) : 0.0f;
}

// -1 below zero, 1 otherwise (zero, -0 and NaN included).
inline gmfloat gmComponentSign( gmfloat c )
{
    return c < 0.0f ? -1.0f : 1.0f;
}

// (x, y) turned counter-clockwise by angle radians.
struct gmTurnedXY
{
    gmfloat x;
    gmfloat y;
};

inline gmTurnedXY gmTurnXY( gmfloat x, gmfloat y, gmfloat angle )
{
    gmfloat c = std::cos( angle );
    gmfloat s = std::sin( angle );
    return { x * c - y * s, x * s + y * c };
}
