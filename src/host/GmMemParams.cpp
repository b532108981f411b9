/*
 * Copies one set of memory settings into a machine and its collector, using either the stored
 * values or a fixed preset.
 */
#include "host/GmMemParams.h"

#include "script/gmMachine.h"

#include <algorithm>

GM_Mem_Params s_gm_mem_params;

void GM_Mem_Params::set( gmMachine* machine )
{
    // The clamp comes before the fixed-limits branch, so the stored soft limit is lowered in both
    // cases: 30000 against a hard limit of 20480 becomes 20480.
    softLimit = std::min( softLimit, hardLimit );
    gmGarbageCollector* collector = machine->GetGC();
    if ( fixedLimits )
    {
        machine->SetDesiredMemoryUsageSoft( kFixedLimitBytes );
        machine->SetDesiredMemoryUsageHard( kFixedLimitBytes );
        collector->SetTraceWorkPerStep( 0 );
        collector->SetDestructWorkPerStep( 0 );
        return;
    }
    machine->SetDesiredMemoryUsageSoft( softLimit * 1024 );
    machine->SetDesiredMemoryUsageHard( hardLimit * 1024 );
    collector->SetTraceWorkPerStep( traceWork );
    collector->SetDestructWorkPerStep( destructWork );
}
