/*
 * Bridges scripts to DSP_reverb. The library function checks its arguments, makes the object under
 * a strong handle and pushes it wrapped, so a script gets an object even when no bus was made. The
 * StrongWrapper specialisations supply the type's name, methods and constructor, which
 * RegisterDSPGm registers with the machine.
 */
#include "audio/DSPEffectBinding.h"

#include "audio/DSPEffect.h"
#include "script/support/ScriptArgs.h"
#include "script/support/StrongWrapper.h"

#include <cmath>
#include <cstring>
#include <iterator>

using dsp_internal::DSP_reverb;

namespace
{

// Bus ids are ints; a float is truncated, and one outside the int range is refused.
bool BusIdArg( gmThread* thread, int index, int& value )
{
    const gmVariable& argument = thread->Param( index );
    if ( argument.IsInt() )
    {
        value = argument.GetInt();
        return true;
    }
    // The limit is the largest float below 2^31; the next one up no longer fits an int. The limit
    // itself is refused too, and so is NaN, since it fails the comparison. -3.7 passes and becomes
    // -3.
    if ( argument.IsFloat() && std::fabs( argument.GetFloat() ) < 2147483520.0f )
    {
        value = int( argument.GetFloat() );
        return true;
    }
    LogCallError( thread, "expecting param %d (bus id) as int or float", index );
    return false;
}

// Z.CreateDspEffect( kind, bus id, third )
int gmfCreateDspEffect( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* kind = nullptr;
    int busId = 0;
    if ( !args.string( 0, "kind", kind ) || !BusIdArg( thread, 1, busId ) )
        return GM_EXCEPTION;
    common::StrongHandle<DSP_reverb> reverb( new DSP_reverb() );
    // Another kind is not an error: init is skipped and the object goes out without a bus.
    if ( std::strcmp( kind, "Reverb" ) == 0 )
        reverb->init( busId, args.optInteger( 2, 0 ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), reverb ) );
    return GM_OK;
}

// reverb.Set( ... ): takes anything and changes nothing.
int gmfDSPSetParam( [[maybe_unused]] gmThread* thread )
{
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<DSP_reverb>::s_name = "reverb";

template <>
gmFunctionEntry StrongWrapper<DSP_reverb>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( DSP_reverb ),
    { "Set", gmfDSPSetParam, nullptr },
};
template <> int StrongWrapper<DSP_reverb>::s_num_functions = int( std::size( s_type_functions ) );

// Reverbs are made by Z.CreateDspEffect only; the constructor gives null.
template <> int StrongWrapper<DSP_reverb>::gmfNew( gmThread* thread )
{
    thread->PushNull();
    return GM_OK;
}

void RegisterDSPGm( gmMachine* machine )
{
    StrongWrapper<DSP_reverb>::Init( machine );
    static const gmFunctionEntry functions[] = { { "CreateDspEffect", gmfCreateDspEffect, nullptr } };
    machine->RegisterLibrary( functions, int( std::size( functions ) ), "Z", false );
}
