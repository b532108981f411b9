/*
 * Reads script call arguments and table entries into C++ values, reporting a wrong type or range
 * through LogCallError. Ranged and Integer read a required argument, while OptNumber falls back
 * silently. TableArgs looks keys up through get and takes null as not given, so a caller puts its
 * default in the output before the call. Ranged and TableArgs::integer share InRange and so accept
 * the same values.
 */
#include "effects/particles/ParticleScriptArgs.h"

#include "script/gmTableObject.h"
#include "script/libs/gmVector4.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace windmere::particles::script_args
{

namespace
{

// value as an int from low to high: an int, or a float truncated toward zero.
bool InRange( const gmVariable& value, int low, int high, int& result )
{
    if ( value.IsInt() && value.GetInt() >= low && value.GetInt() <= high )
    {
        result = value.GetInt();
        return true;
    }
    // Truncation comes before the range test, so -0.9 becomes 0 and passes a low of 0. Comparing
    // as double keeps NaN, infinities and values too big for an int away from the cast.
    const double truncated = value.IsFloat() ? std::trunc( double( value.GetFloat() ) ) : 0.0;
    if ( value.IsFloat() && truncated >= double( low ) && truncated <= double( high ) )
    {
        result = int( truncated );
        return true;
    }
    return false;
}

bool Vector4Of( const gmVariable& value, math::v4& result )
{
    if ( value.m_type == GM_VEC3 )
    {
        // A vector3 has no w, so w becomes 0.
        result = { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2], 0.0f };
        return true;
    }
    const auto* vector4 = static_cast<const gmVector4*>( value.GetUserSafe( GM_VECTOR4 ) );
    if ( vector4 == nullptr )
        return false;
    result = { vector4->x, vector4->y, vector4->z, vector4->w };
    return true;
}

} // namespace

bool Ranged( gmThread* thread, int index, const char* name, int low, int high, int& value )
{
    if ( InRange( thread->Param( index ), low, high, value ) )
        return true;
    LogCallError( thread, "expecting param %d (%s) as int from %d to %d", index, name, low, high );
    return false;
}

bool Integer( gmThread* thread, int index, const char* name, int& value )
{
    const gmVariable& argument = thread->Param( index );
    // A float is clamped as a double because INT_MAX has no exact float: 3e9 gives INT_MAX and
    // -3.7 gives -3. NaN, which clamping would not remove, takes the error branch.
    if ( argument.IsInt() )
        value = argument.GetInt();
    else if ( argument.IsFloat() && !std::isnan( argument.GetFloat() ) )
        value = int( std::clamp( double( argument.GetFloat() ), double( INT_MIN ), double( INT_MAX ) ) );
    else
    {
        LogCallError( thread, "expecting param %d (%s) as int", index, name );
        return false;
    }
    return true;
}

float OptNumber( gmThread* thread, int index, float fallback )
{
    const gmVariable& value = thread->Param( index );
    if ( value.IsInt() )
        return float( value.GetInt() );
    return value.IsFloat() ? value.GetFloat() : fallback;
}

gmVariable TableArgs::get( const char* key ) const
{
    return m_table.Get( m_thread->GetMachine(), key );
}

// The result is always false, so a reader can log and leave in one return statement.
bool TableArgs::fail( const char* what, const char* key ) const
{
    LogCallError( m_thread, "expecting param %d (%s) as %s", m_index, key, what );
    return false;
}

bool TableArgs::has( const char* key ) const
{
    return !get( key ).IsNull();
}

bool TableArgs::number( const char* key, float& value ) const
{
    const gmVariable entry = get( key );
    if ( entry.IsNull() )
        return true;
    if ( !entry.IsNumber() )
        return fail( "float or int", key );
    value = entry.IsInt() ? float( entry.GetInt() ) : entry.GetFloat();
    return true;
}

bool TableArgs::integer( const char* key, int low, int high, int& value ) const
{
    const gmVariable entry = get( key );
    // Null is tested first, so a missing key succeeds without a range check; InRange writes value
    // only on success.
    if ( entry.IsNull() || InRange( entry, low, high, value ) )
        return true;
    LogCallError( m_thread, "expecting param %d (%s) as int from %d to %d", m_index, key, low, high );
    return false;
}

bool TableArgs::flag( const char* key, bool& value ) const
{
    const gmVariable entry = get( key );
    if ( entry.IsNull() )
        return true;
    // Types other than int and float, such as a string or a table, count as true whatever they
    // hold, so this reader never fails.
    value = entry.IsInt() ? entry.GetInt() != 0 : entry.IsFloat() ? entry.GetFloat() != 0.0f : true;
    return true;
}

bool TableArgs::vector4( const char* key, math::v4& value ) const
{
    const gmVariable entry = get( key );
    if ( entry.IsNull() )
        return true;
    // Unlike point, this takes no vector3.
    const auto* vector4 = static_cast<const gmVector4*>( entry.GetUserSafe( GM_VECTOR4 ) );
    if ( vector4 == nullptr )
        return fail( "vector4", key );
    value = { vector4->x, vector4->y, vector4->z, vector4->w };
    return true;
}

bool TableArgs::point( const char* key, math::v2& value ) const
{
    const gmVariable entry = get( key );
    math::v4 full;
    if ( entry.IsNull() )
        return true;
    if ( !Vector4Of( entry, full ) )
        return fail( "vector3 or vector4", key );
    // Written only once the conversion has succeeded, so a wrong type leaves value as it was.
    value = { full.x, full.y };
    return true;
}

} // namespace windmere::particles::script_args
