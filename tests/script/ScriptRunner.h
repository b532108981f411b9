#pragma once
// A script machine for tests of bound functions: runs script text at once, hands back the log
// entries it left, checks the errors it raised, and reads and sets globals. Fixtures derive from it beside
// their test base.

#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiles and runs source at once on machine; returns the log entries it left, joined. Threads
// that raised an exception are killed.
inline std::string RunScriptOn( gmMachine& machine, const std::string& source )
{
    machine.GetLog().Reset();
    EXPECT_EQ( machine.ExecuteString( source.c_str(), nullptr, true ), 0 ) << source;
    std::string log;
    bool first = true;
    while ( const char* entry = machine.GetLog().GetEntry( first ) )
        log += entry;
    machine.GetLog().Reset();
    machine.KillExceptionThreads();
    return log;
}

class ScriptRunner
{
protected:
    // RunScriptOn this runner's machine.
    std::string RunScript( const std::string& source ) { return RunScriptOn( m_machine, source ); }
    // Runs source, which must leave a log holding message.
    void ExpectError( const std::string& source, const std::string& message )
    {
        const std::string log = RunScript( source );
        EXPECT_NE( log.find( message ), std::string::npos ) << source << "\n" << log;
    }
    // As ExpectError, and the error ends the thread: a statement after source does not run.
    void ExpectErrorStops( const std::string& source, const std::string& message )
    {
        SetGlobal( "after", gmVariable() );
        ExpectError( source + " global after = 1;", message );
        EXPECT_TRUE( Global( "after" ).IsNull() ) << source;
        SetGlobal( "after", gmVariable() );
    }
    // The value of the expression, run as a script that must log nothing.
    gmVariable Evaluate( const std::string& expression )
    {
        EXPECT_EQ( RunScript( "global g_answer = " + expression + ";" ), "" ) << expression;
        return Global( "g_answer" );
    }
    int EvaluateInt( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_EQ( value.m_type, GM_INT ) << expression;
        return value.m_value.m_int;
    }
    float EvaluateFloat( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_EQ( value.m_type, GM_FLOAT ) << expression;
        return value.m_value.m_float;
    }
    gmVariable Global( const char* name ) { return m_machine.GetGlobals()->Get( &m_machine, name ); }
    void SetGlobal( const char* name, const gmVariable& value )
    {
        m_machine.GetGlobals()->Set( &m_machine, name, value );
    }
    int GlobalInt( const char* name )
    {
        const gmVariable value = Global( name );
        EXPECT_TRUE( value.IsInt() ) << name;
        return value.IsInt() ? value.GetInt() : -1;
    }
    float GlobalFloat( const char* name )
    {
        const gmVariable value = Global( name );
        EXPECT_TRUE( value.IsFloat() ) << name;
        return value.IsFloat() ? value.GetFloat() : -1.0f;
    }
    // x, y and z of a vector3 global.
    std::vector<float> GlobalVector( const char* name )
    {
        const gmVariable value = Global( name );
        EXPECT_EQ( value.m_type, GM_VEC3 ) << name;
        if ( value.m_type != GM_VEC3 )
            return {};
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2] };
    }

    gmMachine m_machine;
};
