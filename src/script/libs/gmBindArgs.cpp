/*
 * Reads a native's arguments and `this` by testing the type before the value; a failed check
 * leaves the output variable unset, so callers must return before using it.
 */
#include "script/libs/gmBindArgs.h"

#include "script/gmMachine.h"

bool gmGetFloatParam( gmThread* thread, int index, const char* name, gmfloat& value )
{
    const gmVariable& param = thread->Param( index );
    if ( param.m_type == GM_FLOAT )
    {
        value = param.m_value.m_float;
        return true;
    }
    if ( param.m_type == GM_INT )
    {
        value = gmfloat( param.m_value.m_int );
        return true;
    }
    thread->LogException( "expecting param %d (%s) as float or int", index, name );
    return false;
}

bool gmGetIntParam( gmThread* thread, int index, gmint& value )
{
    const gmVariable& param = thread->Param( index );
    if ( param.m_type == GM_INT )
    {
        value = param.m_value.m_int;
        return true;
    }
    if ( param.m_type == GM_FLOAT )
    {
        // 2.9 gives 2. A plain cast would be undefined for NaN or values outside the int range.
        value = gmFloatToInt( param.m_value.m_float );
        return true;
    }
    thread->LogException( "expecting param %d as int", index );
    return false;
}

void* gmGetThisUser( gmThread* thread, int type, const char* typeName )
{
    void* user = thread->GetThis()->GetUserSafe( type );
    // Null covers both a `this` of another type and an object of the right type whose user pointer
    // is null.
    if ( user == nullptr )
    {
        thread->LogException( "%s method called on %s", typeName,
                              thread->GetMachine()->GetTypeName( thread->GetThis()->m_type ) );
    }
    return user;
}
