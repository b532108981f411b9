// Test fixture: a machine with the standard libraries bound, and calls of global
// functions, methods and operators through real byte code, so arguments, `this` and results
// take the interpreter's path. Results read back as "type:printed", or "exception" followed by
// ": message" when the call logged one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/gmTestCode.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"

class gmLibTest : public ::testing::Test
{
protected:
    gmLibTest() { gmBindStandardLibraries( &m_machine ); }

    // [SECTION] Values

    gmVariable Int( int value ) { return gmVariable( gmint( value ) ); }
    gmVariable Float( float value ) { return gmVariable( gmfloat( value ) ); }
    gmVariable Vec( float x, float y, float z ) { return gmVariable( x, y, z ); }
    gmVariable Str( const char* text, int length = -1 )
    {
        return gmVariable( m_machine.AllocStringObject( text, length ) );
    }
    gmVariable Vec4( float x, float y, float z, float w )
    {
        gmVariable value;
        value.SetUser( gmVector4Alloc( &m_machine, x, y, z, w ) );
        return value;
    }
    gmVariable Array( std::vector<gmVariable> items )
    {
        gmUserArray* array = gmUserArray_Create( &m_machine, int( items.size() ) );
        for ( size_t index = 0; index < items.size(); ++index )
        {
            array->m_items[index] = items[index];
        }
        gmVariable value;
        value.SetUser( m_machine.AllocUserObject( array, GM_ARRAY ) );
        return value;
    }
    gmVariable Table() { return gmVariable( m_machine.AllocTableObject() ); }
    // Keeps a value alive in a global of its own (collection may run at any allocation).
    gmVariable Keep( const gmVariable& value )
    {
        std::string name = "__kept" + std::to_string( m_keptCount++ );
        SetGlobal( name.c_str(), value );
        return value;
    }

    // The components of a vector4 value (zeros for another type).
    gmVector4 Vec4Of( const gmVariable& value )
    {
        const gmVector4* v = static_cast<const gmVector4*>( value.GetUserSafe( GM_VECTOR4 ) );
        return v != nullptr ? *v : gmVector4{};
    }
    gmUserArray* ArrayOf( const gmVariable& value )
    {
        return static_cast<gmUserArray*>( value.GetUserSafe( GM_ARRAY ) );
    }

    // "type:printed" of a value.
    std::string Show( const gmVariable& value )
    {
        char text[512];
        return std::string( m_machine.GetTypeName( value.m_type ) ) + ":" +
               value.AsString( &m_machine, text, int( sizeof( text ) ) );
    }

    // [SECTION] Calls

    // Global function name( args ).
    std::string Call( const char* name, std::vector<gmVariable> args = {} )
    {
        gmTestCode code( m_machine );
        code.Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, name );
        return Run( code, args, BC_CALL, int( args.size() ) );
    }

    // self.name( args ), with self as `this`.
    std::string Method( const gmVariable& self, const char* name, std::vector<gmVariable> args = {} )
    {
        SetGlobal( "__self", self );
        gmTestCode code( m_machine );
        code.Sym( BC_GETGLOBAL, "__self" ).Op( BC_DUP ).Sym( BC_GETDOT, name );
        return Run( code, args, BC_CALL, int( args.size() ) );
    }

    // function( args ) with self as `this`.
    std::string CallOn( const gmVariable& self, const gmVariable& function,
                        std::vector<gmVariable> args = {} )
    {
        SetGlobal( "__self", self );
        SetGlobal( "__f", function );
        gmTestCode code( m_machine );
        code.Sym( BC_GETGLOBAL, "__self" ).Sym( BC_GETGLOBAL, "__f" );
        return Run( code, args, BC_CALL, int( args.size() ) );
    }

    // A method from a type's method table.
    gmVariable TypeMethod( int type, const char* name )
    {
        return m_machine.GetTypeTable( type )->Get( &m_machine, name );
    }

    // The operator opcode on the operands (one, two or, for setind, three).
    std::string Op( gmuint opcode, std::vector<gmVariable> operands )
    {
        gmTestCode code( m_machine );
        return Run( code, operands, opcode, -1 );
    }

    // The result of the last call.
    gmVariable m_result;
    gmMachine m_machine;
    int m_keptCount = 0;

private:
    void SetGlobal( const char* name, const gmVariable& value )
    {
        m_machine.GetGlobals()->Set( &m_machine, name, value );
    }

    // Pushes the values from globals, then the instruction (with its operand when >= 0).
    std::string Run( gmTestCode& code, const std::vector<gmVariable>& values, gmuint opcode, int operand )
    {
        for ( size_t index = 0; index < values.size(); ++index )
        {
            std::string name = "__a" + std::to_string( index );
            SetGlobal( name.c_str(), values[index] );
            code.Sym( BC_GETGLOBAL, name.c_str() );
        }
        if ( operand >= 0 )
        {
            code.Op( opcode, gmuint( operand ) );
        }
        else
        {
            code.Op( opcode );
        }
        gmFunctionObject* function = code.Op( opcode == BC_SETIND ? BC_RET : BC_RETV ).Build();
        m_machine.GetLog().Reset();
        m_result = gmVariable();
        if ( gmTestRun( m_machine, function, &m_result ) != gmThread::KILLED )
        {
            bool first = true;
            const char* entry = m_machine.GetLog().GetEntry( first );
            std::string message = entry != nullptr ? std::string( ": " ) + entry : "";
            if ( !message.empty() && message.back() == '\n' )
            {
                message.pop_back();
            }
            m_machine.KillExceptionThreads();
            return "exception" + message;
        }
        return Show( m_result );
    }
};
