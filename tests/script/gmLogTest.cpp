// The machine's log: counting entries, dropping the ones added after a count, and the entry it
// keeps for running out of memory.

#include "script/gmLog.h"
#include "script/gmSysAlloc.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string Texts( gmLog& log )
{
    std::string texts;
    bool first = true;
    while ( const char* entry = log.GetEntry( first ) )
        texts += entry;
    return texts;
}

TEST( gmLogTest, TruncateKeepsTheFirstEntriesAndLogsOnAfterThem )
{
    gmLog log;
    EXPECT_EQ( log.GetEntryCount(), 0 );
    log.LogEntry( "a" );
    log.LogEntry( "b" );
    log.LogEntry( "c" );
    EXPECT_EQ( log.GetEntryCount(), 3 );

    log.TruncateEntries( 5 ); // more than there are: nothing changes
    EXPECT_EQ( Texts( log ), "a\nb\nc\n" );
    log.TruncateEntries( 1 );
    EXPECT_EQ( Texts( log ), "a\n" );
    log.LogEntry( "d" );
    EXPECT_EQ( Texts( log ), "a\nd\n" );
    log.TruncateEntries( 0 );
    EXPECT_EQ( log.GetEntryCount(), 0 );
    log.LogEntry( "e" );
    EXPECT_EQ( Texts( log ), "e\n" );
}

// Memory used up: the entry that finds no room is logged as "out of memory", once while that
// entry is in the log, and again after the log has let it go.
TEST( gmLogTest, AnEntryWithoutMemoryIsLoggedAsOutOfMemoryOnce )
{
    gmLog log;
    gmFailAllocationAfter( 0, true );
    log.LogEntry( "a table could not grow" );
    log.LogEntry( "b" );
    gmFailAllocationAfter( -1 );
    EXPECT_EQ( Texts( log ), "out of memory\n" );
    log.LogEntry( "c" );
    EXPECT_EQ( Texts( log ), "out of memory\nc\n" );

    log.ResetAndFreeMemory();
    gmFailAllocationAfter( 0, true );
    log.LogEntry( "d" );
    gmFailAllocationAfter( -1 );
    EXPECT_EQ( Texts( log ), "out of memory\n" );
}

} // namespace
