#pragma once
// The source watcher window: "Run" and "Step" buttons, then the source of the function the watched
// thread runs, one button per line; the current line is green, breakpoints red, a breakpoint on
// the current line yellow. Pressing a line toggles a breakpoint there. Main thread only.

#include "devtools/simgui_layout.h"

#include <vector>

class gmThread;

namespace gm_debug
{

class GmSourceWatcher : public SIMGUI::Layout
{
public:
    explicit GmSourceWatcher( const gmThread& thread );
    void draw() override;

    // "Run": leaves any break or step and resumes every stopped thread.
    static void pushRun();
    // "Step": resumes the viewed thread alone until its next line.
    static void pushStep();

    int thread_id; // the watched thread, looked up at each draw
    common::StrongHandle<SIMGUI::Layout> child;
    SIMGUI::ColorSet base_colors;
    SIMGUI::ColorSet current_colors;
    SIMGUI::ColorSet break_current_colors;
    SIMGUI::ColorSet break_colors;

private:
    // The source lines with their buttons, inside the child pane.
    void drawSource( const gmThread& thread );
};

extern std::vector<common::StrongHandle<GmSourceWatcher>> s_source_windows;

} // namespace gm_debug
