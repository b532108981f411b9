/*
 * Shows the script machine's threads as buttons and turns a press into a source window. A new
 * watcher goes from gmfNewThreadWatchWindow to PushGmThreadWatcher, which keeps it in
 * s_thread_windows; draw then runs PushThreadToTable over the threads with the watcher as context.
 */
#include "devtools/gm_thread_watcher.h"

#include "devtools/gm_debugger.h"
#include "devtools/gm_source_watcher.h"
#include "devtools/simgui_objects.h"
#include "script/gmDebugHooks.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptHost.h"

#include <algorithm>

namespace gm_debug
{

std::vector<common::StrongHandle<GmThreadWatcher>> s_thread_windows;

GmThreadWatcher::GmThreadWatcher() : Layout( 120, 120, 700, 500 )
{
    name = "threads";
    colors.normal = colors.active = colors.passive = { 0.0f, 0.0f, 0.0f, 1.0f };
    SIMGUI::LayoutManager::s_me.addLayout( common::StrongHandle<Layout>( this ), false );
    enableCloseButton();
}

void GmThreadWatcher::draw()
{
    if ( close_box == 0 )
    {
        // Dropping the list's handle may end this object's life, so draw returns at once without
        // touching a member.
        std::erase_if( s_thread_windows, [this]( const auto& window ) { return window.get() == this; } );
        return;
    }
    if ( tarvo::g_Pgm == nullptr )
        return;
    SIMGUI::PushColorSet( colors );
    tarvo::g_Pgm->ForEachThread( PushThreadToTable, this );
    SIMGUI::PopColorSet();
}

int gmfNewThreadWatchWindow( gmThread* )
{
    PushGmThreadWatcher( common::StrongHandle<GmThreadWatcher>( new GmThreadWatcher ) );
    return GM_OK;
}

void PushGmThreadWatcher( const common::StrongHandle<GmThreadWatcher>& watcher )
{
    s_thread_windows.push_back( watcher );
    // With no machine the watcher is still kept, but no hook is set for it.
    if ( tarvo::g_Pgm != nullptr )
        tarvo::g_Pgm->m_debugUser[0] = reinterpret_cast<void*>( gmLineHook( line_callback ) );
}

bool PushThreadToTable( gmThread* thread, void* context )
{
    const std::string label = thread_label( *thread );
    // Watcher address plus thread id is the button's identity, so two watchers listing the same
    // thread do not share a button.
    if ( SIMGUI::button( SIMGUI::ID( context, thread->GetId() ), label.c_str(), nullptr ) )
        s_source_windows.push_back(
            common::StrongHandle<GmSourceWatcher>( new GmSourceWatcher( *thread ) ) );
    return true;
}

} // namespace gm_debug
