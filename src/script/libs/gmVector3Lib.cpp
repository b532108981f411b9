// Index:
//   [SECTION] Readings
//   [SECTION] Constructor and Rotate2d
//   [SECTION] Components and lengths
//   [SECTION] Angles
//   [SECTION] Component-wise methods
//   [SECTION] Text, comparison and binding

#include "script/libs/gmVector3Lib.h"

#include <cmath>

#include "script/gmMachine.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmVector3.h"
#include "script/libs/gmVector4.h"
#include "script/libs/gmVectorMethods.h"

namespace
{
// [SECTION] Readings

gmVector3 This( gmThread* thread )
{
    return gmVector3::FromVariable( *thread->GetThis() );
}

void Push( gmThread* thread, const gmVector3& v )
{
    thread->PushVector( v.x, v.y, v.z );
}

// The overload pair lets PushOfThisAndVector push a float or a vector3, depending on what its
// callable returns.
void Push( gmThread* thread, gmfloat value )
{
    thread->PushFloat( value );
}

// Vector arguments must be vector3 values.
bool VectorParam( gmThread* thread, int index, gmVector3& value )
{
    // Numbers are not widened to vectors here. On false the exception is already logged and value
    // is untouched, so the caller just returns GM_EXCEPTION.
    const gmVariable& param = thread->Param( index );
    if ( param.m_type != GM_VEC3 )
    {
        thread->LogException( "expecting param %d as vector3", index );
        return false;
    }
    value = gmVector3::FromVariable( param );
    return true;
}

// The vector3 library's readings for the shared methods: `this` is always a vector3.
struct Vector3Lib
{
    using Vector = gmVector3;
    static bool ReadThis( gmThread* thread, gmVector3& v )
    {
        v = This( thread );
        return true;
    }
    static bool ReadParam( gmThread* thread, int index, gmVector3& v )
    {
        return VectorParam( thread, index, v );
    }
    // The `::` is required: a plain Push would find this member and call itself without end.
    static void Push( gmThread* thread, const gmVector3& v ) { ::Push( thread, v ); }
};
using Methods = gmVectorMethods<Vector3Lib>;

// Pushes make( this, the vector argument 0 ).
template <class Make> int PushOfThisAndVector( gmThread* thread, Make make )
{
    // The argument is checked before make runs. `this` goes first and the argument second, an
    // order that matters to callables that are not symmetric, such as those of det2d and reflect.
    gmVector3 v;
    if ( !VectorParam( thread, 0, v ) )
    {
        return GM_EXCEPTION;
    }
    Push( thread, make( This( thread ), v ) );
    return GM_OK;
}

// Also logged for unit2d, since both methods fail in PushUnit.
const char* const ZERO_LENGTH_MESSAGE = "vector of length zero passed to Vector.unit()";

// [SECTION] Constructor and Rotate2d

int gmfVector( gmThread* thread )
{
    int count = thread->GetNumParams();
    gmfloat a = gmConstructorComponent( thread->Param( 0 ) );
    // One argument fills the three components, so vector3( 2 ) gives ( 2, 2, 2 ). Any other count
    // reads params 0 to 2 one by one.
    if ( count == 1 )
    {
        thread->PushVector( a, a, a );
        return GM_OK;
    }
    thread->PushVector( a, gmConstructorComponent( thread->Param( 1 ) ),
                        gmConstructorComponent( thread->Param( 2 ) ) );
    return GM_OK;
}

// [SECTION] Components and lengths

int PushVector4( gmThread* thread, gmfloat w )
{
    // The vector4 type id is shared by the whole process, so it may not belong to this machine.
    // Testing it here turns that case into a script exception before gmVector4Alloc asserts on it.
    if ( !gmVector4IsBound( thread->GetMachine() ) )
    {
        thread->LogException( "vector4 is not bound" );
        return GM_EXCEPTION;
    }
    gmVector3 v = This( thread );
    thread->PushUser( gmVector4Alloc( thread, v.x, v.y, v.z, w ) );
    return GM_OK;
}

int gmfVector4( gmThread* thread )
{
    return PushVector4( thread, 0.0f );
}

int gmfVector4_1( gmThread* thread )
{
    return PushVector4( thread, 1.0f );
}

int gmfVectorLength( gmThread* thread )
{
    thread->PushFloat( std::sqrt( This( thread ).LengthSquared() ) );
    return GM_OK;
}

int gmfVectorLength2d( gmThread* thread )
{
    thread->PushFloat( std::sqrt( This( thread ).LengthSquared2d() ) );
    return GM_OK;
}

int gmfVectorLengthSquared( gmThread* thread )
{
    thread->PushFloat( This( thread ).LengthSquared() );
    return GM_OK;
}

int gmfVectorLengthSquared2d( gmThread* thread )
{
    thread->PushFloat( This( thread ).LengthSquared2d() );
    return GM_OK;
}

// `this` divided by the root of lengthSquared, which must not be 0.
int PushUnit( gmThread* thread, gmfloat lengthSquared )
{
    // The root is tested rather than the components, so a vector whose squares underflow to 0 in
    // single precision also counts as zero length.
    gmfloat length = std::sqrt( lengthSquared );
    if ( length == 0.0f )
    {
        thread->LogException( "%s", ZERO_LENGTH_MESSAGE );
        return GM_EXCEPTION;
    }
    // Scales z as well, whichever length was passed in: unit2d of ( 3, 4, 10 ) has length 5 and
    // gives ( 0.6, 0.8, 2 ).
    Push( thread, This( thread ) * ( 1.0f / length ) );
    return GM_OK;
}

int gmfVectorUnit( gmThread* thread )
{
    return PushUnit( thread, This( thread ).LengthSquared() );
}

int gmfVectorUnit2d( gmThread* thread )
{
    return PushUnit( thread, This( thread ).LengthSquared2d() );
}

// Like unit2d, but a zero 2D length raises no exception: nothing is pushed and GM_OK is returned,
// so the script gets null.
int gmfVectorUnit2dSafe( gmThread* thread )
{
    gmVector3 v = This( thread );
    gmfloat length = std::sqrt( v.LengthSquared2d() );
    if ( length != 0.0f )
    {
        Push( thread, v * ( 1.0f / length ) );
    }
    return GM_OK;
}

int gmfVectorUnit2dSafeZero( gmThread* thread )
{
    gmVector3 v = This( thread );
    gmfloat length = std::sqrt( v.LengthSquared2d() );
    // Uses a small threshold instead of an exact zero test. Below it z is dropped too, and a NaN
    // length fails the comparison and also gives the zero vector.
    Push( thread, length >= 1e-9f ? v * ( 1.0f / length ) : gmVector3{ 0.0f, 0.0f, 0.0f } );
    return GM_OK;
}

// [SECTION] Angles

// Signed angle from a to b in the xy plane: positive when b lies counter-clockwise from a.
gmfloat SignedAngle2d( gmVector3 a, gmVector3 b )
{
    // Both vectors are private copies, scaled below to unit length in the plane so that their dot
    // product is the cosine of the angle. z takes no part in the result.
    gmfloat lengthA = std::sqrt( a.LengthSquared2d() );
    gmfloat lengthB = std::sqrt( b.LengthSquared2d() );
    // A zero-length vector is left as it is, which avoids dividing by 0. Then d and s are both 0
    // and the result is -pi/2; PushAngle lets this happen just in ANGLE_PLAIN mode.
    if ( lengthA != 0.0f )
    {
        a = a * ( 1.0f / lengthA );
    }
    if ( lengthB != 0.0f )
    {
        b = b * ( 1.0f / lengthB );
    }
    gmfloat d = a.x * b.x + a.y * b.y;
    // Rounding can carry the dot product of two unit vectors slightly past 1 or -1, where acos
    // would return NaN.
    d = d < -1.0f ? -1.0f : ( d > 1.0f ? 1.0f : d );
    gmfloat theta = std::acos( d );
    // acos gives no direction, so the sign comes from the 2D cross product. From ( 1, 0 ) to ( 0,
    // 1 ) s is 1 and the angle pi/2; swapped, s is -1 and the angle -pi/2. Exactly opposite
    // vectors have s = 0 and give -pi.
    gmfloat s = a.x * b.y - a.y * b.x;
    return s > 0.0f ? theta : -theta;
}

// The mode takes effect in PushAngle when a vector has no length in the xy plane; otherwise the
// three variants give the same result.
enum AngleMode
{
    ANGLE_PLAIN,     // angle2d
    ANGLE_SAFE,      // null for a zero 2D length
    ANGLE_SAFE_ZERO, // 0.0 for a zero 2D length
};

// Shared body of the angle methods. Without an argument it measures `this` from the x axis, and
// with one it measures from `this` to the argument. A wrong argument count or type raises an
// exception in every mode, the safe ones included, because those checks come first.
int PushAngle( gmThread* thread, AngleMode mode )
{
    int count = thread->GetNumParams();
    if ( count > 1 )
    {
        thread->LogException( "expecting 0 or 1 vector param" );
        return GM_EXCEPTION;
    }
    gmVector3 a = This( thread );
    gmVector3 b{};
    if ( count == 1 && !VectorParam( thread, 0, b ) )
    {
        return GM_EXCEPTION;
    }
    // b counts only when it was passed; its zero default would otherwise make each call without an
    // argument degenerate.
    bool degenerate = a.LengthSquared2d() == 0.0f || ( count == 1 && b.LengthSquared2d() == 0.0f );
    if ( mode != ANGLE_PLAIN && degenerate )
    {
        // ANGLE_SAFE pushes nothing here, and the script sees null.
        if ( mode == ANGLE_SAFE_ZERO )
        {
            thread->PushFloat( 0.0f );
        }
        return GM_OK;
    }
    // Both forms give radians, counter-clockwise positive: ( 0, 2 ) without an argument gives
    // pi/2.
    thread->PushFloat( count == 0 ? std::atan2( a.y, a.x ) : SignedAngle2d( a, b ) );
    return GM_OK;
}

int gmfVectorAngle2d( gmThread* thread )
{
    return PushAngle( thread, ANGLE_PLAIN );
}

int gmfVectorAngle2dSafe( gmThread* thread )
{
    return PushAngle( thread, ANGLE_SAFE );
}

int gmfVectorAngle2dSafeZero( gmThread* thread )
{
    return PushAngle( thread, ANGLE_SAFE_ZERO );
}

// [SECTION] Component-wise methods

int gmfVectorDot( gmThread* thread )
{
    // The lambda returns a float, so the float overload of Push is picked.
    return PushOfThisAndVector( thread, []( gmVector3 a, gmVector3 v ) { return a.Dot( v ); } );
}

int gmfVectorDet2d( gmThread* thread )
{
    // The same cross product that gives SignedAngle2d its sign, but not normalised, so it grows
    // with both lengths: ( 2, 0 ) and ( 0, 3 ) give 6.
    return PushOfThisAndVector( thread, []( gmVector3 a, gmVector3 v ) { return a.x * v.y - a.y * v.x; } );
}

// Lower bound first; a NaN component takes the lower bound.
gmfloat ClampComponent( gmfloat c, gmfloat lo, gmfloat hi )
{
    // NaN needs its own test because it compares false with both bounds and would pass through.
    // Bounds are not sorted: with lo = 10 and hi = 0, an input of 5 gives 10 and an input of 20
    // gives 0.
    if ( c < lo || std::isnan( c ) )
    {
        return lo;
    }
    return c > hi ? hi : c;
}

int gmfVectorClamp( gmThread* thread )
{
    gmVector3 lo, hi;
    // Evaluation stops at the first bad bound, so a single exception is logged even when both are
    // wrong.
    if ( !VectorParam( thread, 0, lo ) || !VectorParam( thread, 1, hi ) )
    {
        return GM_EXCEPTION;
    }
    gmVector3 v = This( thread );
    thread->PushVector( ClampComponent( v.x, lo.x, hi.x ), ClampComponent( v.y, lo.y, hi.y ),
                        ClampComponent( v.z, lo.z, hi.z ) );
    return GM_OK;
}

// On a tie the argument's component wins.
gmfloat Smaller( gmfloat c, gmfloat other )
{
    // A NaN on either side makes the comparison false, so the argument's component is returned: a
    // NaN in `this` is replaced, while one in the argument comes through. Larger behaves the same
    // way.
    return c < other ? c : other;
}
gmfloat Larger( gmfloat c, gmfloat other )
{
    return c > other ? c : other;
}

gmVector3 ComponentwiseMin( gmVector3 a, gmVector3 b )
{
    return { Smaller( a.x, b.x ), Smaller( a.y, b.y ), Smaller( a.z, b.z ) };
}
gmVector3 ComponentwiseMax( gmVector3 a, gmVector3 b )
{
    return { Larger( a.x, b.x ), Larger( a.y, b.y ), Larger( a.z, b.z ) };
}

int gmfVectorMin( gmThread* thread )
{
    return PushOfThisAndVector( thread, ComponentwiseMin );
}

int gmfVectorMax( gmThread* thread )
{
    return PushOfThisAndVector( thread, ComponentwiseMax );
}

// v mirrored in the plane whose normal is n.
gmVector3 Reflected( gmVector3 v, gmVector3 n )
{
    // Dividing by n.Dot( n ) means that the normal need not have unit length. For v = ( 1, -1, 0 )
    // and n = ( 0, 2, 0 ), h is -2 / 4 = -0.5 and the result is v + n = ( 1, 1, 0 ). A zero normal
    // makes h 0 / 0, and the result is NaN throughout.
    gmfloat h = v.Dot( n ) / n.Dot( n );
    return v - n * ( 2.0f * h );
}

int gmfVectorReflect( gmThread* thread )
{
    return PushOfThisAndVector( thread, Reflected );
}

// Pushes `this` with one component replaced by the "value" argument.
int PushWithComponent( gmThread* thread, int component )
{
    // Left unset until gmGetFloatParam succeeds, so it must not be read on the failure path.
    gmfloat value;
    if ( !gmGetFloatParam( thread, 0, "value", value ) )
    {
        return GM_EXCEPTION;
    }
    gmVector3 v = This( thread );
    // Maps the index to a field of the local copy, which keeps `this` unchanged. There is no range
    // check: component must be 0, 1 or 2, as the three callers pass.
    gmfloat* components[3] = { &v.x, &v.y, &v.z };
    *components[component] = value;
    Push( thread, v );
    return GM_OK;
}

int gmfVectorSetX( gmThread* thread )
{
    return PushWithComponent( thread, 0 );
}

int gmfVectorSetY( gmThread* thread )
{
    return PushWithComponent( thread, 1 );
}

int gmfVectorSetZ( gmThread* thread )
{
    return PushWithComponent( thread, 2 );
}

// Components within 1e-6 of zero are returned unchanged, which avoids infinities and huge values:
// ( 2, 0, -4 ) gives ( 0.5, 0, -0.25 ).
int gmfVectorRcp( gmThread* thread )
{
    return Methods::PushEachComponent( thread,
                                       []( gmfloat c ) { return std::fabs( c ) > 1e-6f ? 1.0f / c : c; } );
}

// [SECTION] Text, comparison and binding

int gmfVectorString( gmThread* thread )
{
    // %g drops trailing zeros and keeps six significant digits, so 1.5 prints as 1.5, where the %f
    // of StringFloat prints 1.500000.
    return Methods::PushText( thread, "vector3( %g,%g,%g )" );
}

int gmfVectorStringFloat( gmThread* thread )
{
    return Methods::PushText( thread, "vector3( %f,%f,%f )" );
}

const gmFunctionEntry s_constructor[] = {
    { "vector3", gmfVector, nullptr },
};

// Kept apart from the vector3 methods because it is bound to numbers: `this` is the angle there,
// and s_vec_binding has no such entry.
const gmFunctionEntry s_rotate2d[] = {
    { "Rotate2d", Methods::Rotate2d, nullptr },
};

// "unit2d" appears twice, as it always has; the second entry sets the same function again.
const gmFunctionEntry s_vec_binding[] = {
    { "x", Methods::Extract<&gmVector3::x>, nullptr },
    { "y", Methods::Extract<&gmVector3::y>, nullptr },
    { "z", Methods::Extract<&gmVector3::z>, nullptr },
    { "xy", Methods::ExtractXY, nullptr },
    { "xyz", Methods::ExtractXYZ, nullptr },
    { "v4", gmfVector4, nullptr },
    { "v4_1", gmfVector4_1, nullptr },
    { "len", gmfVectorLength, nullptr },
    { "length", gmfVectorLength, nullptr },
    { "Length", gmfVectorLength, nullptr },
    { "len2d", gmfVectorLength2d, nullptr },
    { "lensqr", gmfVectorLengthSquared, nullptr },
    { "lengthSquared", gmfVectorLengthSquared, nullptr },
    { "LengthSquared", gmfVectorLengthSquared, nullptr },
    { "lensqr2d", gmfVectorLengthSquared2d, nullptr },
    { "unit", gmfVectorUnit, nullptr },
    { "Unit", gmfVectorUnit, nullptr },
    { "unit2d", gmfVectorUnit2d, nullptr },
    { "unit2d", gmfVectorUnit2d, nullptr },
    { "unit2d_safe", gmfVectorUnit2dSafe, nullptr },
    { "unit2d_safe_zero", gmfVectorUnit2dSafeZero, nullptr },
    { "angle2d", gmfVectorAngle2d, nullptr },
    { "angle", gmfVectorAngle2d, nullptr },
    { "Angle", gmfVectorAngle2d, nullptr },
    { "angle2d_safe", gmfVectorAngle2dSafe, nullptr },
    { "AngleSafe", gmfVectorAngle2dSafe, nullptr },
    { "angle2d_safe_zero", gmfVectorAngle2dSafeZero, nullptr },
    { "AngleSafeZero", gmfVectorAngle2dSafeZero, nullptr },
    { "perp2d", Methods::Perp, nullptr },
    { "perp", Methods::Perp, nullptr },
    { "dot", gmfVectorDot, nullptr },
    { "det2d", gmfVectorDet2d, nullptr },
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
    { "String", gmfVectorString, nullptr },
    { "StringFloat", gmfVectorStringFloat, nullptr },
    { "equal", Methods::Equal, nullptr },
    { "Equal", Methods::Equal, nullptr },
    { "rcp", gmfVectorRcp, nullptr },
    { "Rcp", gmfVectorRcp, nullptr },
};
// Counts entries, not distinct names, so the repeated "unit2d" is included. Adding or removing a
// method means changing this number too.
static_assert( sizeof( s_vec_binding ) / sizeof( s_vec_binding[0] ) == 49 );
} // namespace

void gmVectorLib( gmMachine* machine )
{
    machine->RegisterLibrary( s_constructor, 1 );
    // One table serves both number types, since gmRotate2dAngle sorts out the type of `this` at
    // run time.
    machine->RegisterTypeLibrary( GM_INT, s_rotate2d, 1 );
    machine->RegisterTypeLibrary( GM_FLOAT, s_rotate2d, 1 );
    machine->RegisterTypeLibrary( GM_VEC3, s_vec_binding,
                                  int( sizeof( s_vec_binding ) / sizeof( s_vec_binding[0] ) ) );
}
