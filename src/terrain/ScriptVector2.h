#pragma once
// 2D vector arguments of the aim-target and physics bindings: x and y of a vector3 or vector4.

#include "script/support/ScriptArgs.h"

namespace tidewell
{

// Argument index as x and y; "expecting param %d (%s) as vector3 or vector4" otherwise.
inline bool ReadV2( const ScriptArgs& args, int index, const char* name, math::v2& value )
{
    math::v4 vector;
    if ( !args.vector( index, name, vector ) )
        return false;
    value = { vector.x, vector.y };
    return true;
}

} // namespace tidewell
