/*
 * Adds the two script functions that open debugger windows to the table Z, with one
 * RegisterLibrary call of count 1 for each entry.
 */
#include "devtools/gm_guidebug.h"

#include "devtools/GmBrowserWindows.h"
#include "devtools/gm_thread_watcher.h"
#include "script/gmMachine.h"

namespace gm_debug
{

void gm_guidebug_init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "NewThreadWatchWindow", gmfNewThreadWatchWindow, nullptr },
        { "NewInspectorWindow", gmfNewInspectorWindow, nullptr },
    };
    for ( const gmFunctionEntry& entry : s_functions )
        machine.RegisterLibrary( &entry, 1, "Z", false );
}

} // namespace gm_debug
