#pragma once
// The OpenGL display on the SDL window: it owns the window's OpenGL context, presents by
// swapping the window, and lists the modes of the window's screen. Full screen is the
// window's.

#include "graphics/GfxDisplay.h"

namespace kel
{

class SdlWindow_c;

class SdlGlDisplay_c : public GfxDisplay_c
{
public:
    // window: outlives the display.
    explicit SdlGlDisplay_c( SdlWindow_c& window ) : m_window( window ) {}
    ~SdlGlDisplay_c() override;

    // Makes the context, makes it current, takes the drawable size and lists the modes; false,
    // leaving no context, when the context cannot be made or made current.
    bool Create( const GfxDisplayDesc_c& desc ) override;
    // Deletes the context.
    void Shutdown() override;
    void SwapBuffers() override;
    // Asks SDL for the interval; a driver without it keeps its own.
    void SetSwapInterval( int interval ) override;
    // The screen's modes as SDL lists them, sanitised; the desktop mode is current.
    void UpdateModeList() override;
    bool IsFullScreen() const override;
    void SetFullScreen( bool on ) override;
    void MakeCurrent() override;

private:
    SdlWindow_c& m_window;
    void* m_context = nullptr; // owned; null before Create and after Shutdown
};

} // namespace kel
