// Index:
// [SECTION] Debugging aids
// [SECTION] Vectors and bits
// [SECTION] Angles and wrapping
// [SECTION] Interpolation and approach
// [SECTION] Registration

#include "host/HostUtilityFunctions.h"

#include "devtools/gmConsole.h"
#include "host/HostArgs.h"
#include "host/HostUtilityMaths.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/libs/gmVector4.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "script/support/ScriptCallError.h"
#include "script/support/ScriptValueSize.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace
{

constexpr int kTextFormChars = 256;  // one argument's text form, NUL included
constexpr int kJoinGrowthBytes = 64; // the joined text's buffer grows in these steps
constexpr int kHddFreeSpace = 999999;

// Written only by DumpOptions and handed out through GetDumpOptions.
DumpOptions_s s_dumpOptions = {};

cached_global_gm_keys::Key s_noAddrKey( "no_addr" );
cached_global_gm_keys::Key s_noStatsKey( "no_stats" );
cached_global_gm_keys::Key s_noFuncsKey( "no_funcs" );

void PushVector3( gmThread* thread, math::v3 v )
{
    thread->PushVector( v.x, v.y, v.z );
}

// [SECTION] Debugging aids

int gmfNothing( gmThread* )
{
    return GM_OK;
}

// Ends the calling thread without a message.
int gmfDebugger( gmThread* )
{
    return GM_EXCEPTION;
}

int gmfDumpOptions( gmThread* thread )
{
    // Cleared before the argument is looked at, so options do not add up over calls, and a call
    // without a table resets all of them to false.
    s_dumpOptions = {};
    const gmTableObject* options = thread->ParamTable( 0 );
    if ( options == nullptr )
        return GM_OK;
    gmMachine* machine = thread->GetMachine();
    const auto read = [&]( cached_global_gm_keys::Key& key, bool& option )
    {
        const gmVariable value = options->Get( key.getVariable( machine ) );
        // A null value keeps the option false. Otherwise the first raw word is tested without
        // regard to the type; 0 and 0.0 both have a zero word and read as false.
        if ( !value.IsNull() )
            option = value.m_value.m_words[0] != 0;
    };
    read( s_noAddrKey, s_dumpOptions.noAddr );
    read( s_noStatsKey, s_dumpOptions.noStats );
    read( s_noFuncsKey, s_dumpOptions.noFuncs );
    return GM_OK;
}

int gmfCalcGmVariableSize( gmThread* thread )
{
    // An option that is missing or not a number takes its default: -1 for argument 1, true for
    // argument 2 and false for argument 3.
    const ScriptValueSizeOptions_s options = { IntArgument( thread, 1, -1 ), IntArgument( thread, 2, 1 ) != 0,
                                               IntArgument( thread, 3, 0 ) != 0 };
    thread->PushInt( CalcScriptValueSize( thread->Param( 0 ), options ) );
    return GM_OK;
}

// Every argument's text form, joined in order, in a buffer of the machine's size-class allocator.
int gmfAsString( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    gmMemFixedSet& allocator = machine->GetFixedSet();
    // The buffer stays null until there is text to store, and the capacity of 0 makes the first
    // text allocate it.
    char* joined = nullptr;
    int length = 0;
    int capacity = 0;
    for ( int i = 0; i < thread->GetNumParams(); ++i )
    {
        // With the NUL counted in, at most 255 characters of each argument can enter the result.
        char text[kTextFormChars];
        thread->Param( i ).AsString( machine, text, kTextFormChars );
        const int textLength = int( std::strlen( text ) );
        if ( textLength == 0 ) // nothing to join, and no buffer may be allocated yet
            continue;
        if ( length + textLength > capacity )
        {
            // Rounds the needed size up to a multiple of 64: 100 characters take a buffer of 128,
            // and 30 more need 130 and move to one of 192.
            const int grown =
                ( length + textLength + kJoinGrowthBytes - 1 ) / kJoinGrowthBytes * kJoinGrowthBytes;
            char* larger = static_cast<char*>( allocator.Alloc( grown ) );
            if ( joined != nullptr )
            {
                // Only the first length bytes hold text. The old buffer can be freed only after
                // they have been copied.
                std::memcpy( larger, joined, size_t( length ) );
                allocator.Free( joined );
            }
            joined = larger;
            capacity = grown;
        }
        std::memcpy( joined + length, text, size_t( textLength ) );
        length += textLength;
    }
    // No NUL is written behind the joined text, so its length has to be passed along. With no text
    // at all, an empty literal stands in for the null buffer.
    gmStringObject* result = machine->AllocStringObject( joined != nullptr ? joined : "", length );
    // The buffer is returned only now, since AllocStringObject reads from it.
    if ( joined != nullptr )
        allocator.Free( joined );
    thread->PushString( result );
    return GM_OK;
}

// Compares text and not values, so the number 10 sorts before 9. A script should look only at the
// sign of the result, as strcmp does not fix its size.
int gmfCompareAsString( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    char a[kTextFormChars];
    char b[kTextFormChars];
    thread->Param( 0 ).AsString( machine, a, kTextFormChars );
    thread->Param( 1 ).AsString( machine, b, kTextFormChars );
    thread->PushInt( std::strcmp( a, b ) );
    return GM_OK;
}

// A constant answer; no disk is queried.
int gmfHDDFreeSpace( gmThread* thread )
{
    thread->PushInt( kHddFreeSpace );
    return GM_OK;
}

// [SECTION] Vectors and bits

int gmfSafeV2Length( gmThread* thread )
{
    math::v3 v;
    // ReadVector3 has already logged the type error, so only the exception is left to report. The
    // other checked readings in this file follow the same pattern.
    if ( !ReadVector3( thread, 0, "v", v ) )
        return GM_EXCEPTION;
    thread->PushFloat( host_maths::SafeV2Length( v ) );
    return GM_OK;
}

// The unit vector of argument 0, or the zero vector (zeroOtherwise) or no result.
int PushUnit( gmThread* thread, std::optional<math::v3> ( *unit )( math::v3 ), bool zeroOtherwise )
{
    math::v3 v;
    if ( !ReadVector3( thread, 0, "v", v ) )
        return GM_EXCEPTION;
    // An empty optional means that no unit vector exists for this input. The two Zero functions
    // turn that into a zero vector, while the other two push nothing, so their scripts must be
    // ready for null.
    if ( const std::optional<math::v3> result = unit( v ) )
        PushVector3( thread, *result );
    else if ( zeroOtherwise )
        thread->PushVector( 0.0f, 0.0f, 0.0f );
    return GM_OK;
}

int gmfSafeV2Unit( gmThread* thread )
{
    return PushUnit( thread, host_maths::SafeV2Unit, false );
}

int gmfSafeV2UnitZero( gmThread* thread )
{
    return PushUnit( thread, host_maths::SafeV2Unit, true );
}

int gmfSafeV3Unit( gmThread* thread )
{
    return PushUnit( thread, host_maths::SafeV3Unit, false );
}

int gmfSafeV3UnitZero( gmThread* thread )
{
    return PushUnit( thread, host_maths::SafeV3Unit, true );
}

// A non-number raises no error here: it reads as 0 and is passed on as such. IsPowerOf2 reads its
// argument in the same way.
int gmfLog2( gmThread* thread )
{
    thread->PushInt( host_maths::Log2( IntArgument( thread, 0 ) ) );
    return GM_OK;
}

int gmfIsPowerOf2( gmThread* thread )
{
    thread->PushInt( host_maths::IsPowerOf2( IntArgument( thread, 0 ) ) ? 1 : 0 );
    return GM_OK;
}

// [SECTION] Angles and wrapping

int gmfAngleDiff( gmThread* thread )
{
    // The names serve only the error message; their order must match the argument order.
    static const char* const s_names[2] = { "first", "second" };
    float p[2];
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    thread->PushFloat( host_maths::AngleDiff( p[0], p[1] ) );
    return GM_OK;
}

int gmfAngleDiffAbs( gmThread* thread )
{
    static const char* const s_names[2] = { "first", "second" };
    float p[2];
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    // Only the size of the difference is kept; scripts that need the direction call AngleDiff.
    thread->PushFloat( std::fabs( host_maths::AngleDiff( p[0], p[1] ) ) );
    return GM_OK;
}

int gmfAngleLerp( gmThread* thread )
{
    static const char* const s_names[3] = { "first", "second", "time" };
    float p[3];
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    // Time 0 gives the first angle and 0.5 adds half the difference. Time is not clamped and the
    // sum is not wrapped, so the result can lie outside the range the inputs were in.
    thread->PushFloat( p[0] + p[2] * host_maths::AngleDiff( p[0], p[1] ) );
    return GM_OK;
}

int gmfAngleTendsTo( gmThread* thread )
{
    // The direction counts only when it is a float.
    const float direction = thread->ParamType( 3 ) == GM_FLOAT ? thread->Param( 3 ).m_value.m_float : 0.0f;
    // The first three arguments may be ints, which are converted, and other types read as 0. The
    // direction is stricter: an int 1 reads as 0.0f, so scripts have to write 1.0.
    thread->PushFloat( host_maths::AngleTendsTo( FloatArgument( thread, 0 ), FloatArgument( thread, 1 ),
                                                 FloatArgument( thread, 2 ), direction ) );
    return GM_OK;
}

int gmfAngleTendsToWithLimits( gmThread* thread )
{
    // All four arguments are read without type errors, so one that is missing or not a number
    // counts as 0.
    thread->PushFloat(
        host_maths::AngleTendsToWithLimits( FloatArgument( thread, 0 ), FloatArgument( thread, 1 ),
                                            FloatArgument( thread, 2 ), FloatArgument( thread, 3 ) ) );
    return GM_OK;
}

int gmfVectorFromAngle( gmThread* thread )
{
    float angle;
    if ( !ScriptArgs( thread ).number( 0, "angle", angle ) )
        return GM_EXCEPTION;
    // The angle is in radians, measured from the x axis: 0 gives (1, 0, 0) and pi / 2 gives about
    // (0, 1, 0).
    thread->PushVector( std::cos( angle ), std::sin( angle ), 0.0f );
    return GM_OK;
}

int gmfVectorFromAngleUp( gmThread* thread )
{
    float angle;
    if ( !ScriptArgs( thread ).number( 0, "angle", angle ) )
        return GM_EXCEPTION;
    // Angle 0 gives (0, -1, 0) and pi / 2 gives about (1, 0, 0), which is VectorFromAngle's answer
    // for an angle smaller by pi / 2.
    thread->PushVector( std::sin( angle ), -std::cos( angle ), 0.0f );
    return GM_OK;
}

int gmfSign( gmThread* thread )
{
    float value;
    if ( !ScriptArgs( thread ).number( 0, "value", value ) )
        return GM_EXCEPTION;
    // There is no answer of 0: zero counts as positive and gives 1, and NaN fails the comparison
    // and gives -1.
    thread->PushInt( value >= 0.0f ? 1 : -1 );
    return GM_OK;
}

int gmfWrap( gmThread* thread )
{
    static const char* const s_names[3] = { "value", "start", "period" };
    float p[3];
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    thread->PushFloat( host_maths::Wrap( p[0], p[1], p[2] ) );
    return GM_OK;
}

int gmfWrapTWICEPI( gmThread* thread )
{
    float value;
    if ( !ScriptArgs( thread ).number( 0, "value", value ) )
        return GM_EXCEPTION;
    thread->PushFloat( host_maths::WrapTwicePi( value ) );
    return GM_OK;
}

int gmfWrapTestCrossThruTarget( gmThread* thread )
{
    static const char* const s_names[4] = { "pos_0", "pos_max", "pos_target", "vel" };
    float p[4];
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    thread->PushInt( host_maths::WrapTestCrossThruTarget( p[0], p[1], p[2], p[3] ) ? 1 : 0 );
    return GM_OK;
}

int gmfWrapCalcVelocityFromPositions( gmThread* thread )
{
    // Here pos_max is the third argument, while WrapTestCrossThruTarget takes it as the second, so
    // calls to the two are easy to mix up.
    static const char* const s_names[4] = { "pos_0", "pos_1", "pos_max", "vel_sign" };
    float p[4];
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    thread->PushFloat( host_maths::WrapCalcVelocityFromPositions( p[0], p[1], p[2], p[3] ) );
    return GM_OK;
}

// [SECTION] Interpolation and approach

// a + t (b - a) by the type of argument 0, with b argument 1: a float for a number, a vector3
// or a new vector4 alike; no result for any other type.
int PushLerp( gmThread* thread, float t )
{
    const gmVariable& a = thread->Param( 0 );
    // Covers ints and floats, and the result is a float either way: from 10 to 20 with t 0.25
    // gives 12.5.
    if ( a.IsNumber() )
    {
        float b;
        if ( !ScriptArgs( thread ).number( 1, "b", b ) )
            return GM_EXCEPTION;
        const float from = thread->ParamFloat( 0 );
        thread->PushFloat( from + t * ( b - from ) );
    }
    else if ( a.m_type == GM_VEC3 )
    {
        math::v3 b;
        if ( !ReadVector3( thread, 1, "b", b ) )
            return GM_EXCEPTION;
        const math::v3 from = { a.m_value.m_vec3[0], a.m_value.m_vec3[1], a.m_value.m_vec3[2] };
        PushVector3( thread, from + ( b - from ) * t );
    }
    else if ( const gmVector4* from = static_cast<const gmVector4*>( a.GetUserSafe( GM_VECTOR4 ) ) )
    {
        // Both ends must be of one kind: a vector4 does not blend with a vector3 or a number.
        const gmVector4* b = static_cast<const gmVector4*>( thread->ParamUser( 1, GM_VECTOR4 ) );
        if ( b == nullptr )
        {
            LogCallError( thread, "expecting param %d (%s) as vector4", 1, "b" );
            return GM_EXCEPTION;
        }
        // The result goes into a newly allocated object, so neither argument is changed.
        thread->PushUser( gmVector4Alloc( thread, from->x + ( b->x - from->x ) * t,
                                          from->y + ( b->y - from->y ) * t, from->z + ( b->z - from->z ) * t,
                                          from->w + ( b->w - from->w ) * t ) );
    }
    return GM_OK;
}

int gmfLerp( gmThread* thread )
{
    // The factor is not clamped: from 0 to 10 with 1.5 gives 15. A factor that is not a number
    // reads as 0 and gives argument 0 back, as a float if it was a number.
    return PushLerp( thread, FloatArgument( thread, 2 ) );
}

int gmfLerpRangeClamp( gmThread* thread )
{
    SCRIPT_ARGS;
    float x;
    float low;
    float high;
    // Arguments 0 and 1 are the two ends and are left to PushLerp. The range is checked first, and
    // the || stops at the first bad argument, so a single error is logged.
    if ( !args.number( 2, "x", x ) || !args.number( 3, "x_min", low ) || !args.number( 4, "x_max", high ) )
        return GM_EXCEPTION;
    return PushLerp( thread, host_maths::RangeFactor( x, low, high ) );
}

int gmfTendsTo( gmThread* thread )
{
    // The type of the current value alone picks the branch: vector3, float, or int for everything
    // else. With an int current value a target of 0.9 is truncated to 0, so scripts that want
    // fractions must start from a float.
    const gmVariable& current = thread->Param( 0 );
    if ( current.m_type == GM_VEC3 )
    {
        math::v3 target;
        if ( !ReadVector3( thread, 1, "target", target ) )
            return GM_EXCEPTION;
        const math::v3 from = { current.m_value.m_vec3[0], current.m_value.m_vec3[1],
                                current.m_value.m_vec3[2] };
        // Vectors take a single step size; a fourth argument is not looked at.
        PushVector3( thread, host_maths::TendsTo( from, target, FloatArgument( thread, 2 ) ) );
    }
    else if ( current.m_type == GM_FLOAT )
    {
        const float stepUp = FloatArgument( thread, 2 );
        // With fewer than four arguments the step down equals the step up. The count decides and
        // not the type, so a null passed as the fourth argument counts as given and reads as 0.
        const float stepDown = thread->GetNumParams() < 4 ? stepUp : FloatArgument( thread, 3 );
        thread->PushFloat(
            host_maths::TendsTo( current.m_value.m_float, FloatArgument( thread, 1 ), stepUp, stepDown ) );
    }
    else
    {
        const int stepUp = IntArgument( thread, 2 );
        // Steps are truncated as well: 0.5 becomes 0 in this branch.
        const int stepDown = thread->GetNumParams() < 4 ? stepUp : IntArgument( thread, 3 );
        thread->PushInt(
            host_maths::TendsTo( IntArgument( thread, 0 ), IntArgument( thread, 1 ), stepUp, stepDown ) );
    }
    return GM_OK;
}

int gmfSmoothStep( gmThread* thread )
{
    // Arguments are read without type errors, so a missing one counts as 0 instead of ending the
    // script's thread.
    thread->PushFloat( host_maths::SmoothStep( FloatArgument( thread, 0 ), FloatArgument( thread, 1 ),
                                               FloatArgument( thread, 2 ) ) );
    return GM_OK;
}

} // namespace

