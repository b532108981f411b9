#pragma once
// Bound methods of the verlet script types that read at most one argument and call one member
// of `this`: T is the bound class, className its name in messages, member the member called.
// Numbers, ints, flags and vectors are read as argument 0 named "val"; on a wrong `this` or
// argument the method logs and raises the exception.

#include "softbody/verlet/VerletBindingArgs.h"

namespace verlet
{

// Method().
template <class T, const char* className, auto member> int gmCall( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*member )();
    return GM_OK;
}

// Method( number ).
template <class T, const char* className, auto member> int gmSetNumber( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    float value = 0.0f;
    if ( self == nullptr || !args.number( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*member )( value );
    return GM_OK;
}

// Method( int ).
template <class T, const char* className, auto member> int gmSetInt( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    int value = 0;
    if ( self == nullptr || !args.integer( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*member )( value );
    return GM_OK;
}

// Method( int flag ): nonzero is true.
template <class T, const char* className, auto member> int gmSetFlag( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    int value = 0;
    if ( self == nullptr || !args.integer( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*member )( value != 0 );
    return GM_OK;
}

// Method( vector ).
template <class T, const char* className, auto member> int gmSetVector( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    math::v2 value;
    if ( self == nullptr || !args.point( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*member )( value );
    return GM_OK;
}

// Method() returning a float.
template <class T, const char* className, auto member> int gmGetNumber( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushFloat( ( self->*member )() );
    return GM_OK;
}

// Method() returning an int.
template <class T, const char* className, auto member> int gmGetInt( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( ( self->*member )() );
    return GM_OK;
}

// Method() returning int 0 or 1.
template <class T, const char* className, auto member> int gmGetFlag( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( ( self->*member )() ? 1 : 0 );
    return GM_OK;
}

// Method() returning a vector (z = 0).
template <class T, const char* className, auto member> int gmGetVector( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( className );
    if ( self == nullptr )
        return GM_EXCEPTION;
    PushVector( thread, ( self->*member )() );
    return GM_OK;
}

} // namespace verlet
