#pragma once
// The thread watcher window: one button per thread of the global script machine; pressing one
// opens a source watcher on that thread. Opening a watcher installs the debugger's line hook.
// Main thread only.

#include "devtools/simgui_layout.h"

#include <vector>

class gmThread;

namespace gm_debug
{

class GmThreadWatcher : public SIMGUI::Layout
{
public:
    GmThreadWatcher();
    void draw() override;

    SIMGUI::ColorSet colors;
};

extern std::vector<common::StrongHandle<GmThreadWatcher>> s_thread_windows;

// Z.NewThreadWatchWindow(): opens a thread watcher; returns nothing.
int gmfNewThreadWatchWindow( gmThread* thread );
// Keeps the watcher and installs the line hook into the global script machine.
void PushGmThreadWatcher( const common::StrongHandle<GmThreadWatcher>& watcher );
// For gmMachine::ForEachThread, the watcher as context: the thread's button.
bool PushThreadToTable( gmThread* thread, void* context );

} // namespace gm_debug
