// The display base: size changes and the mode list's sanitising and closest-mode search.

#include "TestWindow.h"
#include "graphics/GfxDisplay.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{

using kel::VideoMode_s;

// A display without a screen behind it: the overrides do nothing or count their calls, which
// leaves the base class logic to be tested.
class TestDisplay_c : public kel::GfxDisplay_c
{
public:
    // The modes go straight into the base's list. UpdateModeList only counts here, so asking for
    // an update does not replace them.
    explicit TestDisplay_c( std::initializer_list<VideoMode_s> modes = {} )
    {
        for ( const VideoMode_s& mode : modes )
            m_modes.PushBack( mode );
    }
    bool Create( const kel::GfxDisplayDesc_c& ) override { return true; }
    void Shutdown() override {}
    void SwapBuffers() override {}
    void SetSwapInterval( int ) override {}
    void OnResize() override { ++m_resizes; }
    void UpdateModeList() override { ++m_listUpdates; }

    void SetCurrentModeIndex( int index ) { m_currentMode = index; }
    // width × height of each mode, in order.
    std::vector<std::pair<int, int>> Sizes() const
    {
        std::vector<std::pair<int, int>> sizes;
        for ( const VideoMode_s& mode : GetModes() )
            sizes.emplace_back( mode.width, mode.height );
        return sizes;
    }

    int m_resizes = 0;
    int m_listUpdates = 0;
};

using Sizes_t = std::vector<std::pair<int, int>>;

TEST( DisplaySize, OnlyAChangeIsReported )
{
    TestDisplay_c display;
    display.SetSize( 1280, 720 );
    EXPECT_EQ( display.m_resizes, 1 );
    display.SetSize( 1280, 720 );
    EXPECT_EQ( display.m_resizes, 1 );
    // A change in one dimension is enough.
    display.SetSize( 1280, 721 );
    EXPECT_EQ( display.m_resizes, 2 );
    EXPECT_EQ( display.GetHeight(), 721 );
}

TEST( DisplayModes, DuplicatesGoAndTheClosestModeFitsOrIsTheLargest )
{
    TestDisplay_c display{ { 1280, 720, 60, 0, 0 }, { 1920, 1080, 60, 0, 7 }, { 1280, 720, 60, 0, 9 } };
    // Showing all modes asks for a new list once, and it turns off the ratio filter, so only the
    // duplicate can go.
    display.SetShowAllModes( true );
    EXPECT_EQ( display.m_listUpdates, 1 );
    display.SanitiseModeList();
    // The two 1280 x 720 entries differ in their last field alone, which does not keep them apart.
    EXPECT_EQ( display.Sizes(), ( Sizes_t{ { 1280, 720 }, { 1920, 1080 } } ) );
    EXPECT_EQ( display.GetClosestMode( 1600, 900, 60, 0 ), 0 );
    EXPECT_EQ( display.GetClosestMode( 800, 600, 60, 0 ), 1 ); // nothing fits
    EXPECT_EQ( display.GetClosestMode( 1920, 1080, 60, 0 ), 1 );
}

TEST( DisplayModes, FittingModesPreferRefreshThenWidthThenHeight )
{
    TestDisplay_c display{
        { 1600, 900, 60, 0, 0 }, { 1280, 720, 75, 0, 0 }, { 1280, 1024, 75, 0, 0 }, { 1280, 720, 60, 1, 0 } };
    // Refresh 0 sets no limit. The 75 Hz modes beat the wider 60 Hz one, and of those two, equal
    // in width, the taller wins.
    EXPECT_EQ( display.GetClosestMode( 1920, 1080, 0, 0 ), 2 );  // any refresh: 75 Hz, the taller
    EXPECT_EQ( display.GetClosestMode( 1920, 1080, 60, 0 ), 0 ); // 60 Hz at most: the widest
    EXPECT_EQ( display.GetClosestMode( 1280, 720, 60, 1 ), 3 );  // exact, flags included
    // No mode has these flags, so there is no exact match, and the search by fit does not rule out
    // mode 3 for its flags.
    EXPECT_EQ( display.GetClosestMode( 1280, 720, 60, 2 ), 3 );  // the only one that fits
}

TEST( DisplayModes, AnEmptyListKeepsItsIndex )
{
    TestDisplay_c display;
    display.SetCurrentModeIndex( 3 );
    // An empty list also gives 0, so the result does not prove that a mode exists.
    EXPECT_EQ( display.GetClosestMode( 1280, 720, 60, 0 ), 0 );
    display.SanitiseModeList();
    EXPECT_EQ( display.GetCurrentModeIndex(), 3 );
}

TEST( DisplayModes, ModesMoreThanTwoPercentOffTheMonitorRatioGoAndTheCurrentModeFollows )
{
    TestWindow_c window; // a 16:9 monitor
    // Against 16:9, or 1.778, 1280 x 735 is 1.741 and about 2.04% off, so it goes, while 1280 x
    // 706 is 1.813 and about 1.98% off, so it stays.
    TestDisplay_c display{ { 1280, 800, 60, 0, 0 },
                           { 1366, 768, 60, 0, 0 },
                           { 1280, 735, 60, 0, 0 },
                           { 1280, 706, 60, 0, 0 },
                           { 1280, 720, 60, 0, 0 } };
    display.SetDefaultMode( 1280, 720, 60 );
    EXPECT_EQ( display.GetCurrentModeIndex(), 4 );
    display.SanitiseModeList();
    EXPECT_EQ( display.Sizes(), ( Sizes_t{ { 1280, 706 }, { 1280, 720 }, { 1366, 768 } } ) );
    // Sorting by width and then height moved 1280 x 720 from index 4 to 1, and the current index
    // moved with it.
    EXPECT_EQ( display.GetCurrentModeIndex(), 1 );

    TestDisplay_c all{ { 1280, 800, 60, 0, 0 }, { 1280, 720, 60, 0, 0 } };
    all.SetShowAllModes( true );
    all.SanitiseModeList();
    // The 16:10 mode stays this time, but the list is still sorted.
    EXPECT_EQ( all.Sizes(), ( Sizes_t{ { 1280, 720 }, { 1280, 800 } } ) );
}

} // namespace
