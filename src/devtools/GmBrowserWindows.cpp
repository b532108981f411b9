/*
 * Holds each open inspector window by a strong handle until the window, finding its close box
 * clicked, erases itself while drawing.
 */
#include "devtools/GmBrowserWindows.h"

#include "script/gmThread.h"
#include "script/support/ScriptArgs.h"

namespace gm_debug
{

std::vector<common::StrongHandle<GmInspectorObject>> s_windows;

void PushGmInspector( const common::StrongHandle<GmInspectorObject>& window )
{
    s_windows.push_back( window );
}

int gmfNewInspectorWindow( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = "";
    // An omitted name leaves the title empty; one that args.string rejects ends in a script
    // exception.
    if ( args.given( 1 ) && !args.string( 1, "name", name ) )
        return GM_EXCEPTION;
    PushGmInspector( common::StrongHandle<GmInspectorObject>(
        new GmInspectorObject( thread->GetMachine(), thread->Param( 0 ), name, gmVariable() ) ) );
    return GM_OK;
}

} // namespace gm_debug
