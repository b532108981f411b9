// Collector cases: born-black survival, the deletion barrier, revived strings, pacing figures,
// a budget of 0, and stress runs with the debug heap checker.
#include <gtest/gtest.h>

#include "gmTestCode.h"

namespace
{
// Steps until the current cycle finishes (starting one when idle).
void FinishCycle( gmMachine& machine )
{
    gmGarbageCollector* collector = machine.GetGC();
    collector->ReclaimObjectsAndRestartCollection();
    while ( !collector->Collect() )
    {
    }
}
} // namespace

TEST( gmCollector, BornBlackSurvivesItsCycle )
{
    gmMachine machine;
    FinishCycle( machine );
    machine.GetGC()->ReclaimObjectsAndRestartCollection();
    machine.GetGC()->Collect(); // roots
    gmTableObject* orphan = machine.AllocTableObject();
    while ( !machine.GetGC()->Collect() )
    {
    }
    EXPECT_TRUE( machine.CheckReference( orphan ) );
    FinishCycle( machine ); // unreached: garbage
    FinishCycle( machine ); // destructed
    EXPECT_FALSE( machine.CheckReference( orphan ) );
}

TEST( gmCollector, DeletionBarrierKeepsTheOldValue )
{
    gmMachine machine;
    gmTableObject* holder = machine.AllocTableObject();
    machine.GetGlobals()->Set( &machine, "holder", gmVariable( holder ) );
    gmTableObject* value = machine.AllocTableObject();
    holder->Set( &machine, gmVariable( 1 ), gmVariable( value ) );
    FinishCycle( machine );
    FinishCycle( machine ); // both are now white survivors of the last cycle

    machine.GetGC()->ReclaimObjectsAndRestartCollection();
    machine.GetGC()->Collect(); // roots: globals grey
    gmTableObject* elsewhere = machine.AllocTableObject();
    machine.GetGlobals()->Set( &machine, "elsewhere", gmVariable( elsewhere ) );
    elsewhere->Set( &machine, gmVariable( 1 ), gmVariable( value ) ); // black holder of a white value
    holder->Set( &machine, gmVariable( 1 ), gmVariable() );           // the barrier greys it
    while ( !machine.GetGC()->Collect() )
    {
    }
    FinishCycle( machine );
    EXPECT_TRUE( machine.CheckReference( value ) );
    EXPECT_EQ( elsewhere->Get( gmVariable( 1 ) ).GetTableObjectSafe(), value );
}

TEST( gmCollector, RevivedStringIsReused )
{
    gmMachine machine;
    gmStringObject* string = machine.AllocStringObject( "revive me" );
    FinishCycle( machine );                                 // unreached: white
    machine.GetGC()->ReclaimObjectsAndRestartCollection(); // now in the garbage segment
    EXPECT_TRUE( machine.CheckReference( string ) );
    EXPECT_EQ( machine.AllocStringObject( "revive me" ), string );
    machine.GetGlobals()->Set( &machine, "kept", gmVariable( string ) );
    while ( !machine.GetGC()->Collect() )
    {
    }
    FinishCycle( machine );
    EXPECT_TRUE( machine.CheckReference( string ) );
    EXPECT_STREQ( string->GetString(), "revive me" );
}

TEST( gmCollector, ZeroBudgetStillAdvances )
{
    gmMachine machine;
    machine.GetGC()->SetTraceWorkPerStep( 0 );
    machine.GetGC()->SetDestructWorkPerStep( 0 );
    for ( int index = 0; index < 10; ++index )
    {
        machine.AllocTableObject();
    }
    FinishCycle( machine );
    FinishCycle( machine );
    EXPECT_TRUE( machine.GetGC()->IsIdle() );
}

TEST( gmCollector, PacingFigures )
{
    struct Case_s
    {
        int m_used;      // memory in use after the full collection
        bool m_auto;
        int m_hard;
        int m_soft;
    };
    const Case_s cases[] = {
        { 120000, true, 180000, 162000 },
        { 100000, true, 131072, 104856 },
        { 120000, false, 131072, 117964 },
    };
    for ( const Case_s& c : cases )
    {
        gmMachine machine;
        machine.SetAutoMemoryUsage( c.m_auto );
        // Reachable strings fill the memory to the figure.
        gmTableObject* keep = machine.AllocTableObject();
        machine.GetGlobals()->Set( &machine, "keep", gmVariable( keep ) );
        machine.GetGlobals()->Set( &machine, "last", gmVariable( 0 ) );
        EXPECT_TRUE( machine.CollectGarbage( true ) );
        int index = 0;
        while ( machine.GetCurrentMemoryUsage() < c.m_used - 2000 )
        {
            char text[600];
            std::snprintf( text, sizeof( text ), "%0500d", index );
            keep->Set( &machine, gmVariable( index++ ), gmVariable( machine.AllocStringObject( text ) ) );
        }
        char text[4000];
        int rest = c.m_used - machine.GetCurrentMemoryUsage() - 28 - 1;
        ASSERT_GT( rest, 512 ); // a text above 512 bytes counts exactly
        std::snprintf( text, sizeof( text ), "%0*d", rest, index );
        machine.GetGlobals()->Set( &machine, "last", gmVariable( machine.AllocStringObject( text ) ) );
        ASSERT_EQ( machine.GetCurrentMemoryUsage(), c.m_used );
        machine.SetDesiredMemoryUsageHard( GM_DEFAULT_MEM_HARD );
        machine.SetDesiredMemoryUsageSoft( GM_DEFAULT_MEM_SOFT );
        EXPECT_TRUE( machine.CollectGarbage( true ) );
        EXPECT_EQ( machine.GetCurrentMemoryUsage(), c.m_used );
        EXPECT_EQ( machine.GetDesiredMemoryUsageHard(), c.m_hard );
        EXPECT_EQ( machine.GetDesiredMemoryUsageSoft(), c.m_soft );
        EXPECT_TRUE( machine.IsGCRunning() ); // a new cycle is under way
    }
}
