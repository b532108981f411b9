/*
 * Turns script arguments into C++ values for the curve functions. The integer and flag readers
 * take their special cases first and leave the rest to ReadCurveNumber, which also logs the
 * failure. A reader writes its output only on success, so a caller's preset value survives a
 * failed read. CurvePoint stands apart: it has no failure result and logs nothing.
 */
#include "host/curves/CurveArgs.h"

#include "script/gmThread.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptCallError.h"

#include <cmath>
#include <cstdint>

namespace nimbus_misc
{

bool ReadCurveNumber( gmThread* thread, int index, const char* name, float& value )
{
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type == GM_INT )
        value = float( argument.m_value.m_int );
    else if ( argument.m_type == GM_FLOAT )
        value = std::isnan( argument.m_value.m_float ) ? 0.0f : argument.m_value.m_float;
    else
    {
        LogCallError( thread, "expecting param %d (%s) as float or int", index, name );
        return false;
    }
    return true;
}

bool ReadCurveInteger( gmThread* thread, int index, const char* name, int& value )
{
    const gmVariable& argument = thread->Param( index );
    // Ints skip the float path, which would round large ones: 16777217 would come back as
    // 16777216.
    if ( argument.m_type == GM_INT )
    {
        value = argument.m_value.m_int;
        return true;
    }
    // The limits are tested before the cast, since converting a float outside the int range is
    // undefined. 3e9 gives 2147483520, and -2.7 gives -2.
    float number = 0.0f;
    if ( !ReadCurveNumber( thread, index, name, number ) )
        return false;
    // 2147483520 is the largest float below 2^31.
    value = number <= -2147483648.0f ? INT32_MIN : ( number >= 2147483520.0f ? 2147483520 : int( number ) );
    return true;
}

bool ReadCurveFlag( gmThread* thread, int index, const char* name, bool fallback, bool& value )
{
    // Null has to be caught first, because ReadCurveNumber would log it as an error.
    if ( thread->ParamType( index ) == GM_NULL )
    {
        value = fallback;
        return true;
    }
    float number = 0.0f;
    if ( !ReadCurveNumber( thread, index, name, number ) )
        return false;
    value = number != 0.0f;
    return true;
}

bool ReadCurveVector( gmThread* thread, int index, const char* name, math::v3& value )
{
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type == GM_VEC3 )
    {
        value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2] };
        return true;
    }
    const auto* vector4 = static_cast<const gmVector4*>( argument.GetUserSafe( GM_VECTOR4 ) );
    if ( vector4 == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as vector3 or vector4", index, name );
        return false;
    }
    value = { vector4->x, vector4->y, vector4->z };
    return true;
}

// Unlike ReadCurveVector, this does not accept a vector4: it falls through to the zero point at
// the end.
math::v3 CurvePoint( const gmVariable& value )
{
    if ( value.m_type == GM_INT )
    {
        const float v = float( value.m_value.m_int );
        return { v, v, v };
    }
    if ( value.m_type == GM_FLOAT )
        return { value.m_value.m_float, value.m_value.m_float, value.m_value.m_float };
    if ( value.m_type == GM_VEC3 )
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2] };
    return { 0.0f, 0.0f, 0.0f };
}

} // namespace nimbus_misc
