/*
 * Draws a script thread's source as a window of buttons and turns presses into debugger actions. A
 * window keeps the thread's id and looks the thread up at each draw; drawSource then fetches its
 * function, current line and breakpoints. Run and Step both clear the shared break and step
 * globals before they resume anything. Colours go through a shared stack, so drawSource pops as
 * many sets as it pushes.
 */
#include "devtools/gm_source_watcher.h"

#include "core/common/StringUtil.h"
#include "devtools/gm_debugger.h"
#include "devtools/simgui_objects.h"
#include "script/gmDebugHooks.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptHost.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gm_debug
{

// The constructor adds a window to the LayoutManager but not to this list, so the code that
// creates one must add it here. draw takes a closed window out.
std::vector<common::StrongHandle<GmSourceWatcher>> s_source_windows;

namespace
{
SIMGUI::ColorSet Faces( float r, float g, float b )
{
    SIMGUI::ColorSet set;
    // All three states get one colour, so a line keeps its meaning whatever state its button is
    // in. white keeps its default.
    set.normal = set.active = set.passive = { r, g, b, 1.0f };
    return set;
}

void ResetDebugState()
{
    s_break = false;
    s_enable_break = false;
    s_step = 0;
    s_yield_call = false;
}
} // namespace

GmSourceWatcher::GmSourceWatcher( const gmThread& thread )
    : Layout( 150, 150, 400, 500 ), thread_id( thread.GetId() ), base_colors( Faces( 0.0f, 0.0f, 0.0f ) ),
      current_colors( Faces( 0.0f, 0.7f, 0.0f ) ), break_current_colors( Faces( 0.7f, 0.7f, 0.0f ) ),
      break_colors( Faces( 0.7f, 0.0f, 0.0f ) )
{
    SIMGUI::LayoutManager::s_me.addLayout( common::StrongHandle<Layout>( this ), false );
    enableCloseButton();
    name = thread.GetDebugName();
    child = common::StrongHandle<Layout>( new Layout( 100, 100, 380, 450 ) );
    child->flags = FLAG_CLIP | FLAG_VERTICAL | FLAG_MINIMIZE_BOX | FLAG_CHILD | FLAG_FOLLOW_PARENT;
}

void GmSourceWatcher::draw()
{
    if ( close_box == 0 )
    {
        // This may drop the last handle to the window, so draw must return at once and touch no
        // member afterwards.
        std::erase_if( s_source_windows, [this]( const auto& window ) { return window.get() == this; } );
        return;
    }
    const gmThread* thread = tarvo::g_Pgm != nullptr ? tarvo::g_Pgm->GetThread( thread_id ) : nullptr;
    // The thread may have ended since the last draw. One whose mask shares no bit with the
    // machine's run mode is not drawn either.
    if ( thread == nullptr || ( thread->GetMask() & tarvo::g_Pgm->GetRunMode() & GM_RUN_MODE_MASK ) == 0 )
        return;
    // The two buttons use negative ids because the source lines take their line numbers, from 1
    // up.
    if ( SIMGUI::button( SIMGUI::ID( this, -1 ), "Run", nullptr ) )
        pushRun();
    // Puts "Step" directly to the right of "Run", on the same row.
    setCursor( last_item_x + last_item_width, last_item_y );
    if ( SIMGUI::button( SIMGUI::ID( this, -2 ), "Step", nullptr ) )
        pushStep();
    child->begin();
    drawSource( *thread );
    child->end();
}

void GmSourceWatcher::drawSource( const gmThread& thread )
{
    const gmFunctionObject* function = current_function( thread );
    const gmuint source_id = function != nullptr ? function->GetSourceId() : 0;
    const char* source = nullptr;
    const char* filename = nullptr;
    if ( function == nullptr || !tarvo::g_Pgm->GetSourceCode( source_id, source, filename ) || source == nullptr )
        return;
    const int current = current_line( thread );
    std::vector<int> break_lines;
    find_beaklines( break_lines, source_id );
    // Pushed after the early return above, so leaving there keeps the colour stack balanced.
    SIMGUI::PushColorSet( base_colors );
    int number = 1;
    for ( const char* line = source; const char* end = std::strchr( line, '\n' ); line = end + 1, ++number )
    {
        // Counts the sets pushed for this line. A breakpoint on the current line pushes green, red
        // and yellow; the last one shows, and three pops follow.
        int pushed = 0;
        if ( number == current )
        {
            SIMGUI::PushColorSet( current_colors );
            ++pushed;
        }
        if ( std::find( break_lines.begin(), break_lines.end(), number ) != break_lines.end() )
        {
            SIMGUI::PushColorSet( break_colors );
            ++pushed;
            if ( number == current )
            {
                SIMGUI::PushColorSet( break_current_colors );
                ++pushed;
            }
        }
        char prefix[16];
        kel::Sprintf( prefix, "%4d:", number );
        const std::string label = prefix + std::string( line, end );
        if ( SIMGUI::button( SIMGUI::ID( this, number ), label.c_str(), nullptr ) )
            toggle_break_point( { thread_id, number, current_offset( thread ), source_id } );
        while ( pushed-- > 0 )
            SIMGUI::PopColorSet();
    }
    SIMGUI::PopColorSet();
}

void GmSourceWatcher::pushRun()
{
    ResetDebugState();
    run_threads();
}

void GmSourceWatcher::pushStep()
{
    ResetDebugState();
    const auto record = std::find_if( s_tmp_threads.begin(), s_tmp_threads.end(),
                                      []( const ThreadTmp& tmp ) { return tmp.thread == s_view_id; } );
    // Step goes by s_view_id, not by this window's thread. With no record for it nothing is
    // resumed, but s_step is still set.
    if ( record != s_tmp_threads.end() )
    {
        // The thread is resumed before the erase, which makes the iterator invalid.
        run_thread( *record );
        s_tmp_threads.erase( record );
    }
    // Has to come after ResetDebugState, which sets s_step to 0.
    s_step = 2;
}

} // namespace gm_debug
