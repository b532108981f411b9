// Index:
//   [SECTION] Readings
//   [SECTION] Constructor and Rotate2d
//   [SECTION] Components and lengths
//   [SECTION] Component-wise methods
//   [SECTION] Text, comparison and binding
//
// Every method checks that `this` and its vector4 arguments are vector4 objects before it reads
// them, and raises an exception with a message otherwise.

#include "script/libs/gmVector4Lib.h"

#include <cmath>
#include <cstdio>

#include "script/gmMachine.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmVector3.h"
#include "script/libs/gmVector4.h"
#include "script/libs/gmVectorMethods.h"

namespace
{
// [SECTION] Readings

// Copies `this` when it is a vector4; otherwise logs and returns false.
bool ReadThis( gmThread* thread, gmVector4& v )
{
    const gmVector4* self = static_cast<const gmVector4*>( gmGetThisUser( thread, GM_VECTOR4, "vector4" ) );
    if ( self == nullptr )
    {
        return false;
    }
    v = *self;
    return true;
}

// Copies argument index when it is a vector4; otherwise logs and returns false.
bool ReadParam( gmThread* thread, int index, gmVector4& v )
{
    const gmVector4* param = static_cast<const gmVector4*>( thread->ParamUser( index, GM_VECTOR4 ) );
    if ( param == nullptr )
    {
        thread->LogException( "expecting param %d as vector4", index );
        return false;
    }
    v = *param;
    return true;
}

// `this` and the vector4 argument 0.
bool ReadThisAndParam( gmThread* thread, gmVector4& v, gmVector4& other )
{
    return ReadThis( thread, v ) && ReadParam( thread, 0, other );
}

int Push( gmThread* thread, const gmVector4& v )
{
    thread->PushUser( gmVector4Alloc( thread, v ) );
    return GM_OK;
}

int PushFloat( gmThread* thread, gmfloat value )
{
    thread->PushFloat( value );
    return GM_OK;
}

gmfloat LengthSquared( const gmVector4& v )
{
    return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w;
}

gmfloat Dot( const gmVector4& a, const gmVector4& b )
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The vector4 library's readings for the shared methods.
struct Vector4Lib
{
    using Vector = gmVector4;
    static bool ReadThis( gmThread* thread, gmVector4& v ) { return ::ReadThis( thread, v ); }
    static bool ReadParam( gmThread* thread, int index, gmVector4& v )
    {
        return ::ReadParam( thread, index, v );
    }
    static void Push( gmThread* thread, const gmVector4& v ) { ::Push( thread, v ); }
};
using Methods = gmVectorMethods<Vector4Lib>;

// Pushes function( component, the argument's x ) for each component of `this`.
template <class Function> int PushEachComponentWithParamX( gmThread* thread, Function function )
{
    gmVector4 v, other;
    if ( !ReadThisAndParam( thread, v, other ) )
    {
        return GM_EXCEPTION;
    }
    return Push( thread, gmEachComponent( v, [&]( gmfloat c ) { return function( c, other.x ); } ) );
}

// [SECTION] Constructor and Rotate2d

int gmfVector4( gmThread* thread )
{
    gmfloat a = gmConstructorComponent( thread->Param( 0 ) );
    if ( thread->GetNumParams() == 1 )
    {
        return Push( thread, { a, a, a, a } );
    }
    return Push( thread, { a, gmConstructorComponent( thread->Param( 1 ) ),
                           gmConstructorComponent( thread->Param( 2 ) ),
                           gmConstructorComponent( thread->Param( 3 ) ) } );
}

// [SECTION] Components and lengths

int gmfVectorExtractZW( gmThread* thread )
{
    gmVector4 v;
    return ReadThis( thread, v ) ? Push( thread, { v.z, v.w, 0.0f, 0.0f } ) : GM_EXCEPTION;
}

int gmfVectorExtractXYZW( gmThread* thread )
{
    gmVector4 v;
    return ReadThis( thread, v ) ? Push( thread, v ) : GM_EXCEPTION;
}

int gmfVector3( gmThread* thread )
{
    gmVector4 v;
    if ( !ReadThis( thread, v ) )
    {
        return GM_EXCEPTION;
    }
    thread->PushVector( v.x, v.y, v.z );
    return GM_OK;
}

int gmfVectorLength( gmThread* thread )
{
    gmVector4 v;
    return ReadThis( thread, v ) ? PushFloat( thread, std::sqrt( LengthSquared( v ) ) ) : GM_EXCEPTION;
}

int gmfVectorLengthSquared( gmThread* thread )
{
    gmVector4 v;
    return ReadThis( thread, v ) ? PushFloat( thread, LengthSquared( v ) ) : GM_EXCEPTION;
}

// One line naming the method as the script called it ("vector4.unit" or "vector4.Unit").
void PrintZeroLengthWarning( const gmThread* thread )
{
    const char* name = thread->GetFunctionObject()->GetNativeName();
    std::fflush( stdout );
    std::printf(
        " *** warning: %s: vector of length zero passed to Vector.unit() - build in Debug to get a stack\n",
        name != nullptr ? name : "vector4.unit" );
    std::fflush( stdout );
}

// A zero vector prints the warning and gives (0, 0, 0, 0) without an exception.
int gmfVectorUnit( gmThread* thread )
{
    gmVector4 v;
    if ( !ReadThis( thread, v ) )
    {
        return GM_EXCEPTION;
    }
    gmfloat length = std::sqrt( LengthSquared( v ) );
    if ( length == 0.0f )
    {
        PrintZeroLengthWarning( thread );
        return Push( thread, { 0.0f, 0.0f, 0.0f, 0.0f } );
    }
    gmfloat scale = 1.0f / length;
    return Push( thread, { v.x * scale, v.y * scale, v.z * scale, v.w * scale } );
}

// The inputs are not normalised: the dot product of the xy parts is clamped, and the angle is
// negated unless the argument lies counter-clockwise.
int gmfVectorAngle( gmThread* thread )
{
    gmVector4 a;
    if ( !ReadThis( thread, a ) )
    {
        return GM_EXCEPTION;
    }
    int count = thread->GetNumParams();
    if ( count > 1 )
    {
        thread->LogException( "expecting 0 or 1 vector param" );
        return GM_EXCEPTION;
    }
    if ( count == 0 )
    {
        return PushFloat( thread, std::atan2( a.y, a.x ) );
    }
    gmVector4 b;
    if ( !ReadParam( thread, 0, b ) )
    {
        return GM_EXCEPTION;
    }
    gmfloat d = a.x * b.x + a.y * b.y;
    d = d < -1.0f ? -1.0f : ( d > 1.0f ? 1.0f : d );
    gmfloat theta = std::acos( d );
    return PushFloat( thread, a.x * b.y - a.y * b.x > 0.0f ? theta : -theta );
}

// [SECTION] Component-wise methods

int gmfVectorDot( gmThread* thread )
{
    gmVector4 v, other;
    return ReadThisAndParam( thread, v, other ) ? PushFloat( thread, Dot( v, other ) ) : GM_EXCEPTION;
}

// (m, m, m, n) with m the larger and n the smaller of the argument's x and this x.
int gmfVectorClamp( gmThread* thread )
{
    gmVector4 v, other;
    if ( !ReadThisAndParam( thread, v, other ) )
    {
        return GM_EXCEPTION;
    }
    gmfloat m = other.x > v.x ? other.x : v.x;
    gmfloat n = other.x < v.x ? other.x : v.x;
    return Push( thread, { m, m, m, n } );
}

// Every component is compared with the argument's x; on a tie the component stays.
gmfloat Smaller( gmfloat c, gmfloat bound )
{
    return bound < c ? bound : c;
}
gmfloat Larger( gmfloat c, gmfloat bound )
{
    return bound > c ? bound : c;
}

int gmfVectorMin( gmThread* thread )
{
    return PushEachComponentWithParamX( thread, Smaller );
}

int gmfVectorMax( gmThread* thread )
{
    return PushEachComponentWithParamX( thread, Larger );
}

// v - 2 ((v . n) / (n . n)) n over all four components.
int gmfVectorReflect( gmThread* thread )
{
    gmVector4 v, n;
    if ( !ReadThisAndParam( thread, v, n ) )
    {
        return GM_EXCEPTION;
    }
    gmfloat h = 2.0f * ( Dot( v, n ) / Dot( n, n ) );
    return Push( thread, { v.x - h * n.x, v.y - h * n.y, v.z - h * n.z, v.w - h * n.w } );
}

// Pushes `this` with one component replaced by the number argument of that name.
int PushWithComponent( gmThread* thread, int component, const char* name )
{
    gmVector4 v;
    gmfloat value;
    if ( !ReadThis( thread, v ) || !gmGetFloatParam( thread, 0, name, value ) )
    {
        return GM_EXCEPTION;
    }
    gmfloat* components[4] = { &v.x, &v.y, &v.z, &v.w };
    *components[component] = value;
    return Push( thread, v );
}

int gmfVectorSetX( gmThread* thread )
{
    return PushWithComponent( thread, 0, "x" );
}

int gmfVectorSetY( gmThread* thread )
{
    return PushWithComponent( thread, 1, "y" );
}

int gmfVectorSetZ( gmThread* thread )
{
    return PushWithComponent( thread, 2, "z" );
}

int gmfVectorSetW( gmThread* thread )
{
    return PushWithComponent( thread, 3, "w" );
}

// [SECTION] Text, comparison and binding

int gmfVectorString( gmThread* thread )
{
    return Methods::PushText( thread, "vector4( %g,%g,%g,%g )" );
}

int gmfVectorStringFloat( gmThread* thread )
{
    return Methods::PushText( thread, "vector4( %f,%f,%f,%f )" );
}

const gmFunctionEntry s_vector4_binding[] = {
    { "vector4", gmfVector4, nullptr },
};

const gmFunctionEntry s_rotate2d[] = {
    { "Rotate2d", Methods::Rotate2d, nullptr },
};

const gmFunctionEntry s_vector4_lib[] = {
    { "x", Methods::Extract<&gmVector4::x>, nullptr },
    { "y", Methods::Extract<&gmVector4::y>, nullptr },
    { "z", Methods::Extract<&gmVector4::z>, nullptr },
    { "w", Methods::Extract<&gmVector4::w>, nullptr },
    { "xy", Methods::ExtractXY, nullptr },
    { "zw", gmfVectorExtractZW, nullptr },
    { "xyz", Methods::ExtractXYZ, nullptr },
    { "xyzw", gmfVectorExtractXYZW, nullptr },
    { "v3", gmfVector3, nullptr },
    { "length", gmfVectorLength, nullptr },
    { "Length", gmfVectorLength, nullptr },
    { "lengthSquared", gmfVectorLengthSquared, nullptr },
    { "LengthSquared", gmfVectorLengthSquared, nullptr },
    { "unit", gmfVectorUnit, nullptr },
    { "Unit", gmfVectorUnit, nullptr },
    { "angle", gmfVectorAngle, nullptr },
    { "Angle", gmfVectorAngle, nullptr },
    { "perp", Methods::Perp, nullptr },
    { "dot", gmfVectorDot, nullptr },
    { "abs", Methods::Abs, nullptr },
    { "rot", Methods::Rot, nullptr },
    { "clamp", gmfVectorClamp, nullptr },
    { "exp", Methods::Exp, nullptr },
    { "sign", Methods::Sign, nullptr },
    { "min", gmfVectorMin, nullptr },
    { "max", gmfVectorMax, nullptr },
    { "reflect", gmfVectorReflect, nullptr },
    { "set_x", gmfVectorSetX, nullptr },
    { "set_y", gmfVectorSetY, nullptr },
    { "set_z", gmfVectorSetZ, nullptr },
    { "set_w", gmfVectorSetW, nullptr },
    { "String", gmfVectorString, nullptr },
    { "StringFloat", gmfVectorStringFloat, nullptr },
    { "equal", Methods::Equal, nullptr },
    { "Equal", Methods::Equal, nullptr },
};
static_assert( sizeof( s_vector4_lib ) / sizeof( s_vector4_lib[0] ) == 35 );
} // namespace

void gmBindVector4Lib( gmMachine* machine )
{
    machine->RegisterLibrary( s_vector4_binding, 1 );
    gmVector4CreateType( machine );
    machine->RegisterTypeLibrary( GM_VECTOR4, s_vector4_lib,
                                  int( sizeof( s_vector4_lib ) / sizeof( s_vector4_lib[0] ) ) );
    machine->RegisterTypeLibrary( GM_INT, s_rotate2d, 1 );
    machine->RegisterTypeLibrary( GM_FLOAT, s_rotate2d, 1 );
}
