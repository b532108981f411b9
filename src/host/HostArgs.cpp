#include "host/HostArgs.h"

bool ReadVector3( gmThread* thread, int index, const char* name, math::v3& value )
{
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type != GM_VEC3 )
    {
        thread->LogException( "expecting param %d (%s) as vector3", index, name );
        return false;
    }
    value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2] };
    return true;
}

float FloatArgument( const gmThread* thread, int index )
{
    return thread->ParamFloat( index, 0.0f );
}

gmint IntArgument( const gmThread* thread, int index, gmint fallback )
{
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type == GM_FLOAT )
        return gmFloatToInt( argument.m_value.m_float );
    return thread->ParamInt( index, fallback );
}
