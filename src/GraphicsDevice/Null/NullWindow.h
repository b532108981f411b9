#pragma once
// A window with no screen behind it, for headless runs: it has the default size, is never
// minimised, and receives no events, so only the program itself ends the main loop.

#include "GraphicsDevice/GfxWindow.h"

namespace kel
{

class NullWindow_c : public GfxWindow_c
{
public:
    // Makes the window and registers it with the engine for per-frame updates.
    static NullWindow_c* Create( const char* folder );

    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    bool IsMinimised() const override { return false; }
    void SetVisible( bool visible ) override { m_visible = visible; }
    bool IsVisible() const { return m_visible; }

private:
    explicit NullWindow_c( const char* folder );

    int m_width;            // pixels
    int m_height;           // pixels
    bool m_visible = false; // as last set
};

} // namespace kel
