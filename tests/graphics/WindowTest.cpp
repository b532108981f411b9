// The platform-neutral window: the window-position file and its ranges, cursor inactivity on
// a test clock, the change handler and the monitor ratio cache.

#include "ScratchFolder.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using Placement_s = TestWindow_c::Placement_s;

// The file's bytes: four little-endian int32 and, when given, the maximised byte.
std::string PositionFile( int x, int y, int width, int height, int maximised = -1 )
{
    std::string bytes;
    // Going through uint32_t gives negative values their two's complement bytes: -5 becomes FB FF
    // FF FF, and 300 becomes 2C 01 00 00.
    for ( const int value : { x, y, width, height } )
    {
        for ( int i = 0; i < 4; ++i )
            bytes += char( ( uint32_t( value ) >> ( 8 * i ) ) & 0xFF );
    }
    // The default of -1 leaves the file at 16 bytes, while 0 or 1 makes it 17.
    if ( maximised >= 0 )
        bytes += char( maximised );
    return bytes;
}

TEST( WindowPositionFile, IsAppliedOnlyWhenEveryValueIsInRange )
{
    struct Case_s
    {
        Placement_s placement;
        bool applied;
    };
    // Positions may be 0 to 4095 and sizes 32 to 4095. Each rejected row breaks just one value,
    // and the last two rows sit on the limits.
    const Case_s kCases[] = {
        { { 4096, 0, 800, 600 }, false }, { { 0, -1, 800, 600 }, false },  { { 0, 0, 31, 600 }, false },
        { { 0, 0, 800, 4096 }, false },   { { -5, 0, 800, 600 }, false },  { { 0, 0, 800, 31 }, false },
        { { 0, 4095, 32, 4095 }, true },  { { 4095, 0, 4095, 32 }, true },
    };
    ScratchFolder_c folder;
    const std::string path = folder / "settings.cfg";
    for ( const Case_s& c : kCases )
    {
        const Placement_s& p = c.placement;
        WriteWholeFile( path, PositionFile( p.x, p.y, p.width, p.height, 1 ) );
        // A new window for each case, as the recorded placements would otherwise pile up.
        TestWindow_c window;
        // The result tells that the file could be read, not that its values were applied.
        EXPECT_TRUE( window.LoadWindowRegFromFile( path.c_str() ) );
        const std::vector<Placement_s> want =
            c.applied ? std::vector<Placement_s>{ p } : std::vector<Placement_s>{};
        EXPECT_EQ( window.m_placements, want ) << p.x << " " << p.y << " " << p.width << " " << p.height;
        // The file asks for maximised in each case, so a rejected placement must drop that flag as
        // well.
        EXPECT_EQ( window.m_maximised, c.applied );
    }
}

TEST( WindowPositionFile, ShortFilesAreIgnoredAndAMissingMaximisedByteIsZero )
{
    ScratchFolder_c folder;
    const std::string path = folder / "settings.cfg";
    TestWindow_c window;
    EXPECT_FALSE( window.LoadWindowRegFromFile( ( folder / "missing.cfg" ).c_str() ) );

    // 15 bytes is one short of the four integers. The load still succeeds but places nothing.
    WriteWholeFile( path, PositionFile( 10, 20, 640, 360 ).substr( 0, 15 ) );
    EXPECT_TRUE( window.LoadWindowRegFromFile( path.c_str() ) );
    EXPECT_TRUE( window.m_placements.empty() );

    WriteWholeFile( path, PositionFile( 10, 20, 640, 360 ) );
    EXPECT_TRUE( window.LoadWindowRegFromFile( path.c_str() ) );
    // The same window took all three loads, so a single entry also proves that the first two
    // placed nothing.
    EXPECT_EQ( window.m_placements, ( std::vector<Placement_s>{ { 10, 20, 640, 360 } } ) );
    EXPECT_FALSE( window.m_maximised );
}

TEST( WindowPositionFile, SavedPlacementLoadsBack )
{
    ScratchFolder_c folder;
    const std::string path = folder / "settings.cfg";
    TestWindow_c saved;
    // The test window passes this on to OnResize, which is how the base class learns the numbers
    // that it saves.
    saved.SetPosition( 300, 2, 1024, 576 );
    saved.m_maximised = true;
    EXPECT_TRUE( saved.SaveWindowRegToFile( path.c_str() ) );
    EXPECT_EQ( ReadWholeFile( path ), PositionFile( 300, 2, 1024, 576, 1 ) );

    // A fresh window, so that what it reports can only have come from the file.
    TestWindow_c loaded;
    EXPECT_TRUE( loaded.LoadWindowRegFromFile( path.c_str() ) );
    EXPECT_EQ( loaded.m_placements, ( std::vector<Placement_s>{ { 300, 2, 1024, 576 } } ) );
    EXPECT_TRUE( loaded.m_maximised );
    int x, y, width, height;
    loaded.GetPosition( x, y, width, height );
    EXPECT_EQ( ( Placement_s{ x, y, width, height } ), ( Placement_s{ 300, 2, 1024, 576 } ) );

    // The parent folders do not exist, so the file cannot be opened for writing.
    EXPECT_FALSE( saved.SaveWindowRegToFile( ( folder / "no/such/folder" ).c_str() ) );
}

