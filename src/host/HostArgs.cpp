/*
 * Reads script arguments as plain numbers without raising type errors.
 */
#include "host/HostArgs.h"

float FloatArgument( const gmThread* thread, int index )
{
    return thread->ParamFloat( index, 0.0f );
}

gmint IntArgument( const gmThread* thread, int index, gmint fallback )
{
    const gmVariable& argument = thread->Param( index );
    // Floats are converted here, 2.9 giving 2; other types are left to ParamInt and its fallback.
    if ( argument.m_type == GM_FLOAT )
        return gmFloatToInt( argument.m_value.m_float );
    return thread->ParamInt( index, fallback );
}
