/*
 * Registers the VisDebug names in the script table Z so that scripts calling them keep running,
 * although nothing is drawn. All but one share a single empty handler; the mask query has its own
 * because its callers expect a result.
 */
#include "devtools/VisDebug.h"

#include "script/gmMachine.h"
#include "script/gmThread.h"

namespace debug_gui
{

namespace
{
int gmfNothing( gmThread* )
{
    return GM_OK;
}

int gmfGetChannelsMask( gmThread* thread )
{
    // Mask 0 has no channel bit set.
    thread->PushInt( 0 );
    return GM_OK;
}
} // namespace

void gm_visdebug_init( gmMachine& machine )
{
    // Static storage keeps the entry addresses valid after this function returns.
    static const gmFunctionEntry s_functions[] = {
        { "VisDebugDraw", gmfNothing, nullptr },
        { "VisDebugVector", gmfNothing, nullptr },
        { "VisDebugPoint", gmfNothing, nullptr },
        { "VisDebugCircle", gmfNothing, nullptr },
        { "VisDebugDisk", gmfNothing, nullptr },
        { "VisDebugLineSegment", gmfNothing, nullptr },
        { "VisDebugQuad", gmfNothing, nullptr },
        { "VisDebugCross", gmfNothing, nullptr },
        { "VisDebugText", gmfNothing, nullptr },
        { "VisDebugClearAll", gmfNothing, nullptr },
        { "VisDebugClearByChannelsMask", gmfNothing, nullptr },
        { "VisDebugGetChannelsMask", gmfGetChannelsMask, nullptr },
        { "VisDebugSetChannelsMask", gmfNothing, nullptr },
        { "VisDebugPushConfig", gmfNothing, nullptr },
        { "VisDebugPopConfig", gmfNothing, nullptr },
    };
    // Each entry is registered as a library of one function.
    for ( const gmFunctionEntry& entry : s_functions )
        machine.RegisterLibrary( &entry, 1, "Z", false );
}

} // namespace debug_gui
