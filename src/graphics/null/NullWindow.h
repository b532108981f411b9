#pragma once
// A window with no screen behind it, for headless runs: it keeps the default size unless placed,
// is never minimised, keeps no position file and receives no events, so only the program
// itself ends the main loop.

#include "graphics/GfxWindow.h"

namespace kel
{

class NullWindow_c : public GfxWindow_c
{
public:
    // Makes the window and registers it with the engine for per-frame updates.
    static NullWindow_c* Create( const char* folder );

    void SetVisible( bool visible ) override { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetPosition( int x, int y, int width, int height ) override { OnResize( x, y, width, height ); }
    int GetDesktopWidth() const override { return 0; }
    int GetDesktopHeight() const override { return 0; }
    void LoadPositionSetting() override {}
    void SavePositionSetting() override {}
    void ErasePositionSetting() override {}
    void ShowSplashDialog( [[maybe_unused]] unsigned number, [[maybe_unused]] bool flag ) override
    {
        m_splashShown = true;
    }
    void* GetSplashDialogHandle() const override
    {
        return m_splashShown ? const_cast<NullWindow_c*>( this ) : nullptr;
    }
    void CloseSplashDialog() override { m_splashShown = false; }
    float CalculateMonitorAspectRatio() override { return 1.0f; }

private:
    explicit NullWindow_c( const char* folder ) : GfxWindow_c( folder ) {}

    bool m_visible = false;     // as last set
    bool m_splashShown = false; // ShowSplashDialog until closed
};

} // namespace kel
