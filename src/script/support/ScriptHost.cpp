#include "script/support/ScriptHost.h"

#include "core/common/Types.h"
#include "core/framework/LoadFailure.h"
#include "core/framework/NimbusIoFile.h"
#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/gmStreamBuffer.h"
#include "script/gmThread.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/ScriptArgs.h"
#include "script/support/ScriptCallError.h"
#include "script/support/ScriptErrors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tarvo
{
gmMachine* g_Pgm = nullptr;
}

namespace
{

constexpr int kStartTextChars = 1024;  // the start text, NUL included
constexpr int kLibraryNameBytes = 256; // the written library's name, NUL included

// The thread of the start text and the start script's path: a start script that cannot be
// compiled leaves nothing to run, so it ends the program.
int s_startThreadId = 0; // 0: none (thread ids start at 1)
std::string s_startScriptPath;
// The threads that make up the start script, each until it ends: the start text's, the start
// script's, and the one of each top level that such a thread runs (system.Compile,
// system.DoFile, doString); and whether an error stopped one of them: a start script cut short
// leaves the game half made, so that ends the program.
std::vector<int> s_startScriptThreads;
bool s_startScriptStopped = false;

std::vector<int>::iterator FindStartScriptThread( const gmThread* thread )
{
    return std::find( s_startScriptThreads.begin(), s_startScriptThreads.end(), thread->GetId() );
}

bool IsStartScriptThread( const gmThread* thread )
{
    return FindStartScriptThread( thread ) != s_startScriptThreads.end();
}

// Watches the start script's threads: a top level that one of them runs joins them; an exception
// in one stops the start script for good, and the native that is running it at once stops its
// caller too; once they have all ended, the watch is over.
bool WatchStartScript( gmMachine*, gmMachineCommand command, const void* context )
{
    if ( command == MC_COLLECT_GARBAGE )
        return false;
    const gmThread* thread = static_cast<const gmThread*>( context );
    if ( command == MC_THREAD_CREATE )
    {
        const gmThread* caller = gmNestedRun::TopLevelCaller( thread );
        if ( caller != nullptr && IsStartScriptThread( caller ) )
            s_startScriptThreads.push_back( thread->GetId() );
        return false;
    }
    const auto watched = FindStartScriptThread( thread );
    if ( watched == s_startScriptThreads.end() )
        return false;
    if ( command == MC_THREAD_EXCEPTION )
    {
        s_startScriptStopped = true;
        gmNestedRun::StopTopLevelCaller( thread );
    }
    else
    {
        s_startScriptThreads.erase( watched );
        if ( s_startScriptThreads.empty() && !s_startScriptStopped )
            gmMachine::s_machineCallback = nullptr;
    }
    return false;
}

[[noreturn]] void StartScriptCouldNotRun()
{
    std::fflush( stdout );
    std::fprintf( stderr, "lantern: the start script %s could not be run\n", s_startScriptPath.c_str() );
    gmHaltExit();
}

// A raw string literal holding text: back quotes, with each back quote inside doubled.
std::string RawStringLiteral( const char* text )
{
    std::string literal = "`";
    for ( const char* c = text; *c; ++c )
    {
        literal += *c;
        if ( *c == '`' )
            literal += '`';
    }
    return literal + "`";
}

// Compiles text into a library, writes it as path + "m" and runs it in the thread *threadId
// names; the error count. A library name that does not fit is not written, as one that cannot be
// opened: cut short, it would name another file, the script itself at 255 bytes.
int CompileToLibrary( gmMachine* machine, const char* path, const char* text, int* threadId )
{
    gmStreamBufferDynamic image;
    if ( machine->CompileStringToLib( text, image ) != 0 )
    {
        std::printf( "Error compiling string to lib\n" );
        return 1;
    }
    const std::string libraryName = std::string( path ) + "m";
    nimbus_io::File out;
    if ( libraryName.size() >= size_t( kLibraryNameBytes ) )
        std::printf( "system.Compile: the library name for \"%s\" is longer than %d bytes; it was not "
                     "written\n",
                     path, kLibraryNameBytes - 1 );
    else if ( out.open( libraryName.c_str(), "wb" ) )
        out.write( image.GetData(), 1, size_t( image.GetSize() ) );
    gmStreamBufferStatic stream( image.GetData(), image.GetSize() );
    return machine->ExecuteLib( stream, threadId, true, path ) ? 0 : 1;
}

bool IntFlag( gmThread* thread, int index )
{
    return thread->GetNumParams() > index && thread->ParamType( index ) == GM_INT &&
           thread->ParamInt( index ) != 0;
}

// The script file at path, followed by a zero byte; "Error loading %s\n" when it does not load.
bool LoadScriptFile( const char* path, std::vector<char>& text )
{
    if ( !nimbus_io::ReadWholeFile( path, text ) )
    {
        std::printf( "Error loading %s\n", path );
        return false;
    }
    text.push_back( '\0' );
    return true;
}

// gmCompile of the loaded text.
bool CompileText( gmMachine* machine, const char* path, std::vector<char>& text, bool toLibrary,
                  bool stopOnError, gmFunctionObject** function, int* threadId )
{
    const int firstEntry = machine->GetLog().GetEntryCount();
    int errors = 0;
    if ( toLibrary )
        errors = CompileToLibrary( machine, path, text.data(), threadId );
    else if ( std::strstr( path, ".gmm" ) )
    {
        gmStreamBufferStatic stream( text.data(), int( text.size() - 1 ) );
        errors = machine->ExecuteLib( stream, threadId, true, path ) ? 0 : 1;
    }
    else if ( function )
        *function = machine->CompileStringToFunction( text.data(), &errors, path );
    else
        errors = machine->ExecuteString( text.data(), threadId, true, path );
    if ( errors <= 0 )
        return true;
    const std::string prefix = std::string( path ) + " ";
    gmCheckErrorsSince( machine, stopOnError, firstEntry, prefix.c_str() );
    return false;
}

// CompileText with the machine's debug flag cleared.
bool CompileWithoutDebug( gmThread* thread, const char* path, std::vector<char>& text, bool toLibrary,
                          bool stopOnError, gmFunctionObject** function, int* threadId = nullptr )
{
    gmMachine* machine = thread->GetMachine();
    const bool debug = machine->GetDebugMode();
    machine->SetDebugMode( false );
    const bool compiled = CompileText( machine, path, text, toLibrary, stopOnError, function, threadId );
    machine->SetDebugMode( debug );
    return compiled;
}

// The error of a compile with stop on error of a file that did not load: what is at its data
// path, and why it did not load.
int NotLoaded( gmThread* thread, const char* path )
{
    const std::string dataPath = nimbus_io::DataPathOf( path );
    const char* fault = framework::WholeFileFault( dataPath, "cannot be read" );
    LogCallError( thread, "\"%s\" did not load: %s", path,
                  framework::NotLoadedReason( dataPath, fault ).c_str() );
    return GM_EXCEPTION;
}

} // namespace

