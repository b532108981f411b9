#pragma once
// The application on the engine: the main loop with its frame lock, the left-Alt keys
// (Q quits, F toggles full screen), the mouse feed, and the render layer around each frame's
// drawing (the wrapper's frame start, the render window's presentation). The loop runs
// frames until the engine's update reports the quit flag; the engine updates once before the
// first frame and once after each frame's wait, so the frame time it measures includes the
// wait. Main thread only.

#include "core/framework/BaseApp.h"
#include "host/app/FrameLock.h"

namespace framework
{

class kel_App : public BaseApp
{
public:
    // Starts the application, runs frames until the engine's quit flag is set and shuts the
    // application down. A second call only shuts it down again.
    void run();

    // Begins the render-state wrapper's frame.
    void predraw() override;
    // Closes the CPU-time span, presents the frame through the render window, counts it and
    // restarts both records.
    void postdraw() override;
    // The render window's drawing area.
    int getWindowWidth() override;
    int getWindowHeight() override;
    int getWindowOffsetX() const;
    int getWindowOffsetY() const;

protected:
    explicit kel_App( const FrameClock_c& clock = GetMonotonicFrameClock() ) : m_frameLock( clock ) {}

    // Left Alt with F, after full screen has been toggled.
    virtual void onFullScreenKey() {}

private:
    // Counts frames from 0 and sets up the render-state wrapper and the render window; returns
    // the window's result.
    int init_internal();
    // Drops the render-state wrapper.
    void shutdown_internal();
    // One frame's work, skipped while the window is minimised or no frame can be opened.
    void runFrame();
    // Left-Alt keys and the mouse feed from the engine's input.
    void readInput();

    FrameLock_c m_frameLock;
};

} // namespace framework
