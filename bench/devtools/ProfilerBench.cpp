// The profiler's start and stop while disabled, as the host and the liquid call them every frame,
// against an empty function call in the same run: a disabled start and stop pair should cost at
// most twice the empty call.
#include <benchmark/benchmark.h>

#include "devtools/GM_Profiler.h"
#include "script/gmMachine.h"

namespace
{
const char* const kName = "TFM step";

[[gnu::noinline]] void EmptyCall( const char* name )
{
    benchmark::DoNotOptimize( name );
}

void BM_EmptyCall( benchmark::State& state )
{
    for ( auto _ : state )
    {
        EmptyCall( kName );
        benchmark::ClobberMemory();
    }
}
BENCHMARK( BM_EmptyCall );

void BM_DisabledStartStop( benchmark::State& state )
{
    GM_Profiler::enable( false );
    for ( auto _ : state )
    {
        GM_Profiler::GM_Profiler_internal::_start( kName, 0, false );
        GM_Profiler::GM_Profiler_internal::_stop( kName, 0 );
        benchmark::ClobberMemory();
    }
}
BENCHMARK( BM_DisabledStartStop );

void BM_DisabledMachineStartStop( benchmark::State& state )
{
    gmMachine machine;
    GM_Profiler::enable( false );
    for ( auto _ : state )
    {
        GM_Profiler::start( machine, kName, false );
        GM_Profiler::stop( machine, kName );
        benchmark::ClobberMemory();
    }
}
BENCHMARK( BM_DisabledMachineStartStop );

// For scale: the same pair enabled, on a timer that already exists.
void BM_EnabledStartStop( benchmark::State& state )
{
    gmMachine machine;
    GM_Profiler::gm_init( machine );
    GM_Profiler::enable( true );
    for ( auto _ : state )
    {
        GM_Profiler::GM_Profiler_internal::_start( kName, 0, false );
        GM_Profiler::GM_Profiler_internal::_stop( kName, 0 );
    }
    GM_Profiler::enable( false );
}
BENCHMARK( BM_EnabledStartStop );
} // namespace
