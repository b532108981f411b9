#pragma once
// Script methods of the skeletal mesh types that call one member function of `this` without
// arguments: each checks `this` against the class name that ClassName gives, then calls.

#include "script/support/ScriptArgs.h"

namespace tidewell_anim
{

// The class name the `this` check of T's methods logs; specialised by each bound class.
template <class T> const char* ClassName();

// Calls the member function without result.
template <class T, void ( T::*method )()> int gmCall( gmThread* thread )
{
    SCRIPT_ARGS;
    T* self = args.self<T>( ClassName<T>() );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*method )();
    return GM_OK;
}

// Pushes the count the member function returns.
template <class T, auto method> int gmPushCount( gmThread* thread )
{
    SCRIPT_ARGS;
    const T* self = args.self<T>( ClassName<T>() );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( int( ( self->*method )() ) );
    return GM_OK;
}

// Pushes the vertex array the member function returns, null for none.
template <class T, auto method> int gmPushArray( gmThread* thread )
{
    SCRIPT_ARGS;
    const T* self = args.self<T>( ClassName<T>() );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), ( self->*method )() ) );
    return GM_OK;
}

} // namespace tidewell_anim
