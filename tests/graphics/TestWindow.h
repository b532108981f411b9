#pragma once
// A window without a platform behind it that records where it was placed and whether it was
// maximised, on a clock the test sets.

#include "core/common/Types.h"
#include "graphics/GfxWindow.h"

#include <vector>

class TestWindow_c : public kel::GfxWindow_c
{
public:
    struct Placement_s
    {
        int x, y, width, height;
        bool operator==( const Placement_s& ) const = default;
    };

    TestWindow_c() : GfxWindow_c( "" ) { SetClock( Now ); }

    void SetVisible( bool ) override {}
    void SetMaximised() override { m_maximised = true; }
    bool GetMaximised() const override { return m_maximised; }
    void SetPosition( int x, int y, int width, int height ) override
    {
        m_placements.push_back( { x, y, width, height } );
        OnResize( x, y, width, height );
    }
    int GetDesktopWidth() const override { return 0; }
    int GetDesktopHeight() const override { return 0; }
    void LoadPositionSetting() override {}
    void SavePositionSetting() override {}
    void ErasePositionSetting() override {}
    void ShowSplashDialog( unsigned, bool ) override {}
    void* GetSplashDialogHandle() const override { return nullptr; }
    void CloseSplashDialog() override {}
    float CalculateMonitorAspectRatio() override
    {
        ++m_ratioCalculations;
        return m_monitorRatio;
    }

    static kel::u32 Now() { return ms_now; }

    static inline kel::u32 ms_now = 0; // milliseconds of the test's clock
    std::vector<Placement_s> m_placements;
    bool m_maximised = false;
    float m_monitorRatio = 16.0f / 9.0f;
    int m_ratioCalculations = 0;
};
