// The profiler's side of a script machine: its seven script functions, which do nothing here, its
// new tree for each machine, and timers whose byte figure is the machine's memory use.

#include "devtools/GM_Profiler.h"

#include "script/gmMachine.h"
#include "script/gmThread.h"

namespace GM_Profiler
{

namespace
{
int gmfNothing( gmThread* )
{
    return GM_OK;
}
} // namespace

void gm_init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "TimerStart", gmfNothing, nullptr },     { "TimerStop", gmfNothing, nullptr },
        { "TimersClear", gmfNothing, nullptr },    { "TimersDump", gmfNothing, nullptr },
        { "GpuTimerEnd", gmfNothing, nullptr },    { "GpuTimerBegin", gmfNothing, nullptr },
        { "DebugHeapCheck", gmfNothing, nullptr },
    };
    for ( const gmFunctionEntry& entry : s_functions )
        machine.RegisterLibrary( &entry, 1, "Z", false );

    s_Proot = std::make_unique<Profile_Timer>();
    s_Proot->name = "root";
    s_gm_timer_stack.clear();
    s_gm_timer_stack.pushBack( *s_Proot );
    s_gm_timers.clear();
}

int GM_Profiler_internal::memoryUse( const gmMachine& machine )
{
    return machine.GetCurrentMemoryUsage();
}

} // namespace GM_Profiler
