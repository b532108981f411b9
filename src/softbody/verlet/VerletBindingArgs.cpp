/*
 * Small readers and pushers that the bindings call to turn script arguments into numbers, flags
 * and node handles, and results into script values.
 */
#include "softbody/verlet/VerletBindingArgs.h"

namespace verlet
{

bool ReadOptionalInt( const ScriptArgs& args, gmThread* thread, int index, const char* name, int& value )
{
    // Cleared first, so an absent or null argument succeeds with 0, while a present one of a wrong
    // type gives false.
    value = 0;
    return !args.given( index ) || thread->ParamType( index ) == GM_NULL ||
           args.integer( index, name, value );
}

bool IntFlag( gmThread* thread, int index )
{
    // The count is tested first, so the type of a missing argument is never asked for.
    return index < thread->GetNumParams() && thread->ParamType( index ) == GM_INT &&
           thread->Param( index ).GetInt() != 0;
}

common::StrongHandle<Node> ReadNode( const ScriptArgs& args, int index, const char* name )
{
    return common::StrongHandle<Node>( args.object<Node>( index, name, kNodeClass ) );
}

bool ReadNodes( const ScriptArgs& args, int count, common::StrongHandle<Node>* nodes )
{
    const char* const names[] = { "node_a", "node_b", "node_c" };
    for ( int index = 0; index < count; ++index )
    {
        // Stops at the first argument that is no node; earlier slots are then already filled.
        nodes[index] = ReadNode( args, index, names[index] );
        if ( !nodes[index] )
            return false;
    }
    return true;
}

void PushVector( gmThread* thread, math::v2 value )
{
    thread->PushVector( value.x, value.y, 0.0f );
}

} // namespace verlet
