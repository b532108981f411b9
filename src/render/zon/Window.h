#pragma once
// The letterboxed render window: turns the desktop window's size into a 16:9 drawing area
// (the largest that fits, optionally within a size limit), draws black bars over the strips it
// leaves, and, when the window is larger than the limit, has drawing go into an offscreen back
// buffer of the limited size that is stretched to the window at presentation. It tells the
// framework mouse how window pixels map into the drawing area and presents each frame. A
// frame in which a resize became pending is not presented, nor is the one after it. There is
// one, _instance; setup needs the device, the wrapper and the desktop window. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "graphics/DepthStencilState.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GfxWindow.h"
#include "graphics/SamplerState.h"
#include "graphics/ShaderProgram.h"
#include "graphics/VertexArray.h"
#include "render/zon/Viewport.h"
#include "render/zon/WindowLayout.h"

namespace zon
{

class Window : public kel::WindowChangeHandler_c
{
public:
    static Window _instance;
    // A size limit that limits nothing.
    static constexpr int kNoLimit = 0x7FFFFFFF;

    // Stops being the desktop window's change handler.
    ~Window() override;

    // Area 1920 × 1080 at (0, 0), no size limit; loads the blit and plain-colour programs,
    // makes the no-depth state, lays out for the window's size and becomes its change handler.
    int setup();
    // Lays out again, makes the area the wrapper's viewport and scissor, and a grey clear colour.
    void resetContext();
    // resetContext, and becomes the change handler again.
    void makeNewContext();
    // The wrapper's viewport and scissor become the drawing area; the scissor test goes on.
    void setScreenViewport();
    // Once a frame: selects the back buffer (the offscreen one, or the window) as the render
    // target, and after a layout clears it with depth 1.
    void bindBackBuffer();
    // Binds the back buffer, or the window, on the graphics context and nothing else.
    void bindBackBufferNoScene();
    void unbindBackBufferNoScene();
    // Ends the frame: blits the back buffer, draws the bars and presents.
    int swapBuffers();
    void swap_internal();
    // Inside a frame the layout waits for the presentation; outside it happens at once.
    void OnResize( int width, int height ) override;
    bool OnResetDevice();
    // Releases the window's GPU objects while the device still exists; the wrapper's
    // destructor calls it.
    void shutdown_internal();

    // Lays the drawing area out for the desktop window's present size.
    void initViewport();

    // Holds the drawing area to at most width × height back-buffer pixels, from the next
    // presentation on.
    void setBackBufferSizeLimit( int width, int height );

    // The drawing area in back-buffer pixels, with its aspect.
    const Viewport& getArea() const { return m_area; }
    int getBackBufferWidth() const { return m_backBufferWidth; }
    int getBackBufferHeight() const { return m_backBufferHeight; }
    bool isResizePending() const { return m_resizePending; }
    // Null while drawing goes straight to the window.
    const kel::IntrusivePtr_c<kel::FrameBuffer_c>& getBackBuffer() const { return m_backBuffer; }
    // Null without bars.
    const kel::IntrusivePtr_c<kel::VertexArray_c>& getBarStrip() const { return m_barStrip; }

private:
    Viewport m_area = { 0, 0, 1920, 1080, kAreaAspect };
    int m_maxWidth = kNoLimit; // back-buffer pixels
    int m_maxHeight = kNoLimit;
    int m_windowWidth = 0; // the desktop window's at the last layout
    int m_windowHeight = 0;
    int m_backBufferWidth = 0; // drawing happens at this size
    int m_backBufferHeight = 0;
    bool m_resizePending = false;
    bool m_needsClear = true; // set by each layout
    bool m_skipPresent = false;
    kel::IntrusivePtr_c<kel::SamplerState_c> m_blitSampler;
    kel::IntrusivePtr_c<kel::FrameBuffer_c> m_backBuffer; // null: drawing goes to the window
    kel::IntrusivePtr_c<kel::VertexArray_c> m_blitQuad;
    kel::IntrusivePtr_c<kel::VertexArray_c> m_barStrip; // null: no bars
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_blitProgram;
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_plainProgram;
    kel::IntrusivePtr_c<kel::DepthStencilState_c> m_noDepthState;
};

} // namespace zon