// Returns the live record and not a copy, so a reference that is kept shows the effect of later
// DumpOptions calls.
const DumpOptions_s& GetDumpOptions()
{
    return s_dumpOptions;
}

// [SECTION] Registration

void RegisterHostUtilityFunctions( gmMachine* machine )
{
    // Names bound to gmfNothing can still be called from scripts and give null. DumpThreads goes
    // straight to the console's function.
    static const gmFunctionEntry s_functions[] = {
        { "AttachFlip", gmfNothing, nullptr },
        { "DetachFlip", gmfNothing, nullptr },
        { "ConsoleText", gmfNothing, nullptr },
        { "TimerCheckPoint", gmfNothing, nullptr },
        { "Debugger", gmfDebugger, nullptr },
        { "DEBUGUseMostOfHeap", gmfNothing, nullptr },
        { "DumpGlobals", gmfNothing, nullptr },
        { "DumpVar", gmfNothing, nullptr },
        { "DumpThreads", gmfCoutThreads, nullptr },
        { "DumpCallstack", gmfNothing, nullptr },
        { "DumpCurrentThread", gmfNothing, nullptr },
        { "DumpOptions", gmfDumpOptions, nullptr },
        { "CalcGmVariableSize", gmfCalcGmVariableSize, nullptr },
        { "SetDebugCommentLevel", gmfNothing, nullptr },
        { "AsString", gmfAsString, nullptr },
        { "CompareAsString", gmfCompareAsString, nullptr },
        { "HDDFreeSpace", gmfHDDFreeSpace, nullptr },
        { "SafeV2Length", gmfSafeV2Length, nullptr },
        { "SafeV2Unit", gmfSafeV2Unit, nullptr },
        { "SafeV2UnitZero", gmfSafeV2UnitZero, nullptr },
        { "SafeV3Unit", gmfSafeV3Unit, nullptr },
        { "SafeV3UnitZero", gmfSafeV3UnitZero, nullptr },
        { "Log2", gmfLog2, nullptr },
        { "IsPowerOf2", gmfIsPowerOf2, nullptr },
        { "AngleDiff", gmfAngleDiff, nullptr },
        { "AngleDiffAbs", gmfAngleDiffAbs, nullptr },
        { "AngleLerp", gmfAngleLerp, nullptr },
        { "AngleTendsTo", gmfAngleTendsTo, nullptr },
        { "AngleTendsToWithLimits", gmfAngleTendsToWithLimits, nullptr },
        { "VectorFromAngle", gmfVectorFromAngle, nullptr },
        { "VectorFromAngleUp", gmfVectorFromAngleUp, nullptr },
        { "Sign", gmfSign, nullptr },
        { "Lerp", gmfLerp, nullptr },
        { "LerpRangeClamp", gmfLerpRangeClamp, nullptr },
        { "TendsTo", gmfTendsTo, nullptr },
        { "SmoothStep", gmfSmoothStep, nullptr },
        { "Wrap", gmfWrap, nullptr },
        { "WrapTWICEPI", gmfWrapTWICEPI, nullptr },
        { "WrapTestCrossThruTarget", gmfWrapTestCrossThruTarget, nullptr },
        { "WrapCalcVelocityFromPositions", gmfWrapCalcVelocityFromPositions, nullptr },
    };
    // Adding or removing an entry fails the build until this count is changed too, so the table
    // cannot change unnoticed.
    static_assert( sizeof( s_functions ) / sizeof( s_functions[0] ) == 40 );
    for ( const gmFunctionEntry& entry : s_functions )
        machine->RegisterLibrary( &entry, 1, "Z", false );
}
