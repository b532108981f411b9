// Methods that the vector3 and vector4 libraries share, written once over the library's own
// readings. Lib names the vector type and how the library reads and pushes it:
//   using Vector = gmVector3 or gmVector4;
//   static bool ReadThis( gmThread*, Vector& );            // false after logging
//   static bool ReadParam( gmThread*, int index, Vector& ); // false after logging
//   static void Push( gmThread*, const Vector& );
#pragma once

#include <cmath>
#include <cstdio>

#include "script/libs/gmBindArgs.h"
#include "script/libs/gmVectorComponents.h"

// The components of v printed with format, which takes one double per component.
inline int gmPrintComponents( char* text, size_t size, const char* format, const gmVector3& v )
{
    return std::snprintf( text, size, format, double( v.x ), double( v.y ), double( v.z ) );
}

inline int gmPrintComponents( char* text, size_t size, const char* format, const gmVector4& v )
{
    return std::snprintf( text, size, format, double( v.x ), double( v.y ), double( v.z ), double( v.w ) );
}

// True when every component of a lies less than epsilon from b's.
inline bool gmComponentsNear( const gmVector3& a, const gmVector3& b, gmfloat epsilon )
{
    return std::fabs( a.x - b.x ) < epsilon && std::fabs( a.y - b.y ) < epsilon &&
           std::fabs( a.z - b.z ) < epsilon;
}

inline bool gmComponentsNear( const gmVector4& a, const gmVector4& b, gmfloat epsilon )
{
    return std::fabs( a.x - b.x ) < epsilon && std::fabs( a.y - b.y ) < epsilon &&
           std::fabs( a.z - b.z ) < epsilon && std::fabs( a.w - b.w ) < epsilon;
}

template <class Lib> struct gmVectorMethods
{
    using Vector = typename Lib::Vector;

    // A vector of these leading components, the rest 0.
    static Vector Made( gmfloat x, gmfloat y, gmfloat z = 0.0f )
    {
        Vector v{};
        v.x = x;
        v.y = y;
        v.z = z;
        return v;
    }

    // Pushes make( `this` ).
    template <class Make> static int PushOfThis( gmThread* thread, Make make )
    {
        Vector v;
        if ( !Lib::ReadThis( thread, v ) )
        {
            return GM_EXCEPTION;
        }
        Lib::Push( thread, make( v ) );
        return GM_OK;
    }

    // Pushes function applied to each component of `this`.
    template <class Function> static int PushEachComponent( gmThread* thread, Function function )
    {
        return PushOfThis( thread, [&]( const Vector& v ) { return gmEachComponent( v, function ); } );
    }

    // "Rotate2d" of ints and floats: the direction opposite the angle that `this` gives.
    static int Rotate2d( gmThread* thread )
    {
        gmfloat angle = gmRotate2dAngle( *thread->GetThis() );
        Lib::Push( thread, Made( -std::cos( angle ), -std::sin( angle ) ) );
        return GM_OK;
    }

    // The one component of `this` that Component names.
    template <gmfloat Vector::*Component> static int Extract( gmThread* thread )
    {
        Vector v;
        if ( !Lib::ReadThis( thread, v ) )
        {
            return GM_EXCEPTION;
        }
        thread->PushFloat( v.*Component );
        return GM_OK;
    }

    static int ExtractXY( gmThread* thread )
    {
        return PushOfThis( thread, []( const Vector& v ) { return Made( v.x, v.y ); } );
    }

    static int ExtractXYZ( gmThread* thread )
    {
        return PushOfThis( thread, []( const Vector& v ) { return Made( v.x, v.y, v.z ); } );
    }

    static int Perp( gmThread* thread )
    {
        return PushOfThis( thread, []( const Vector& v ) { return Made( -v.y, v.x ); } );
    }

    static int Abs( gmThread* thread )
    {
        return PushEachComponent( thread, []( gmfloat c ) { return std::fabs( c ); } );
    }

    static int Exp( gmThread* thread )
    {
        return PushEachComponent( thread, []( gmfloat c ) { return std::exp( c ); } );
    }

    static int Sign( gmThread* thread ) { return PushEachComponent( thread, gmComponentSign ); }

    // The xy part of `this` turned by the "angle" argument.
    static int Rot( gmThread* thread )
    {
        Vector v;
        gmfloat angle;
        if ( !Lib::ReadThis( thread, v ) || !gmGetFloatParam( thread, 0, "angle", angle ) )
        {
            return GM_EXCEPTION;
        }
        gmTurnedXY turned = gmTurnXY( v.x, v.y, angle );
        Lib::Push( thread, Made( turned.x, turned.y ) );
        return GM_OK;
    }

    // `this` printed with format, cut at 255 bytes.
    static int PushText( gmThread* thread, const char* format )
    {
        Vector v;
        if ( !Lib::ReadThis( thread, v ) )
        {
            return GM_EXCEPTION;
        }
        char text[256];
        int length = gmPrintComponents( text, sizeof( text ), format, v );
        thread->PushNewString( text, length < int( sizeof( text ) ) ? length : int( sizeof( text ) ) - 1 );
        return GM_OK;
    }

    // 1 when every component lies less than the "epsilon" argument from the vector argument's.
    static int Equal( gmThread* thread )
    {
        Vector v, other;
        gmfloat epsilon;
        if ( !Lib::ReadThis( thread, v ) || !Lib::ReadParam( thread, 0, other ) ||
             !gmGetFloatParam( thread, 1, "epsilon", epsilon ) )
        {
            return GM_EXCEPTION;
        }
        thread->PushInt( gmComponentsNear( v, other, epsilon ) ? 1 : 0 );
        return GM_OK;
    }
};
