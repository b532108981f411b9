// Debug builds: checks the collector's colour invariants. Every listed object has the colour of
// its segment; nothing reachable (roots, grey, black and white objects) refers to a garbage
// object; and once marking is complete (no grey object, roots scanned) no root or black object
// refers to a white one. A failure prints the offending object and aborts.
#pragma once

#include "script/gmConfig.h"

#if GM_DEBUG_GC

class gmMachine;

class gmHeapChecker
{
public:
    static void Check( gmMachine* machine );
};

#endif
