// The machine's log: counting entries and dropping the ones added after a count.

#include "script/gmLog.h"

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

} // namespace
