// Argument readings shared by the standard libraries. Each check that fails logs its message with
// LogException and returns false, so a native answers with GM_EXCEPTION; nothing here ever reads
// a value as a type it is not.
#pragma once

#include "script/gmThread.h"

// Argument index as a float (an int is converted). Other types log
// "expecting param %d (%s) as float or int" with the index and the name.
bool gmGetFloatParam( gmThread* thread, int index, const char* name, gmfloat& value );

// Argument index as an int (a float is truncated toward zero). Other types, a missing argument
// included, log "expecting param %d as int".
bool gmGetIntParam( gmThread* thread, int index, gmint& value );

// The user pointer of `this` when it is of that user type; otherwise logs
// "%s method called on %s" (the type name and the type of `this`) and returns null.
void* gmGetThisUser( gmThread* thread, int type, const char* typeName );

// Truncates toward zero; values the int range cannot hold (NaN included) go through the machine's
// float conversion so every library saturates alike.
inline gmint gmDoubleToInt( double value )
{
    if ( value > -2147483649.0 && value < 2147483648.0 )
    {
        return gmint( value );
    }
    return gmFloatToInt( gmfloat( value ) );
}
