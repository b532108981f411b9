// Script text through scanner, parser and code generator. The first byte picks the debug
// comment level and debug information; the rest is the script. Every script that compiles is
// also written as a library and loaded into a machine, whose checks must accept it: the
// generator's output is always sound byte code. The loaded script then runs for a few steps
// under the machine's fuzz limits on instructions and memory.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"
#include "script/gmLibHooks.h"
#include "script/gmLog.h"
#include "script/gmMachine.h"
#include "script/gmScanner.h"

namespace
{
const int INSTRUCTION_BUDGET = 200000;
const int MEMORY_CAP_BYTES = 32 << 20;
const int STEP_COUNT = 64;
const int STEP_MILLISECONDS = 17;
} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 16 )
    {
        return 0;
    }
    gmSetDebugCommentLevel( int( data[0] & 3 ) - 1 );
    const bool debug = ( data[0] & 4 ) != 0;
    std::string source( reinterpret_cast<const char*>( data ) + 1, size - 1 );

    gmLog log;
    gmStreamBufferDynamic image;
    int errors = gmCodeTree::Get().Lock( source.c_str(), &log );
    if ( errors == 0 )
    {
        gmLibHooks hooks( image, source.c_str() );
        errors = gmCodeGen::Get().Lock( gmCodeTree::Get().GetCodeTree(), &hooks, debug, &log );
        gmCodeGen::Get().Unlock();
    }
    gmCodeTree::Get().Unlock();
    if ( errors != 0 )
    {
        return 0;
    }

    gmMachine::s_printCallback = nullptr;
    gmMachine machine;
    machine.SetDebugMode( debug );
    machine.SetFuzzLimits( INSTRUCTION_BUDGET, MEMORY_CAP_BYTES );
    gmStreamBufferStatic stream( image.GetData(), image.GetSize() );
    gmFunctionObject* root = gmLibHooks::BindLib( machine, stream, "fuzz" );
    if ( root == nullptr )
    {
        std::abort(); // compiled code the machine refuses
    }
    machine.ExecuteFunction( root );
    for ( int step = 0; step < STEP_COUNT && machine.Execute( STEP_MILLISECONDS ) > 0; ++step )
    {
    }
    return 0;
}
