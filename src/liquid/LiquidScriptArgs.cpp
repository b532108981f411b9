/*
 * Turns a script argument into a material, leaving the caller's value untouched when the index
 * check fails.
 */
#include "liquid/LiquidScriptArgs.h"

namespace fluidtest
{

bool MaterialArg( const ScriptArgs& args, int index, const char* name, TrivialFluidParticleType& material )
{
    int value = 0;
    if ( !args.index( index, name, TFP_TYPE_COUNT, value ) )
        return false;
    material = TrivialFluidParticleType( value );
    return true;
}

} // namespace fluidtest
