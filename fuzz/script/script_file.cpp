// Script files from outside bytes, loaded as the game loads them: through system.Compile on a
// RAM-disk file, on a machine with the standard libraries, under the machine's fuzz limits on
// instructions and memory. The first byte picks the call: compiled and run at once (a file may
// compile itself, and call either function again), or compiled into a function that then runs.

#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptHost.h"
#include "support/RamDiskFile.h"
#include "support/UnmappedFileSystem.h"

#include <cstdint>
#include <string>

namespace
{
const char kPath[] = "memory:fuzz_script.gm";
const int kInstructionBudget = 200000;
const int kMemoryCapBytes = 32 << 20;
const int kSteps = 16;
const int kStepMilliseconds = 17;

const char* const kCalls[] = {
    "system.Compile( `memory:fuzz_script.gm` );",
    "local f = system.CompileAsFunction( `memory:fuzz_script.gm` ); if ( f ) { f(); }",
};

// The bound function with its flags (arguments 2 on) cleared: stopping on a compile error ends
// the process, which the fuzzer would take for a crash, and a compiled library would be written
// next to whatever path the script names.
template <int ( *Bound )( gmThread* )> int WithoutFlags( gmThread* thread )
{
    for ( int i = 2; i < thread->GetNumParams(); ++i )
        thread->GetBase()[i] = gmVariable( 0 );
    return Bound( thread );
}

const gmFunctionEntry kSystem[] = {
    { "Compile", WithoutFlags<gmfCompile>, nullptr },
    { "CompileAsFunction", WithoutFlags<gmfCompileAsFunction>, nullptr },
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 16 )
        return 0;
    static kel::FileSystem_c& files = UnmappedFileSystem();
    WriteWholeFile( files, kPath, data + 1, size - 1 );
    gmMachine::s_printCallback = nullptr;
    gmMachine machine;
    machine.SetFuzzLimits( kInstructionBudget, kMemoryCapBytes );
    gmInitLibsStandard( &machine );
    machine.RegisterLibrary( kSystem, 2, "system", false );
    machine.ExecuteString( kCalls[data[0] % 2], nullptr, true );
    for ( int step = 0; step < kSteps && machine.Execute( kStepMilliseconds ) > 0; ++step )
    {
    }
    return 0;
}
