// Compile speed: a generated 10,000-line script through parser and code generator, the same
// into a library image, and loading that image into a machine.

#include <string>

#include <benchmark/benchmark.h>

#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"
#include "script/gmLibHooks.h"
#include "script/gmLog.h"
#include "script/gmMachine.h"

namespace
{

// Ten-line blocks of typical script: a function with locals, a loop, a table and calls.
const std::string& Script10000Lines()
{
    // Built on the first call and then returned by reference; callers fetch it before their loops,
    // so generating it is not timed.
    static std::string s_script;
    if ( s_script.empty() )
    {
        for ( int block = 0; block < 1000; ++block )
        {
            // The block number keeps global names distinct: block 12 defines f12 and g12 and calls
            // f12(12, 7).
            std::string n = std::to_string( block );
            s_script += "global f" + n + " = function(a, b) {\n";
            s_script += "  local i; local t = { x = a, y = b * 2, \"name" + n + "\", 1.5 };\n";
            s_script += "  for (i = 0; i < 10; i += 1) { t.x = t.x + i * (a - b) / 3; }\n";
            s_script += "  foreach (k and v in t) { if (v == null or k == \"x\") { continue; } }\n";
            s_script += "  if (a < b and !(b > 100)) { return t.x; } else { return t[\"y\"]; }\n";
            s_script += "};\n";
            s_script += "global g" + n + " = f" + n + "(" + n + ", 7) + 0x10 * 2;\n";
            s_script += "foreach (j within 4) { g" + n + " = g" + n + " + j; }\n";
            s_script += "fork th as g" + n + " { local z = th; }\n";
            s_script += "// line ten of the block\n";
        }
    }
    return s_script;
}

// Returns the error count of the last stage that ran, 0 on success. The parser and generator are
// shared instances, so each Lock is paired with an Unlock before returning, even after errors, and
// the tree stays locked while the generator reads it.
int Compile( const std::string& a_source, gmCodeGenHooks& a_hooks )
{
    gmLog log;
    int errors = gmCodeTree::Get().Lock( a_source.c_str(), &log );
    if ( errors == 0 )
    {
        errors = gmCodeGen::Get().Lock( gmCodeTree::Get().GetCodeTree(), &a_hooks, false, &log );
        gmCodeGen::Get().Unlock();
    }
    gmCodeTree::Get().Unlock();
    return errors;
}

void BM_CompileScript10000Lines( benchmark::State& state )
{
    const std::string& script = Script10000Lines();
    gmCodeGenHooksNull hooks;
    // An untimed trial compile, so that a script with errors is reported and not timed.
    if ( Compile( script, hooks ) != 0 )
    {
        state.SkipWithError( "script did not compile" );
        return;
    }
    for ( auto _ : state )
    {
        int errors = Compile( script, hooks );
        benchmark::DoNotOptimize( errors );
    }
    state.SetBytesProcessed( int64_t( state.iterations() ) * int64_t( script.size() ) );
}
BENCHMARK( BM_CompileScript10000Lines )->Unit( benchmark::kMillisecond );

void BM_CompileToLibrary10000Lines( benchmark::State& state )
{
    const std::string& script = Script10000Lines();
    for ( auto _ : state )
    {
        // A new image and hooks for each pass, so every compile writes into an empty buffer;
        // setting them up and freeing them is part of the time.
        gmStreamBufferDynamic image;
        gmLibHooks hooks( image, script.c_str() );
        int errors = Compile( script, hooks );
        benchmark::DoNotOptimize( errors );
    }
}
BENCHMARK( BM_CompileToLibrary10000Lines )->Unit( benchmark::kMillisecond );

void BM_LoadLibrary10000Lines( benchmark::State& state )
{
    const std::string& script = Script10000Lines();
    gmStreamBufferDynamic image;
    // Compiled once, outside the loop; the image must outlive the streams that read it.
    gmLibHooks hooks( image, script.c_str() );
    if ( Compile( script, hooks ) != 0 )
    {
        state.SkipWithError( "script did not compile" );
        return;
    }
    state.counters["image_bytes"] = double( image.GetSize() );
    for ( auto _ : state )
    {
        // Creating and deleting the machine is kept off the clock, leaving the bind alone. Each
        // pass uses a new machine, so none binds into one that already holds the library's
        // functions.
        state.PauseTiming();
        gmMachine* machine = new gmMachine;
        state.ResumeTiming();
        // A new stream starts reading at the beginning of the image.
        gmStreamBufferStatic stream( image.GetData(), image.GetSize() );
        gmFunctionObject* root = gmLibHooks::BindLib( *machine, stream, "bench.gm" );
        benchmark::DoNotOptimize( root );
        state.PauseTiming();
        delete machine;
        state.ResumeTiming();
    }
}
BENCHMARK( BM_LoadLibrary10000Lines )->Unit( benchmark::kMillisecond );

} // namespace
