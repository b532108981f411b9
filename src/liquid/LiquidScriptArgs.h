#pragma once
// Argument checks shared by the liquid's script types.

#include "liquid/TrivialFluidParticleType.h"
#include "script/support/ScriptArgs.h"

namespace fluidtest
{

// Argument index as a material; "expecting param %d (%s) as int from 0 to 22" otherwise.
bool MaterialArg( const ScriptArgs& args, int index, const char* name, TrivialFluidParticleType& material );

} // namespace fluidtest
