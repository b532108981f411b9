// Many threads allocating tables and strings while the collector runs between them; in debug
// builds also with a full collection at every allocation, the heap checker on throughout.
#include <gtest/gtest.h>

#include "gmTestCode.h"

namespace
{
int Yield( gmThread* ) { return GM_SYS_YIELD; }

// for i in 0..rounds: t = {}; t[("k" + i)] = i; t.self = t; keep[thread slot] = t; yield()
gmFunctionObject* Workload( gmMachine& machine, int rounds )
{
    gmTestCode code( machine );
    // Three values stay on the stack for the whole loop, as BC_SETLOCAL takes only the copy made
    // by BC_DUP; BC_POP2 and BC_POP remove them at the end. Each table refers to itself, so it is
    // freed only if the collector copes with cycles.
    code.Int( 0 ).Int( rounds ).Int( 0 ).Op( BC_DUP ).Op( BC_SETLOCAL, 0 )
        .Label( "step" ).Op( BC_FORRANGE, 0 ).Jump( BC_BRNZ, "end" )
        .Op( BC_PUSHTBL ).Op( BC_SETLOCAL, 1 )
        .Op( BC_GETLOCAL, 1 ).Str( "k" ).Op( BC_GETLOCAL, 0 ).Op( BC_OP_ADD ).Op( BC_GETLOCAL, 0 ).Op( BC_SETIND )
        .Op( BC_GETLOCAL, 1 ).Op( BC_GETLOCAL, 1 ).Sym( BC_SETDOT, "self" )
        .Sym( BC_GETGLOBAL, "keep" ).Op( BC_GETLOCAL, 0 ).Op( BC_GETLOCAL, 1 ).Op( BC_SETIND )
        .Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "yield" ).Op( BC_CALL, 0 ).Op( BC_POP )
        .Jump( BC_BRA, "step" )
        .Label( "end" ).Op( BC_POP2 ).Op( BC_POP ).Op( BC_RET );
    return code.Build( 0, 2 );
}

void RunWorkload( bool stress, int threads, int rounds )
{
    gmMachine machine;
    gmTestSetStress( machine, stress );
    static const gmFunctionEntry entries[] = { { "yield", Yield, nullptr } };
    machine.RegisterLibrary( entries, 1 );
    // Being a global keeps the table reachable. All threads write the same keys, so storing a
    // table drops the one another thread put there and makes garbage.
    machine.GetGlobals()->Set( &machine, "keep", gmVariable( machine.AllocTableObject() ) );
    // Small steps stretch a collection over many allocations, so threads change tables while it is
    // under way.
    machine.GetGC()->SetTraceWorkPerStep( 20 );
    machine.GetGC()->SetDestructWorkPerStep( 20 );
    gmFunctionObject* workload = Workload( machine, rounds );
    ASSERT_NE( workload, nullptr );
    machine.GetGlobals()->Set( &machine, "workload", gmVariable( workload ) );
    for ( int index = 0; index < threads; ++index )
    {
        machine.CreateThread( gmVariable(), gmVariable( workload ) );
    }
    int frames = 0;
    // A thread yields once a round and needs one more pass to end. The limit leaves a few spare
    // passes and stops the loop if a thread never ends.
    while ( machine.Execute( 17 ) > 0 && frames < rounds + 10 )
    {
        ++frames;
    }
    EXPECT_EQ( machine.GetThreadCount(), 0 );
    if ( !stress )
    {
        EXPECT_GT( machine.GetStatsGCNumIncCollects() + machine.GetStatsGCNumFullCollects(), 0 );
    }
    gmTableObject* keep = machine.GetGlobals()->Get( &machine, "keep" ).GetTableObjectSafe();
    ASSERT_NE( keep, nullptr );
    // Keys run from 0 to rounds - 1 whatever the number of threads: 200 threads of 60 rounds make
    // 12000 tables but leave 60 entries.
    EXPECT_EQ( keep->Count(), rounds );
    EXPECT_TRUE( machine.CollectGarbage( true ) );
}
} // namespace

TEST( gmStress, ManyThreadsAllocate ) { RunWorkload( false, 200, 60 ); }

#if GM_DEBUG_GC
TEST( gmStress, FullCollectionAtEveryAllocation ) { RunWorkload( true, 8, 12 ); }
#endif
