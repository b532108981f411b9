#pragma once
// A display without a screen, for the null device: it takes the window's size, has no modes,
// switches full screen only in its flag and presents nothing. Its calls go to the null
// device's call log.

#include "graphics/GfxDisplay.h"

namespace kel
{

class NullDisplay_c : public GfxDisplay_c
{
public:
    // Takes the window's content size (0 × 0 without a window); always true.
    bool Create( const GfxDisplayDesc_c& desc ) override;
    void Shutdown() override;
    void SwapBuffers() override;
    void SetSwapInterval( int interval ) override;
    bool IsFullScreen() const override;
    void SetFullScreen( bool on ) override;
    void MakeCurrent() override;

private:
    bool m_fullScreen = false; // as last set
};

} // namespace kel