TEST( WindowCursor, HidesAfterFiveStillSecondsAndSmallMovesDoNotCount )
{
    TestWindow_c window;
    // The clock is static and outlives each window, so every test that depends on time sets it
    // first.
    TestWindow_c::ms_now = 1000;
    window.SetCursorPosition( 100.0f, 100.0f );
    EXPECT_FALSE( window.IsCursorInactive() ); // hiding is off
    window.HideInactiveCursor( true );
    EXPECT_FALSE( window.IsCursorInactive() ); // the first position seen starts the time

    TestWindow_c::ms_now = 3000;
    // Only a move of more than 2 points counts. This one leaves the start time at 1000, so the
    // cursor is due to hide at 6000 and not at 8000.
    window.SetCursorPosition( 102.0f, 100.0f ); // exactly 2 points
    EXPECT_FALSE( window.IsCursorInactive() );
    TestWindow_c::ms_now = 1000 + 4999;
    EXPECT_FALSE( window.IsCursorInactive() );
    TestWindow_c::ms_now = 1000 + 5000;
    EXPECT_TRUE( window.IsCursorInactive() );

    // This move restarts the time at 6000, and the cursor is inactive again at 11000.
    window.SetCursorPosition( 102.0f, 102.5f ); // more than 2 points from (100, 100)
    EXPECT_FALSE( window.IsCursorInactive() );
    TestWindow_c::ms_now += 5000;
    EXPECT_TRUE( window.IsCursorInactive() );

    // The clock wraps: times are compared by their difference.
    TestWindow_c::ms_now = 0xFFFFFF00u;
    // Restarts the time 256 ms before the clock wraps. After 4999 ms the clock reads 4743, less
    // than the start, yet the unsigned difference is still 4999.
    window.CancelMouseInactivity();
    TestWindow_c::ms_now += 4999;
    EXPECT_FALSE( window.IsCursorInactive() );
}

TEST( WindowCursor, SwitchingHidingOffShowsTheCursorAtOnce )
{
    TestWindow_c window;
    TestWindow_c::ms_now = 0;
    window.HideInactiveCursor( true );
    // The hidden state is only brought up to date by this call, so the test repeats it after each
    // change of the clock.
    window.UpdateCursorInactivity();
    EXPECT_FALSE( window.IsCursorHiddenForInactivity() );
    TestWindow_c::ms_now = 5000;
    window.UpdateCursorInactivity();
    EXPECT_TRUE( window.IsCursorHiddenForInactivity() );

    // No update follows before the check: switching off must clear the hidden state by itself.
    window.HideInactiveCursor( false );
    EXPECT_FALSE( window.IsCursorHiddenForInactivity() );
    TestWindow_c::ms_now = 20000;
    // 15 seconds after the last update the cursor would be due to hide again if hiding were still
    // on.
    window.UpdateCursorInactivity();
    EXPECT_FALSE( window.IsCursorHiddenForInactivity() );
}

// Notes both kinds of call as text in one list, so that a single comparison checks their values,
// their number and their order.
class RecordingHandler_c : public kel::WindowChangeHandler_c
{
public:
    void OnResize( int width, int height ) override
    {
        m_calls.push_back( "resize " + Pair( width, height ) );
    }
    void OnReposition( int x, int y ) override { m_calls.push_back( "reposition " + Pair( x, y ) ); }

    static std::string Pair( int a, int b ) { return std::to_string( a ) + " " + std::to_string( b ); }
    std::vector<std::string> m_calls;
};

TEST( WindowChanges, TheHandlerHearsSizeThenPositionUntilRemoved )
{
    TestWindow_c window;
    // The size a window has before it is first placed.
    EXPECT_EQ( window.GetWidth(), 1280 );
    EXPECT_EQ( window.GetHeight(), 720 );
    RecordingHandler_c handler;
    window.SetChangeHandler( &handler );
    window.SetPosition( 7, 8, 640, 360 );
    EXPECT_EQ( handler.m_calls, ( std::vector<std::string>{ "resize 640 360", "reposition 7 8" } ) );
    EXPECT_EQ( window.GetWidth(), 640 );
    // Null removes the handler. The window still moves, but the list stays at the two earlier
    // calls.
    window.SetChangeHandler( nullptr );
    window.SetPosition( 0, 0, 800, 450 );
    EXPECT_EQ( handler.m_calls.size(), 2u );
}

TEST( WindowChanges, MonitorRatioIsCalculatedOnceUnlessAskedAgain )
{
    TestWindow_c window;
    EXPECT_FLOAT_EQ( window.GetMonitorAspectRatio( false ), 16.0f / 9.0f );
    // Changes what a new calculation would give, so a cached answer can be told from a fresh one.
    window.m_monitorRatio = 1.6f;
    EXPECT_FLOAT_EQ( window.GetMonitorAspectRatio( false ), 16.0f / 9.0f );
    EXPECT_FLOAT_EQ( window.GetMonitorAspectRatio( true ), 1.6f );
    // One for the first request and one for the forced request; the call between them used the
    // cache.
    EXPECT_EQ( window.m_ratioCalculations, 2 );
}

} // namespace
