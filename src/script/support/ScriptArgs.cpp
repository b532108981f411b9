/*
 * Checks the arguments of a bound script function and hands them over as native values. Most
 * getters test the type first, assign value only once it matches, and otherwise log through fail,
 * whose false the caller can pass on as its own failure. index builds on range, while point and
 * colour build on vector, so those share its type test and message. optInteger, optFloat and flag
 * log nothing and always yield a usable result.
 */
#include "script/support/ScriptArgs.h"

#include "script/libs/gmVector4.h"
#include "script/text/WStringBinding.h"

bool ScriptArgs::integer( int index, const char* name, int& value ) const
{
    if ( m_thread->ParamType( index ) != GM_INT )
        return fail( "expecting param %d (%s) as int", index, name );
    value = m_thread->Param( index ).GetInt();
    return true;
}

// Both bounds are inclusive. A wrong type and an int out of bounds end in the same message, and
// value is then left as it was.
bool ScriptArgs::range( int index, const char* name, int low, int high, int& value ) const
{
    if ( m_thread->ParamType( index ) == GM_INT && m_thread->Param( index ).GetInt() >= low &&
         m_thread->Param( index ).GetInt() <= high )
    {
        value = m_thread->Param( index ).GetInt();
        return true;
    }
    LogCallError( m_thread, "expecting param %d (%s) as int from %d to %d", index, name, low, high );
    return false;
}

bool ScriptArgs::index( int index, const char* name, int count, int& value ) const
{
    // Tested before range, since a count of 0 would ask for an int from 0 to -1. With a count of
    // 5, range accepts 0 to 4.
    if ( count <= 0 )
        return badIndex( index, name, count );
    return range( index, name, 0, count - 1, value );
}

// The result is false in both branches, so a caller can return it directly.
bool ScriptArgs::badIndex( int index, const char* name, int count ) const
{
    if ( count <= 0 )
        return fail( "param %d (%s): nothing to index, the container is empty", index, name );
    LogCallError( m_thread, "expecting param %d (%s) as int from 0 to %d", index, name, count - 1 );
    return false;
}

bool ScriptArgs::number( int index, const char* name, float& value ) const
{
    const gmVariable& argument = m_thread->Param( index );
    // An int beyond 2^24 may be rounded by the conversion: 16777217 becomes 16777216.
    if ( argument.m_type == GM_FLOAT )
        value = argument.m_value.m_float;
    else if ( argument.m_type == GM_INT )
        value = float( argument.m_value.m_int );
    else
        return fail( "expecting param %d (%s) as float or int", index, name );
    return true;
}

bool ScriptArgs::string( int index, const char* name, const char*& value ) const
{
    // The null default marks an argument that is not a string, so an empty string still passes.
    // value receives the pointer itself; no text is copied here.
    const char* text = m_thread->ParamString( index, nullptr );
    if ( text == nullptr )
        return fail( "expecting param %d (%s) as string", index, name );
    value = text;
    return true;
}

bool ScriptArgs::vector3( int index, const char* name, math::v3& value ) const
{
    const gmVariable& argument = m_thread->Param( index );
    if ( argument.m_type != GM_VEC3 )
        return fail( "expecting param %d (%s) as vector3", index, name );
    value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2] };
    return true;
}

bool ScriptArgs::vector4( int index, const char* name, math::v4& value ) const
{
    // A vector3 is not this user type, so it fails here; vector takes both.
    const auto* vector4 = static_cast<const gmVector4*>( m_thread->Param( index ).GetUserSafe( GM_VECTOR4 ) );
    if ( vector4 == nullptr )
        return fail( "expecting param %d (%s) as vector4", index, name );
    value = { vector4->x, vector4->y, vector4->z, vector4->w };
    return true;
}

bool ScriptArgs::table( int index, const char* name, gmTableObject*& value ) const
{
    gmTableObject* table = m_thread->ParamTable( index );
    if ( table == nullptr )
        return fail( "expecting param %d (%s) as table", index, name );
    value = table;
    return true;
}

bool ScriptArgs::vector( int index, const char* name, math::v4& value ) const
{
    const gmVariable& argument = m_thread->Param( index );
    if ( argument.m_type == GM_VEC3 )
    {
        value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2], 0.0f };
        return true;
    }
    const auto* vector4 = static_cast<const gmVector4*>( argument.GetUserSafe( GM_VECTOR4 ) );
    if ( vector4 == nullptr )
        return fail( "expecting param %d (%s) as vector3 or vector4", index, name );
    value = { vector4->x, vector4->y, vector4->z, vector4->w };
    return true;
}

bool ScriptArgs::point( int index, const char* name, math::v2& value ) const
{
    // Read into a local first, so value stays untouched when the check fails.
    math::v4 full;
    if ( !vector( index, name, full ) )
        return false;
    value = { full.x, full.y };
    return true;
}

bool ScriptArgs::colour( int index, const char* name, math::v4& value ) const
{
    if ( !vector( index, name, value ) )
        return false;
    // vector has set w to 0 for a vector3, which would make the colour transparent. The type is
    // asked again because w alone cannot tell: vector3 (1, 0, 0) becomes (1, 0, 0, 1), but vector4
    // (1, 0, 0, 0) keeps its alpha of 0.
    if ( m_thread->ParamType( index ) == GM_VEC3 )
        value.w = 1.0f;
    return true;
}

bool ScriptArgs::text( int index, const char* name, std::wstring& value ) const
{
    if ( ScriptText( m_thread->Param( index ), value ) )
        return true;
    return fail( "Expecting param %d (%s) as GM_WString", index, name );
}

int ScriptArgs::optInteger( int index, int fallback ) const
{
    // given comes first, so the type and value are read only for an argument that was passed.
    return given( index ) && m_thread->ParamType( index ) == GM_INT ? m_thread->Param( index ).GetInt()
                                                                    : fallback;
}

float ScriptArgs::optFloat( int index, float fallback ) const
{
    return given( index ) && m_thread->ParamType( index ) == GM_FLOAT
               ? m_thread->Param( index ).m_value.m_float
               : fallback;
}

bool ScriptArgs::flag( int index ) const
{
    const gmVariable& argument = m_thread->Param( index );
    if ( !given( index ) || argument.m_type == GM_NULL )
        return false;
    if ( argument.m_type == GM_FLOAT )
        return argument.m_value.m_float != 0.0f;
    // Any type other than int that gets this far counts as true, even an empty string or table; an
    // int is true unless it is 0.
    return argument.m_type != GM_INT || argument.m_value.m_int != 0;
}

// format must take an int and then a string, in that order. Messages that need more numbers, as in
// range, call LogCallError directly.
bool ScriptArgs::fail( const char* format, int index, const char* name ) const
{
    LogCallError( m_thread, format, index, name );
    return false;
}
