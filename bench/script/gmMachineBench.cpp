// Script machine micro-benchmarks: the interpreter loop, table reads and writes, string
// interning and one full collection of a populated heap.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "script/gmByteCode.h"
#include "script/gmCodeGenHooks.h"
#include "script/gmMachine.h"

namespace
{
// Sums 0..n-1 in a range loop: FORRANGE, BRNZ, GETLOCAL x2, ADD, SETLOCAL, BRA per iteration.
gmFunctionObject* SumLoop( gmMachine& machine, int n )
{
    // Operands sit inline after their opcode and branch targets are byte offsets, four per word,
    // as the numbers on the right show. Adding or removing a word shifts the 40 in BRA and the
    // exit offset patched in below. Local 0 is i and local 1 is sum.
    std::vector<gmuint> code = {
        BC_PUSHINT0, BC_SETLOCAL, 1,                                                   //  0: sum = 0
        BC_PUSHINT0, BC_PUSHINT,  gmuint( n ), BC_PUSHINT0, BC_DUP,    BC_SETLOCAL, 0, // 12: range 0..n
        BC_FORRANGE, 0,           BC_BRNZ,     0,                                      // 40: step
        BC_GETLOCAL, 1,           BC_GETLOCAL, 0,           BC_OP_ADD, BC_SETLOCAL, 1, // 56: sum += i
        BC_BRA,      40,                                                               // 84
        BC_POP2,     BC_POP,      BC_GETLOCAL, 1,           BC_RETV,                   // 92: end
    };
    // Word 13 is the operand of BRNZ. The exit code starts at word 23, so the target is 23 x 4 =
    // 92.
    code[13] = 92;
    gmFunctionInfo info{};
    info.code = code.data();
    info.codeSize = int( code.size() * 4 );
    info.localCount = 2;
    // Three range values stay on the stack until POP2 and POP drop them, and the body pushes two
    // operands above them: five deep at most.
    info.stackSize = 8;
    gmFunctionObject* function = machine.AllocFunctionObject();
    function->Init( &machine, false, info, 0, nullptr, 0 );
    return function;
}

void BM_InterpreterLoop( benchmark::State& state )
{
    gmMachine machine;
    const int iterations = 100000;
    gmFunctionObject* function = SumLoop( machine, iterations );
    // The global keeps the function reachable, so a collection between runs cannot reclaim it.
    machine.GetGlobals()->Set( &machine, "f", gmVariable( function ) );
    for ( auto _ : state )
    {
        gmVariable result;
        machine.CreateThread( gmVariable(), gmVariable( function ) )->Sys_Execute( &result );
        benchmark::DoNotOptimize( result );
    }
    // Seven per loop pass; the 13 instructions before and after the loop and the thread creation
    // are timed but not counted.
    state.SetItemsProcessed( state.iterations() * iterations * 7 ); // instructions
}
BENCHMARK( BM_InterpreterLoop );

void BM_TableSetGet( benchmark::State& state )
{
    gmMachine machine;
    gmTableObject* table = machine.AllocTableObject();
    machine.GetGlobals()->Set( &machine, "t", gmVariable( table ) );
    const int keys = int( state.range( 0 ) );
    for ( int key = 0; key < keys; ++key )
    {
        // Every key exists before timing starts, so the timed Set overwrites entries and the table
        // does not grow.
        table->Set( &machine, gmVariable( key ), gmVariable( key ) );
    }
    int key = 0;
    for ( auto _ : state )
    {
        table->Set( &machine, gmVariable( key ), gmVariable( key + 1 ) );
        // 7 shares no factor with 16 or 4096, so the reads still reach every key, but in another
        // order than the writes: with 16 keys, key 3 reads 21 % 16 = 5. A key count divisible by 7
        // would read only a seventh of them.
        benchmark::DoNotOptimize( table->Get( gmVariable( ( key * 7 ) % keys ) ) );
        key = key + 1 == keys ? 0 : key + 1;
    }
    state.SetItemsProcessed( state.iterations() * 2 );
}
BENCHMARK( BM_TableSetGet )->Arg( 16 )->Arg( 4096 );

void BM_StringIntern( benchmark::State& state )
{
    gmMachine machine;
    char texts[256][16];
    for ( int index = 0; index < 256; ++index )
    {
        std::snprintf( texts[index], sizeof( texts[index] ), "name_%d", index );
        // Permanent copies made up front mean the timed calls ask for text the machine already
        // holds.
        machine.AllocPermanantStringObject( texts[index] );
    }
    int index = 0;
    for ( auto _ : state )
    {
        benchmark::DoNotOptimize( machine.AllocStringObject( texts[index] ) );
        // The mask wraps 255 to 0 and works only while the number of texts is a power of two.
        index = ( index + 1 ) & 255;
    }
    state.SetItemsProcessed( state.iterations() );
}
BENCHMARK( BM_StringIntern );

void BM_FullCollection( benchmark::State& state )
{
    gmMachine machine;
    machine.SetAutoMemoryUsage( false );
    gmTableObject* root = machine.AllocTableObject();
    machine.GetGlobals()->Set( &machine, "root", gmVariable( root ) );
    const int objects = int( state.range( 0 ) );
    for ( int index = 0; index < objects; ++index )
    {
        gmTableObject* child = machine.AllocTableObject();
        child->Set( &machine, gmVariable( 0 ), gmVariable( index ) );
        // Reachable through root, the children survive each collection, so every iteration faces
        // the same live heap.
        root->Set( &machine, gmVariable( index ), gmVariable( child ) );
    }
    for ( auto _ : state )
    {
        for ( int index = 0; index < 100; ++index )
        {
            machine.AllocTableObject(); // garbage for the collection to reclaim
        }
        machine.CollectGarbage( true );
    }
    // Counts the live children only, not the 100 dead tables, whose allocation is timed too.
    state.SetItemsProcessed( state.iterations() * objects );
}
BENCHMARK( BM_FullCollection )->Arg( 1000 )->Arg( 10000 );
} // namespace
