// Out of memory: a small script is compiled and run with a failure injected at each heap allocation
// in turn, up to the run's last. No failure crashes or leaks; each one ends in "out of memory" in
// the log (a failed compile or a thread exception), and the machine stays usable afterwards.

#include <gtest/gtest.h>

#include <string>

#include "script/gmMachine.h"
#include "script/gmSysAlloc.h"
#include "script/gmTableObject.h"

namespace
{
// Tables, strings, a fork, a recursion that grows the thread stack, a function object and a
// format text past the native's inline buffer.
const char* const SCRIPT =
    "global t = {}; local i;"
    "for (i = 0; i < 20; i += 1) { t[i] = \"s\" + i; }"
    "global depth = function(n) { if (n == 0) { return 0; } return 1 + depth(n - 1); };"
    "local big = \"\";"
    "for (i = 0; i < 120; i += 1) { big = big + \"0123456789\"; }"
    "global formatted = format(big);"
    "fork { global forked = depth(3); }"
    "global x = t[19] + depth(300);";

std::string LogText( gmMachine& a_machine )
{
    std::string text;
    bool first = true;
    while ( const char* entry = a_machine.GetLog().GetEntry( first ) )
    {
        text += entry;
    }
    a_machine.GetLog().Reset();
    return text;
}

std::string GlobalText( gmMachine& a_machine, const char* a_name )
{
    char buffer[64];
    return a_machine.GetGlobals()->Get( &a_machine, a_name ).AsString( &a_machine, buffer, sizeof( buffer ) );
}

void RunScript( gmMachine& a_machine, const char* a_source )
{
    a_machine.ExecuteString( a_source, nullptr, true );
    for ( int frame = 0; frame < 10 && a_machine.Execute( 17 ) > 0; ++frame )
    {
    }
}

TEST( gmOutOfMemory, EveryFailedAllocationEndsCleanly )
{
    int failures = 0;
    for ( int allowed = 0;; ++allowed )
    {
        gmMachine machine;
        gmFailAllocationAfter( allowed );
        RunScript( machine, SCRIPT );
        const bool failed = !gmAllocationFailurePending();
        gmFailAllocationAfter( -1 );
        const std::string log = LogText( machine );
        if ( !failed )
        {
            // Past the run's last allocation: the script ran whole.
            EXPECT_EQ( log, "" );
            EXPECT_EQ( GlobalText( machine, "x" ), "s19300" );
            EXPECT_EQ( GlobalText( machine, "forked" ), "3" );
            break;
        }
        ++failures;
        // Reported, or not needed after all (a stack that could not shrink stays as it was).
        const bool reported = log.find( "out of memory\n" ) != std::string::npos;
        EXPECT_TRUE( reported || ( log.empty() && GlobalText( machine, "x" ) == "s19300" ) )
            << "allocation " << allowed << ": " << log;

        machine.CollectGarbage( true );
        RunScript( machine, "global y = 40 + 2;" );
        EXPECT_EQ( GlobalText( machine, "y" ), "42" ) << "allocation " << allowed;
        EXPECT_EQ( LogText( machine ), "" ) << "allocation " << allowed;
    }
    EXPECT_GT( failures, 10 );
}

// Memory used up while a thread keeps tables without end: from some allocation on every one
// fails, the log's own included. The thread stops, and its "out of memory" is in the log.
TEST( gmOutOfMemory, UsedUpMemoryStillLogsOutOfMemory )
{
    gmMachine machine;
    ASSERT_EQ( machine.ExecuteString(
                   "global kept = {};"
                   "global keep = function() { local n = 0; while ( 1 ) { kept[n] = {}; n += 1; } };",
                   nullptr, true ),
               0 );
    const gmVariable keep = machine.GetGlobals()->Get( &machine, "keep" );
    ASSERT_EQ( LogText( machine ), "" );
    machine.GetLog().ResetAndFreeMemory(); // its entry needs memory too
    gmFailAllocationAfter( 1000, true );
    machine.CreateThread( gmVariable::s_null, keep, nullptr );
    machine.Execute( 17 );
    gmFailAllocationAfter( -1 );
    EXPECT_EQ( LogText( machine ), "out of memory\n" );
    EXPECT_GT( machine.GetGlobals()->Get( &machine, "kept" ).GetTableObjectSafe()->Count(), 100 );
}

} // namespace
