#pragma once
// The application on the engine: the main loop with its frame lock, the left-Alt keys
// (Q quits, F toggles full screen), the mouse feed, and the buffer swap that ends each
// frame. The loop runs frames until the engine's update reports the quit flag; the engine
// updates once before the first frame and once after each frame's wait, so the frame time
// it measures includes the wait. Main thread only.

#include "engine/lib/framework/BaseApp.h"
#include "engine/lib/framework/FrameLock.h"

namespace framework
{

class kel_App : public BaseApp
{
public:
    // Starts the application, runs frames until the engine's quit flag is set and shuts the
    // application down. A second call only shuts it down again.
    void run();

    // Closes the CPU-time span, presents the frame, counts it and restarts both records.
    void postdraw() override;
    int getWindowWidth() override;
    int getWindowHeight() override;
    int getWindowOffsetX() const { return 0; }
    int getWindowOffsetY() const { return 0; }

protected:
    explicit kel_App( const FrameClock_c& clock = GetMonotonicFrameClock() ) : m_frameLock( clock ) {}

    // Left Alt with F, after full screen has been toggled.
    virtual void onFullScreenKey() {}

private:
    // One frame's work, skipped while the window is minimised or no frame can be opened.
    void runFrame();
    // Left-Alt keys and the mouse feed from the engine's input.
    void readInput();

    FrameLock_c m_frameLock;
};

} // namespace framework
