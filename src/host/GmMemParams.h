#pragma once
// The script machine's memory limits and collector pacing. One static set, s_gm_mem_params,
// holds the values the application last asked for; set applies them to a machine. Limits
// are in KiB. Main thread only.

class gmMachine;

struct GM_Mem_Params
{
    static constexpr int kFixedLimitBytes = 0x1400000; // both limits with fixed limits: 20 MiB

    int softLimit = 0;        // KiB; 0 starts a new collection whenever the collector is idle
    int hardLimit = 20480;    // KiB
    int traceWork = 1500;     // collector trace work per step
    int destructWork = 750;   // collector destruct work per step
    bool fixedLimits = false; // kFixedLimitBytes for both limits and no incremental work
    bool secondFlag = false;  // stored, not read

    // Clamps the soft limit to the hard one (stored back), then sets the machine's limits
    // and the collector's work per step.
    void set( gmMachine* machine );
};

extern GM_Mem_Params s_gm_mem_params;
