#pragma once
// The desktop window on SDL2, with the OpenGL context that the device draws through. It
// starts hidden; its per-frame update drains SDL's event queue, and a quit or close event
// sets the engine's quit flag.

#include "GraphicsDevice/GfxWindow.h"

struct SDL_Window;

namespace kel
{

class SdlWindow_c : public GfxWindow_c
{
public:
    // Makes the window with its OpenGL context and registers it with the engine for
    // per-frame updates. Null, with the reason in error, when SDL has no display or the
    // window or context cannot be made. SDL's invisible offscreen and dummy drivers count
    // as no display unless SDL_VIDEODRIVER names them.
    static SdlWindow_c* Create( bool visible, const char* folder, String_c& error );
    ~SdlWindow_c() override;

    void Update( float seconds ) override;

    int GetWidth() const override;
    int GetHeight() const override;
    bool IsMinimised() const override;
    void SetVisible( bool visible ) override;
    void SetResizeParams( const WindowResizeParams_s& params ) override;
    void ClampCursorToWindow( bool on ) override;

    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    SdlWindow_c( const char* folder, SDL_Window* window, void* context );

    SDL_Window* m_window; // owned
    void* m_context;      // the OpenGL context; owned
};

} // namespace kel
