#include "core/engine/Profiler.h"
#include "core/common/Platform.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace kel
{
namespace
{

// The report line of one slot: name padded to 31, seconds, percent, slot and calls.
std::string FindLine( const std::string& report, const char* name )
{
    const size_t start = report.find( name );
    return start == std::string::npos ? std::string()
                                      : report.substr( start, report.find( '\n', start ) - start );
}

TEST( ProfilerTest, CompareAgainstAnIdleFirstSlotUsesOneSecond )
{
    Profiler_c profiler;
    EXPECT_EQ( Profiler_c::Get(), &profiler );
    profiler.Start( 0, "idle" );
    profiler.Start( 1, "short" );
    profiler.Start( 2, "a name longer than thirty-one characters" );
    Platform_c::SleepThread( 2000 );
    profiler.AddResult( 1 );
    const double shortSeconds = profiler.StopResult( 1 ); // two calls, each since Start
    // Slot 2 runs at least this sleep, so it is longer whatever the machine's load.
    Platform_c::SleepThread( TimeoutUS_t( shortSeconds * 1e6 ) + 20000 );
    const double longSeconds = profiler.StopResult( 2 );
    ASSERT_GT( longSeconds, shortSeconds );

    testing::internal::CaptureStdout();
    EXPECT_TRUE( profiler.CompareResults( Profiler_c::kOutputStdout, nullptr, true, 0, 3, 1, 2, 999 ) );
    const std::string report = testing::internal::GetCapturedStdout();

    EXPECT_EQ( report.find( "\nKELProfiler Compare results\n" ), 0u );
    EXPECT_NE( report.find( std::string( 87, '-' ) + "\n" ), std::string::npos );
    // Sorted by time after the first slot; the slot outside the table is left out.
    EXPECT_LT( report.find( "idle" ), report.find( "a name longer" ) );
    EXPECT_LT( report.find( "a name longer" ), report.find( "short" ) );
    EXPECT_EQ( report.find( "\t\t999\t\t" ), std::string::npos ); // no row of slot 999

    char want[128];
    std::snprintf( want, sizeof( want ), "%-31s\t\t%f\t\t%f\t\t%d\t\t%d", "short", shortSeconds,
                   shortSeconds * 100.0, 1, 2 );
    EXPECT_EQ( FindLine( report, "short" ), want );
    EXPECT_EQ( FindLine( report, "a name longer" ).substr( 0, 33 ), "a name longer than thirty-one c\t\t" );
}

} // namespace
} // namespace kel
