#pragma once
// Argument readings of the host's script functions. A checked reading that fails logs its
// message after the name of the function called (LogCallError) and returns false, and the
// function then answers GM_EXCEPTION; the unchecked ones never read a value as a type it is not.

#include "core/maths/Vector.h"
#include "script/gmThread.h"
#include "script/support/ScriptArgs.h"

// Arguments 0 .. Count - 1 as numbers (int or float), checked in order and named by names.
template <int Count>
bool ReadNumbers( gmThread* thread, const char* const ( &names )[Count], float ( &values )[Count] )
{
    const ScriptArgs args( thread );
    for ( int i = 0; i < Count; ++i )
    {
        if ( !args.number( i, names[i], values[i] ) )
            return false;
    }
    return true;
}

// Argument index as a vector3; any other type logs "expecting param %d (%s) as vector3".
inline bool ReadVector3( gmThread* thread, int index, const char* name, math::v3& value )
{
    return ScriptArgs( thread ).vector3( index, name, value );
}

// Argument index as a float without a type error: an int is converted, any other type reads 0.
float FloatArgument( const gmThread* thread, int index );
// Argument index as an int without a type error: a float is converted as the machine converts
// (truncated; NaN and values outside the int range give the int minimum), any other type, a
// missing argument included, reads fallback.
gmint IntArgument( const gmThread* thread, int index, gmint fallback = 0 );
