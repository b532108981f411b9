// gmrun FILE.gm             compile and run a script
// gmrun FILE.gmm            run a compiled library
// gmrun --compile FILE.gm OUT.gmm   write a compiled library
// Runs the machine, advancing its clock 17 ms per step, until every thread has finished. print
// goes to standard output; compile errors (as "FILE.gm(LINE): message"), a library that does not
// load (as "FILE.gmm: message"), script errors and call stacks go to standard error and make the
// exit status 1. --help prints the usage; a wrong use prints it on standard error with status 2.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/gmMachine.h"
#include "script/gmStreamBuffer.h"
#include "script/gmThread.h"
#include "script/libs/gmStandardLibraries.h"

namespace
{

const int kStepMilliseconds = 17;

void PrintToStandardOutput( gmMachine*, const char* a_text )
{
    std::fputs( a_text, stdout );
    std::fputc( '\n', stdout );
}

bool ReadFile( const char* a_path, std::vector<char>& a_bytes )
{
    FILE* file = std::fopen( a_path, "rb" );
    if ( file == nullptr )
    {
        return false;
    }
    char chunk[65536];
    size_t count;
    while ( ( count = std::fread( chunk, 1, sizeof( chunk ), file ) ) > 0 )
    {
        a_bytes.insert( a_bytes.end(), chunk, chunk + count );
    }
    bool ok = std::ferror( file ) == 0;
    std::fclose( file );
    return ok;
}

// Writes every pending log entry to standard error and empties the log; true when there was any.
bool FlushLog( gmMachine& a_machine )
{
    bool any = false;
    bool first = true;
    while ( const char* entry = a_machine.GetLog().GetEntry( first ) )
    {
        std::fputs( entry, stderr );
        any = true;
    }
    a_machine.GetLog().Reset();
    return any;
}

// Writes the log of a failed compile of path to standard error, each "error (LINE) message"
// entry as "path(LINE): message", and empties the log.
void FlushCompileLog( gmMachine& a_machine, const char* a_path )
{
    bool first = true;
    while ( const char* entry = a_machine.GetLog().GetEntry( first ) )
    {
        int line = 0;
        int consumed = 0;
        if ( std::sscanf( entry, "error (%d) %n", &line, &consumed ) == 1 && consumed > 0 )
            std::fprintf( stderr, "%s(%d): %s", a_path, line, entry + consumed );
        else
            std::fputs( entry, stderr );
    }
    a_machine.GetLog().Reset();
}

// Writes the log of a library at path that did not load to standard error, each entry after
// "path: ", and empties the log. A library refused without an entry has no function to run.
void FlushLibraryLog( gmMachine& a_machine, const char* a_path )
{
    bool any = false;
    bool first = true;
    while ( const char* entry = a_machine.GetLog().GetEntry( first ) )
    {
        std::fprintf( stderr, "%s: %s", a_path, entry );
        any = true;
    }
    if ( !any )
        std::fprintf( stderr, "%s: the library has no function to run\n", a_path );
    a_machine.GetLog().Reset();
}

bool CountsAsLive( gmThread* a_thread, void* a_context )
{
    gmThread::State state = a_thread->GetState();
    if ( state == gmThread::RUNNING || state == gmThread::SLEEPING )
    {
        ++*static_cast<int*>( a_context );
    }
    return true;
}

// Steps the machine until no thread is left; false after a script error or when every remaining
// thread is blocked for good.
bool RunToEnd( gmMachine& a_machine )
{
    for ( ;; )
    {
        gmThread* failed = a_machine.GetLastExceptionThread();
        if ( failed != nullptr )
        {
            failed->LogCallStack();
        }
        if ( FlushLog( a_machine ) )
        {
            return false;
        }
        if ( a_machine.Execute( kStepMilliseconds ) == 0 )
        {
            return !FlushLog( a_machine );
        }
        int live = 0;
        a_machine.ForEachThread( &CountsAsLive, &live );
        if ( live == 0 && a_machine.GetLastExceptionThread() == nullptr )
        {
            FlushLog( a_machine );
            std::fputs( "every remaining thread is blocked\n", stderr );
            return false;
        }
    }
}

bool EndsWith( const char* a_text, const char* a_suffix )
{
    size_t length = std::strlen( a_text );
    size_t suffix = std::strlen( a_suffix );
    return length >= suffix && std::strcmp( a_text + length - suffix, a_suffix ) == 0;
}

int Compile( const char* a_source, const char* a_output )
{
    std::vector<char> text;
    if ( !ReadFile( a_source, text ) )
    {
        std::fprintf( stderr, "cannot read %s\n", a_source );
        return 1;
    }
    text.push_back( 0 );
    gmMachine machine;
    gmStreamBufferDynamic image;
    if ( machine.CompileStringToLib( text.data(), image ) != 0 )
    {
        FlushCompileLog( machine, a_source );
        return 1;
    }
    FILE* file = std::fopen( a_output, "wb" );
    bool written = file != nullptr && std::fwrite( image.GetData(), 1, size_t( image.GetSize() ), file ) ==
                                          size_t( image.GetSize() );
    if ( file != nullptr && std::fclose( file ) != 0 )
    {
        written = false;
    }
    if ( !written )
    {
        std::fprintf( stderr, "cannot write %s\n", a_output );
        return 1;
    }
    return 0;
}

int Run( const char* a_path )
{
    std::vector<char> bytes;
    if ( !ReadFile( a_path, bytes ) )
    {
        std::fprintf( stderr, "cannot read %s\n", a_path );
        return 1;
    }
    gmMachine::s_printCallback = &PrintToStandardOutput;
    gmMachine machine; // registers the machine and vector3 libraries
    gmBindStandardLibraries( &machine );
    if ( EndsWith( a_path, ".gmm" ) )
    {
        gmStreamBufferStatic stream( bytes.data(), int( bytes.size() ) );
        if ( !machine.ExecuteLib( stream, nullptr, true, a_path ) )
        {
            FlushLibraryLog( machine, a_path );
            return 1;
        }
    }
    else
    {
        machine.SetDebugMode( true ); // line numbers in error call stacks
        bytes.push_back( 0 );
        if ( machine.ExecuteString( bytes.data(), nullptr, true, a_path ) != 0 )
        {
            FlushCompileLog( machine, a_path );
            return 1;
        }
    }
    // The script's first run happened at once, outside Execute: the collector steps after it as
    // Execute steps it after every later run, so that run's garbage is not carried into the next.
    machine.CollectGarbage( false );
    int status = RunToEnd( machine ) ? 0 : 1;
    std::fflush( stdout );
    return status;
}

const char* const kUsage = "usage: gmrun FILE.gm | gmrun FILE.gmm | gmrun --compile FILE.gm OUT.gmm\n"
                           "  FILE.gm              compile the script and run it until its threads finish\n"
                           "  FILE.gmm             run a compiled library\n"
                           "  --compile FILE OUT   write FILE compiled as the library OUT\n"
                           "The standard libraries are there; the engine's table Z is not.\n";

} // namespace

int main( int argc, char** argv )
{
    if ( argc == 2 && ( std::strcmp( argv[1], "--help" ) == 0 || std::strcmp( argv[1], "-h" ) == 0 ) )
    {
        std::fputs( kUsage, stdout );
        return 0;
    }
    if ( argc == 4 && std::strcmp( argv[1], "--compile" ) == 0 )
    {
        return Compile( argv[2], argv[3] );
    }
    if ( argc == 2 && argv[1][0] != '-' )
    {
        return Run( argv[1] );
    }
    std::fputs( kUsage, stderr );
    return 2;
}
