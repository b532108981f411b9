#pragma once
// The methods every constraint script type has first: SetEnable( flag ), IsEnable() and
// Execute( strength ), the last through the virtual slot whatever the enabled flag; and the
// setters and getters of single fields that the kinds share the form of.

#include "app/verlet/VerletBindingArgs.h"

namespace verlet
{

template <class T, const char* className> int gmConstraintSetEnable( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    int enabled = 0;
    if ( self == nullptr || !args.integer( 0, "val", enabled ) )
        return GM_EXCEPTION;
    self->setEnabled( enabled != 0 );
    return GM_OK;
}

template <class T, const char* className> int gmConstraintIsEnable( gmThread* thread )
{
    SCRIPT_ARGS;
    const T* self = args.self<T>( className );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->isEnabled() ? 1 : 0 );
    return GM_OK;
}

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

// Method( number ) calls set with it.
template <class T, const char* className, void ( T::*set )( float )>
int gmConstraintSetNumber( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    float value = 0.0f;
    if ( self == nullptr || !args.number( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*set )( value );
    return GM_OK;
}

// Method( int ) calls set with it.
template <class T, const char* className, void ( T::*set )( int )> int gmConstraintSetInt( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    int value = 0;
    if ( self == nullptr || !args.integer( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*set )( value );
    return GM_OK;
}

// Method( int flag ) calls set with flag != 0.
template <class T, const char* className, void ( T::*set )( bool )>
int gmConstraintSetFlag( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    int value = 0;
    if ( self == nullptr || !args.integer( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*set )( value != 0 );
    return GM_OK;
}

// Method() pushes the float get returns.
template <class T, const char* className, float ( T::*get )() const>
int gmConstraintGetNumber( gmThread* thread )
{
    SCRIPT_ARGS;
    const T* self = args.self<T>( className );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushFloat( ( self->*get )() );
    return GM_OK;
}

} // namespace verlet

// The three entries, first among a constraint type's own methods.
// clang-format off
#define VERLET_CONSTRAINT_FUNCTIONS( T, className )                           \
    { "SetEnable", &verlet::gmConstraintSetEnable<T, className>, nullptr },    \
    { "IsEnable", &verlet::gmConstraintIsEnable<T, className>, nullptr },      \
    { "Execute", &verlet::gmConstraintExecute<T, className>, nullptr }
// clang-format on
