#pragma once
// The host's utility functions in the script table Z: angle, wrapping, interpolation and
// approach maths, guarded normalisation, debugging aids, and functions that do nothing on this
// platform but belong to the script interface. Main thread only.

class gmMachine;

// The dump options, all false until Z.DumpOptions sets them; nothing else reads them.
struct DumpOptions_s
{
    bool noAddr;  // "no_addr"
    bool noStats; // "no_stats"
    bool noFuncs; // "no_funcs"
};

const DumpOptions_s& GetDumpOptions();

// The 40 functions from AttachFlip to WrapCalcVelocityFromPositions, one entry at a time into Z.
void RegisterHostUtilityFunctions( gmMachine* machine );
