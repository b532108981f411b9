// The application's profiler timers: with the profiler enabled, each frame brackets the script
// bands with named timers under the root and clears the profiler's frame at its end.

#include "devtools/GM_Profiler.h"
#include "host/NimbusApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class BandApp_c : public NimbusApp
{
public:
    BandApp_c() : NimbusApp( 0, nullptr ) {}
    int GetLanguage() override { return 1; }
    void start_gm() override {}
};

TEST( NimbusAppProfilerTest, EachFrameTimesTheScriptBandsAndClearsTheFrame )
{
    BandApp_c app;
    app.init();
    GM_Profiler::enable( true );
    app.draw();
    app.draw();
    GM_Profiler::enable( false );

    std::vector<std::string> bands;
    for ( const GM_Profiler::Profile_Timer* timer : GM_Profiler::s_Proot->children )
    {
        bands.push_back( timer->name );
        EXPECT_EQ( timer->totalCalls, 2 ) << timer->name;
        EXPECT_EQ( timer->frameCalls, 0 ) << timer->name;
    }
    EXPECT_EQ( bands, ( std::vector<std::string>{ "threads prio 0-31", "threads prio 32-63",
                                                  "threads prio 64-191", "threads prio 192-255" } ) );
    app.shutdown();
}

} // namespace
