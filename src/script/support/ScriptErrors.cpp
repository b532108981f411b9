/*
 * Prints pending log entries and, on request, ends the process. gmCheckErrors is
 * gmCheckErrorsSince from entry 0; the log's entry count serves as a bookmark, so that entries
 * older than it survive a truncation.
 */
#include "script/support/ScriptErrors.h"

#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptHost.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Prints the entries with index first <= i < end.
void PrintEntries( gmLog& log, int first, int end, const char* prefix )
{
    bool start = true;
    int index = 0;
    while ( const char* entry = log.GetEntry( start ) )
    {
        if ( index >= first && index < end )
            std::printf( "GM: %s%s", prefix, entry );
        ++index;
    }
}
} // namespace

void gmCheckErrors( gmMachine* machine, bool stop )
{
    gmCheckErrorsSince( machine, stop, 0, "" );
}

void gmCheckErrorsSince( gmMachine* machine, bool stop, int firstEntry, const char* prefix )
{
    gmLog& log = machine->GetLog();
    const int count = log.GetEntryCount();
    if ( count <= firstEntry )
        return;
    // The process is about to end, so older entries are printed now or lost. With firstEntry 2 and
    // count 5, entries 0 and 1 go out bare, then 2 to 4 with prefix.
    if ( stop )
        PrintEntries( log, 0, firstEntry, "" );
    PrintEntries( log, firstEntry, count, prefix );
    if ( stop )
    {
        // gmHaltExit uses _Exit, which need not flush buffered output.
        std::fflush( stdout );
        gmHaltExit();
    }
    log.TruncateEntries( firstEntry );
}

void gmHaltExit()
{
    std::_Exit( EXIT_FAILURE );
}

void gmfDumpStack()
{
    gmMachine* machine = tarvo::g_Pgm;
    gmThread* thread = machine ? machine->GetCurrentThread() : nullptr;
    if ( !thread )
        return;
    gmLog& log = machine->GetLog();
    // Taken before the stack is logged, so the truncation below drops just the dump's entries.
    const int pending = log.GetEntryCount();
    thread->LogCallStack( true );
    bool start = true;
    while ( const char* entry = log.GetEntry( start ) )
    {
        std::fputs( entry, stderr );
        std::fflush( stderr );
    }
    log.TruncateEntries( pending );
}
