#pragma once
// Script calls on bound functions and types, chosen by outside bytes, on the null device. Eight
// globals v0 to v7 hold whatever the calls make. Every call is four bytes, an operation, a name,
// a global and an argument count, then one byte per argument:
//   operation 0: v<global> = Z.<function>( ... );
//   operation 1: v<global>:<type>_<method>( ... );  a method of any type, on a value of any type;
//                the operation byte's bits above the two of the operation pick the 256-method
//                block the name byte indexes, so that targets with more methods reach them all
//   operation 2: v<global> = null;
//   operation 3: the collector runs a full cycle.
// Each call runs as a script of its own, so a refused call does not end the sequence; the thread
// a refused call leaves blocked is killed, so that no input keeps what an earlier one made. After
// every call the target's check looks at each global.

#include "graphics/null/NullDevice.h"
#include "script/gmMachine.h"
#include "script/libs/gmStandardLibraries.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace script_call_fuzz
{

constexpr int kGlobals = 8;
constexpr size_t kMaxCalls = 64;

// A script type, an expression making one and its own methods. Each method, the common ones
// included, is kept in the global <type>_<method>, so that a call can hand it a `this` of any type.
struct ScriptType
{
    const char* name;
    const char* make;
    std::vector<const char*> methods;
};

struct Target
{
    void ( *registerBindings )( gmMachine& machine );
    std::span<const char* const> functions;
    std::span<const ScriptType> types;
    size_t maxArguments;
    std::string ( *argument )( uint8_t byte );  // one argument from one byte
    void ( *check )( const gmVariable& value ); // traps on a global in a broken state
};

inline std::string Global( int index )
{
    return "v" + std::to_string( index % kGlobals );
}

// Kills every live thread. A thread that raised a script exception stays blocked with its stack
// (and what the stack holds) until it is killed; killing a thread may start others, its cleanups.
inline void KillThreads( gmMachine& machine )
{
    std::vector<int> ids;
    while ( machine.GetThreadCount() > 0 )
    {
        ids.clear();
        machine.ForEachThread(
            []( gmThread* thread, void* list )
            {
                static_cast<std::vector<int>*>( list )->push_back( thread->GetId() );
                return true;
            },
            &ids );
        for ( int id : ids )
            machine.KillThread( id );
    }
}

inline void Run( gmMachine& machine, const std::string& script )
{
    machine.ExecuteString( script.c_str(), nullptr, true );
    machine.GetLog().Reset();
    KillThreads( machine );
}

// The methods of a type, the common ones first.
inline std::vector<const char*> Methods( const ScriptType& type )
{
    static const char* const kCommonMethods[] = { "Zero", "Equal", "IsStrongWrapper", "GetRefCount" };
    std::vector<const char*> methods( std::begin( kCommonMethods ), std::end( kCommonMethods ) );
    methods.insert( methods.end(), type.methods.begin(), type.methods.end() );
    return methods;
}

// The globals holding every method, in the order of the types.
inline std::vector<std::string> MethodGlobals( std::span<const ScriptType> types )
{
    std::vector<std::string> names;
    for ( const ScriptType& type : types )
        for ( const char* method : Methods( type ) )
            names.push_back( std::string( type.name ) + "_" + method );
    return names;
}

// Stops the target with the machine's log when the setup of a type did not give every method.
[[noreturn]] inline void SetupFailed( gmMachine& machine, const ScriptType& type, const std::string& global )
{
    std::fprintf( stderr, "script call fuzz: the setup of %s (%s) left %s without a method\n", type.name,
                  type.make, global.c_str() );
    bool first = true;
    while ( const char* entry = machine.GetLog().GetEntry( first ) )
        std::fputs( entry, stderr );
    std::abort();
}

// Makes one of each type and keeps its methods in their globals.
inline gmMachine* MakeMachine( const Target& target )
{
    gmMachine* machine = new gmMachine();
    gmBindStandardLibraries( machine );
    target.registerBindings( *machine );
    for ( const ScriptType& type : target.types )
    {
        std::string script = std::string( "global o = " ) + type.make + ";\n";
        for ( const char* method : Methods( type ) )
            script += std::string( "global " ) + type.name + "_" + method + " = o." + method + ";\n";
        machine->ExecuteString( ( script + "global o = null;" ).c_str(), nullptr, true );
        for ( const char* method : Methods( type ) )
        {
            const std::string global = std::string( type.name ) + "_" + method;
            if ( machine->GetGlobals()->Get( machine, global.c_str() ).m_type != GM_FUNCTION )
                SetupFailed( *machine, type, global );
        }
        machine->GetLog().Reset();
        KillThreads( *machine );
    }
    return machine;
}

inline std::string Arguments( const Target& target, const uint8_t* bytes, size_t count )
{
    std::string list = "(";
    for ( size_t i = 0; i < count; ++i )
        list += ( i == 0 ? " " : ", " ) + target.argument( bytes[i] );
    return list + ( count > 0 ? " )" : ")" );
}

inline void CheckGlobals( const Target& target, gmMachine& machine )
{
    for ( int i = 0; i < kGlobals; ++i )
        target.check( machine.GetGlobals()->Get( &machine, Global( i ).c_str() ) );
}

// Runs the calls the bytes make on one machine kept for the whole run, then empties the globals.
inline int TestOneInput( const Target& target, const uint8_t* data, size_t size )
{
    static kel::NullDevice_c* device = kel::NullDevice_c::Create();
    static gmMachine* machine = MakeMachine( target );
    static const std::vector<std::string> methodGlobals = MethodGlobals( target.types );
    (void)device;
    size_t at = 0;
    for ( size_t calls = 0; calls < kMaxCalls && at + 4 <= size; ++calls )
    {
        const uint8_t operation = data[at];
        const uint8_t name = data[at + 1];
        const std::string global = Global( data[at + 2] );
        const size_t count = std::min<size_t>( data[at + 3] % ( target.maxArguments + 1 ), size - at - 4 );
        const std::string arguments = Arguments( target, data + at + 4, count );
        at += 4 + count;
        switch ( operation % 4 )
        {
        case 0:
            Run( *machine, "global " + global + " = Z." + target.functions[name % target.functions.size()] +
                               arguments + ";" );
            break;
        case 1:
            Run( *machine, global + ":" +
                               methodGlobals[( name + 256u * ( operation >> 2u ) ) % methodGlobals.size()] +
                               arguments + ";" );
            break;
        case 2:
            Run( *machine, "global " + global + " = null;" );
            break;
        default:
            machine->CollectGarbage( true );
            break;
        }
        CheckGlobals( target, *machine );
    }
    for ( int i = 0; i < kGlobals; ++i )
        Run( *machine, "global " + Global( i ) + " = null;" );
    machine->CollectGarbage( true );
    return 0;
}

} // namespace script_call_fuzz
