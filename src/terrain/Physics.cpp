#include "terrain/Physics.h"

#include "script/support/ScriptCallError.h"
#include "terrain/ScriptVector2.h"

#include <cmath>
#include <iterator>
#include <optional>

namespace
{

using tidewell::ReadV2;

// [SECTION] Formulas

// The component of v along the unit vector u removed, times scale, when it is positive.
math::v2 WithoutPositiveComponent( math::v2 v, math::v2 u, float scale )
{
    const float along = math::dot( v, u );
    return along > 0.0f ? v - u * ( along * scale ) : v;
}

// The velocity that B's approach along the line A-B gives A; none when B does not approach A or
// A already moves away at least as fast, or when A and B meet.
std::optional<math::v2> PushedVelocity( math::v2 posA, math::v2 velA, math::v2 posB, math::v2 velB )
{
    const math::v2 n = posB - posA;
    const float len = math::length( n );
    if ( !( len > 1e-6f ) )
        return std::nullopt;
    const math::v2 unit = n * ( 1.0f / len ); // from A towards B
    const float f = math::dot( velB, unit );
    if ( !( f < 0.0f ) )
        return std::nullopt;
    const float g = math::dot( velA, unit );
    if ( f * g < 0.0f )
        return unit * f;
    if ( std::fabs( g ) >= std::fabs( f ) )
        return std::nullopt;
    return unit * ( f - g );
}

// [SECTION] Bindings

void PushV2( gmThread* thread, math::v2 v )
{
    thread->PushVector( v.x, v.y, 0.0f );
}

// Z.CentrifugalForceV2( mass, v, r ) or ( mass, v, dir, radius ); a zero radius gives (0, 0).
int gmfCentrifugalForceV2( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( !ExpectParamCount( thread, 3, 4 ) )
        return GM_EXCEPTION;
    const int count = thread->GetNumParams();
    float mass = 0.0f;
    math::v2 v;
    math::v2 dir;
    if ( !args.number( 0, "mass", mass ) || !ReadV2( args, 1, "v", v ) || !ReadV2( args, 2, "r", dir ) )
        return GM_EXCEPTION;
    float radius = 0.0f;
    if ( count == 4 )
    {
        if ( !args.number( 3, "radius", radius ) )
            return GM_EXCEPTION;
    }
    else
    {
        radius = math::length( dir );
        dir = radius > 0.0f ? dir * ( 1.0f / radius ) : dir;
    }
    const float force = radius != 0.0f ? mass * math::dot( v, v ) / radius : 0.0f;
    PushV2( thread, radius != 0.0f ? dir * force : math::v2{ 0.0f, 0.0f } );
    return GM_OK;
}

// Z.LimitLenV2( v, limit )
int gmfLimitLenV2( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v2 v;
    float limit = 0.0f;
    if ( !ReadV2( args, 0, "v", v ) || !args.number( 1, "limit_len", limit ) )
        return GM_EXCEPTION;
    const float squared = math::dot( v, v );
    PushV2( thread, squared <= limit * limit ? v : v * ( limit / std::sqrt( squared ) ) );
    return GM_OK;
}

// The optional scale of InvalidDirV2 and InvalidDirByUnitV2: a float third argument, else 1.
float OptionalScale( gmThread* thread )
{
    return thread->ParamType( 2 ) == GM_FLOAT ? thread->Param( 2 ).GetFloat() : 1.0f;
}

// Z.InvalidDirV2( v, dir[, scale] ) with normalise, which leaves v when dir is no longer than
// 1e-6; Z.InvalidDirByUnitV2( v, unitDir[, scale] ) without, taking dir as a unit vector.
int InvalidDirBinding( gmThread* thread, bool normalise )
{
    const ScriptArgs args( thread );
    math::v2 v;
    math::v2 dir;
    if ( !ReadV2( args, 0, "v", v ) || !ReadV2( args, 1, "dir", dir ) )
        return GM_EXCEPTION;
    const float len = normalise ? math::length( dir ) : 1.0f;
    PushV2( thread,
            len > 1e-6f ? WithoutPositiveComponent( v, dir * ( 1.0f / len ), OptionalScale( thread ) ) : v );
    return GM_OK;
}

int gmfInvalidDirV2( gmThread* thread )
{
    return InvalidDirBinding( thread, true );
}

int gmfInvalidDirByUnitV2( gmThread* thread )
{
    return InvalidDirBinding( thread, false );
}

// Z.CalcPushedVelocityV2[Zero]( posA, velA, posB, velB ); withZero pushes (0, 0, 0) for none.
int PushedVelocityBinding( gmThread* thread, bool withZero )
{
    const ScriptArgs args( thread );
    math::v2 posA;
    math::v2 velA;
    math::v2 posB;
    math::v2 velB;
    if ( !ReadV2( args, 0, "pos_a", posA ) || !ReadV2( args, 1, "vel_a", velA ) ||
         !ReadV2( args, 2, "pos_b", posB ) || !ReadV2( args, 3, "vel_b", velB ) )
        return GM_EXCEPTION;
    const std::optional<math::v2> pushed = PushedVelocity( posA, velA, posB, velB );
    if ( pushed || withZero )
        PushV2( thread, pushed.value_or( math::v2{ 0.0f, 0.0f } ) );
    return GM_OK;
}

int gmfCalcPushedVelocityV2( gmThread* thread )
{
    return PushedVelocityBinding( thread, false );
}

int gmfCalcPushedVelocityV2Zero( gmThread* thread )
{
    return PushedVelocityBinding( thread, true );
}

} // namespace

namespace physics
{

void Init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "CentrifugalForceV2", gmfCentrifugalForceV2, nullptr },
        { "LimitLenV2", gmfLimitLenV2, nullptr },
        { "InvalidDirV2", gmfInvalidDirV2, nullptr },
        { "InvalidDirByUnitV2", gmfInvalidDirByUnitV2, nullptr },
        { "CalcPushedVelocityV2", gmfCalcPushedVelocityV2, nullptr },
        { "CalcPushedVelocityV2Zero", gmfCalcPushedVelocityV2Zero, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace physics
