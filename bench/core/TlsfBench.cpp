// The TLSF heap against the C library heap on one mixed-size allocate/free workload
// (small, medium and large blocks in random order), alone and behind LockingAllocator_c.
// items_per_second counts allocations plus frees. The *Worst variants time every operation
// on its own (their throughput includes the timer) and report the slowest as worst_ns and,
// as p999_ns, the highest 99.9th percentile of any pass. On a shared machine worst_ns is
// mostly the thread's preemptions; p999_ns leaves those (tens per pass) out.

#include "core/common/Platform.h"
#include "core/memory/LockingAllocator.h"
#include "core/memory/Mallocator.h"
#include "core/memory/TlsfHeap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace kel;

namespace
{

constexpr u32 kSlotCount = 1024;         // blocks live at once, at most
constexpr u32 kOperationCount = 1 << 16; // operations per pass, before the closing frees
constexpr size_t kHeapBytes = 64 << 20;  // TLSF memory per heap, far above the live set

struct Operation_s
{
    u32 slot;
    u32 size; // 0 frees the slot
};

// Fixed seed. A random slot is freed when live, else filled: 70% of the sizes are 16-256
// bytes, 25% up to 4 KiB, 5% up to 128 KiB. Every pass ends with all slots free.
const std::vector<Operation_s>& Workload()
{
    static const std::vector<Operation_s> operations = []
    {
        std::mt19937 random( 42 );
        std::vector<bool> live( kSlotCount );
        std::vector<Operation_s> list;
        for ( u32 i = 0; i < kOperationCount; ++i )
        {
            u32 slot = random() % kSlotCount;
            u32 kind = random() % 100;
            u32 size = kind < 70   ? 16 + random() % 241
                       : kind < 95 ? 257 + random() % 3840
                                   : 4097 + random() % 126976;
            list.push_back( { slot, live[slot] ? 0 : size } );
            live[slot] = !live[slot];
        }
        for ( u32 slot = 0; slot < kSlotCount; ++slot )
            if ( live[slot] )
                list.push_back( { slot, 0 } );
        return list;
    }();
    return operations;
}

struct CHeap_s
{
    void* Alloc( u32 size ) { return malloc( size ); }
    void Free( void* block ) { free( block ); }
};

struct Engine_s
{
    void* Alloc( u32 size ) { return allocator->Alloc( size ); }
    void Free( void* block ) { allocator->Free( block ); }
    Allocator_c* allocator;
};

// Stores each operation's ticks in ticks when timing them.
template <bool kTimeEach, class Backend> void RunPass( Backend& backend, void** slots, u64* ticks )
{
    for ( const Operation_s& operation : Workload() )
    {
        u64 start = kTimeEach ? Platform_c::GetHiResTimerVal() : 0;
        if ( operation.size != 0 )
        {
            void* block = backend.Alloc( operation.size );
            if ( block != nullptr )
                *static_cast<volatile char*>( block ) = 1; // touch it, as a caller would
            slots[operation.slot] = block;
        }
        else
            backend.Free( slots[operation.slot] );
        if ( kTimeEach )
            *ticks++ = Platform_c::GetHiResTimerVal() - start;
    }
}

template <bool kTimeEach, class Backend> void Run( benchmark::State& state, Backend backend )
{
    std::vector<void*> slots( kSlotCount );
    std::vector<u64> ticks( Workload().size() );
    RunPass<false>( backend, slots.data(), ticks.data() ); // warm-up: pages faulted in
    u64 worstTicks = 0;
    u64 percentileTicks = 0;
    for ( auto _ : state )
    {
        RunPass<kTimeEach>( backend, slots.data(), ticks.data() );
        if ( kTimeEach )
        {
            state.PauseTiming();
            auto percentile = ticks.end() - std::max<size_t>( 1, ticks.size() / 1000 );
            std::nth_element( ticks.begin(), percentile, ticks.end() );
            percentileTicks = std::max( percentileTicks, *percentile );
            worstTicks = std::max( worstTicks, *std::max_element( percentile, ticks.end() ) );
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed( state.iterations() * s64( Workload().size() ) );
    if ( kTimeEach )
    {
        double nanosecondsPerTick = 1e9 / double( Platform_c::GetHiResTimerFreq() );
        state.counters["worst_ns"] = double( worstTicks ) * nanosecondsPerTick;
        state.counters["p999_ns"] = double( percentileTicks ) * nanosecondsPerTick;
    }
}

// Heap memory with its pages already faulted in, as a long-running heap's would be.
TlsfHeap_c* NewTlsfHeap()
{
    void* memory = malloc( kHeapBytes );
    memset( memory, 0, kHeapBytes );
    return MakeTlsfHeap( memory, kHeapBytes );
}

void DeleteTlsfHeap( Allocator_c* heap )
{
    void* memory = heap->GetBaseAddress();
    delete heap;
    free( memory );
}

template <bool kTimeEach> void CHeap( benchmark::State& state )
{
    Run<kTimeEach>( state, CHeap_s{} );
}

template <bool kTimeEach> void Tlsf( benchmark::State& state )
{
    TlsfHeap_c* heap = NewTlsfHeap();
    Run<kTimeEach>( state, Engine_s{ heap } );
    DeleteTlsfHeap( heap );
}

template <bool kTimeEach> void LockedCHeap( benchmark::State& state )
{
    LockingAllocator_c locked( new Mallocator_c );
    Run<kTimeEach>( state, Engine_s{ &locked } );
}

template <bool kTimeEach> void LockedTlsf( benchmark::State& state )
{
    LockingAllocator_c* locked = new LockingAllocator_c( NewTlsfHeap() );
    Run<kTimeEach>( state, Engine_s{ locked } );
    DeleteTlsfHeap( locked );
}

// Every thread of the benchmark shares one locked heap, as the engine's threads do.
template <bool kTimeEach> void SharedLockedTlsf( benchmark::State& state )
{
    static LockingAllocator_c* shared = new LockingAllocator_c( NewTlsfHeap() );
    Run<kTimeEach>( state, Engine_s{ shared } );
}

} // namespace

BENCHMARK( CHeap<false> )->Name( "Mixed/CHeap" );
BENCHMARK( Tlsf<false> )->Name( "Mixed/Tlsf" );
BENCHMARK( LockedCHeap<false> )->Name( "Mixed/LockedCHeap" );
BENCHMARK( LockedTlsf<false> )->Name( "Mixed/LockedTlsf" );
BENCHMARK( CHeap<false> )->Name( "Mixed/CHeap" )->Threads( 2 )->UseRealTime();
BENCHMARK( SharedLockedTlsf<false> )->Name( "Mixed/SharedLockedTlsf" )->Threads( 2 )->UseRealTime();

BENCHMARK( CHeap<true> )->Name( "MixedWorst/CHeap" );
BENCHMARK( Tlsf<true> )->Name( "MixedWorst/Tlsf" );
BENCHMARK( LockedCHeap<true> )->Name( "MixedWorst/LockedCHeap" );
BENCHMARK( LockedTlsf<true> )->Name( "MixedWorst/LockedTlsf" );
