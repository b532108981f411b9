#pragma once
// Settings of the desktop program, read from the command line (name=value arguments,
// which the engine turns into variables of its command-line namespace):
//   Device=null        no window or screen: the null window and device (headless runs)
//   QuitAfterFrames=N  sets the engine's quit flag after N frames; 0 or absent: never
//   ScriptPrint=1      the script function print writes its lines to standard output
// Read after the engine's Initialise.

#include "Core/Common/Types.h"

struct LaunchSettings_s
{
    bool nullDevice = false;      // Device=null
    kel::u32 quitAfterFrames = 0; // frames; 0 runs until something else quits
    bool scriptPrint = false;     // print goes to standard output
};

LaunchSettings_s ReadLaunchSettings();
