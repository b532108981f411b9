#pragma once
// Change callback of a configuration variable. ProcessInternal gets a pointer to the new
// value typed by the variable's type (const char* for a string, bool, s32, u32 or float),
// so a CallbackP1 must be made for the value type of the variable it is attached to.

#include "core/common/Types.h"

#include <type_traits>

namespace kel
{

class Callback_c
{
public:
    typedef void ( *AnyFunction_t )();

    virtual ~Callback_c() = default;
    // Whether the callback calls a method of object.
    virtual bool ObjectIs( const void* object ) const = 0;
    // Whether the callback calls function.
    virtual bool FunctionIs( AnyFunction_t function ) const = 0;
    // Calls the target with the value value points at.
    virtual bool ProcessInternal( const void* value ) = 0;
};

// Calls a plain function that takes the value.
template <typename Value_t> class CallbackP1 : public Callback_c
{
    static_assert( std::is_same_v<Value_t, const char*> || std::is_same_v<Value_t, bool> ||
                       std::is_same_v<Value_t, s32> || std::is_same_v<Value_t, u32> ||
                       std::is_same_v<Value_t, float>,
                   "a configuration value is a const char*, bool, s32, u32 or float" );

public:
    typedef void ( *Function_t )( Value_t );

    explicit CallbackP1( Function_t function ) : m_function( function ) {}

    bool ObjectIs( const void* ) const override { return false; }
    bool FunctionIs( AnyFunction_t function ) const override
    {
        return reinterpret_cast<AnyFunction_t>( m_function ) == function;
    }
    bool ProcessInternal( const void* value ) override
    {
        Execute( *static_cast<const Value_t*>( value ) );
        return true;
    }
    void Execute( Value_t value ) { m_function( value ); }

private:
    Function_t m_function; // called with the value
};

} // namespace kel