void gmInitLibsStandard( gmMachine* machine )
{
    gmBindStandardLibraries( machine );
}

void gmStart( gmMachine* machine, const char* path )
{
    char text[kStartTextChars];
    s_startScriptPath = path ? path : kStartScriptPath;
    s_startScriptThreads.clear();
    s_startScriptStopped = false;
    const std::string literal = RawStringLiteral( s_startScriptPath.c_str() );
    std::snprintf( text, sizeof( text ), "system.Compile( %s, false);\n", literal.c_str() );
    machine->ExecuteString( text, &s_startThreadId, false, nullptr, nullptr );
    gmCheckErrors( machine, true );
    s_startScriptThreads.push_back( s_startThreadId );
    gmMachine::s_machineCallback = WatchStartScript;
}

void gmCheckStartScript( gmMachine* machine )
{
    if ( !s_startScriptStopped )
        return;
    gmCheckErrors( machine, false );
    StartScriptCouldNotRun();
}

bool gmCompile( gmMachine* machine, const char* path, bool toLibrary, bool stopOnError,
                gmFunctionObject** function, int* threadId )
{
    std::vector<char> text;
    return LoadScriptFile( path, text ) &&
           CompileText( machine, path, text, toLibrary, stopOnError, function, threadId );
}

int gmfCompile( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* path = nullptr;
    if ( !args.string( 0, "path", path ) || !gmNestedRun::Allowed( thread, "system.Compile" ) )
        return GM_EXCEPTION;
    const bool stopOnError = IntFlag( thread, 3 );
    // In the start script, a file that does not compile stops the start script, which then ends
    // the program as one that cannot be run, instead of ending it here.
    const bool stopHere = stopOnError && !IsStartScriptThread( thread );
    std::vector<char> text;
    const bool loaded = LoadScriptFile( path, text );
    int threadId = 0;
    bool compiled = false;
    bool callerStops = false;
    if ( loaded )
    {
        // The file runs at once, and a file may compile itself.
        gmNestedRun nested( thread, &threadId );
        compiled =
            CompileWithoutDebug( thread, path, text, IntFlag( thread, 2 ), stopHere, nullptr, &threadId );
        callerStops = nested.CallerStops();
    }
    if ( !compiled && thread->GetId() == s_startThreadId )
        StartScriptCouldNotRun();
    thread->PushInt( compiled ? 1 : 0 );
    if ( !loaded && stopOnError )
        return NotLoaded( thread, path );
    return callerStops || ( !compiled && stopOnError ) ? GM_EXCEPTION : GM_OK;
}

int gmfCompileAsFunction( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* path = nullptr;
    if ( !args.string( 0, "path", path ) )
        return GM_EXCEPTION;
    const bool stopOnError = IntFlag( thread, 2 );
    // As in gmfCompile: the start script is stopped, not the program.
    const bool stopHere = stopOnError && !IsStartScriptThread( thread );
    std::vector<char> text;
    if ( !LoadScriptFile( path, text ) )
        return stopOnError ? NotLoaded( thread, path ) : GM_OK;
    gmFunctionObject* function = nullptr;
    if ( CompileWithoutDebug( thread, path, text, false, stopHere, &function ) && function )
    {
        thread->PushFunction( function );
        return GM_OK;
    }
    return stopOnError ? GM_EXCEPTION : GM_OK;
}
