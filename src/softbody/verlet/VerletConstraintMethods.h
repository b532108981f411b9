#pragma once
// The methods every constraint script type has first: SetEnable( flag ), IsEnable() and
// Execute( strength ), the last through the virtual slot whatever the enabled flag.

#include "softbody/verlet/VerletMethods.h"

namespace verlet
{

template <class T, const char* className> int gmConstraintExecute( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    float strength = 0.0f;
    if ( self == nullptr || !args.number( 0, "val", strength ) )
        return GM_EXCEPTION;
    const common::StrongHandle<Constraint> held( self ); // the script may not drop it mid-run
    held->execute( strength );
    return GM_OK;
}

} // namespace verlet

// The three entries, first among a constraint type's own methods.
// clang-format off
#define VERLET_CONSTRAINT_FUNCTIONS( T, className )                                          \
    { "SetEnable", &verlet::gmSetFlag<T, className, &T::setEnabled>, nullptr },               \
    { "IsEnable", &verlet::gmGetFlag<T, className, &T::isEnabled>, nullptr },                 \
    { "Execute", &verlet::gmConstraintExecute<T, className>, nullptr }
// clang-format on
