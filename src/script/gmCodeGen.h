#pragma once
// Code generator: turns the syntax tree into byte-code functions and hands each finished one to
// a gmCodeGenHooks object. A process-wide instance, one compilation at a time (main thread);
// its function states and work arrays are kept between compilations.

#include "script/gmCodeGenHooks.h"

class gmLog;
struct gmCodeTreeNode;

class gmCodeGen
{
public:
    static gmCodeGen& Get();

    virtual ~gmCodeGen() = default;
    // Releases the kept function states and work arrays (ignored while locked).
    virtual void FreeMemory() = 0;
    // Generates the tree (root and its statement chain); errors go to a_log. Returns the number
    // of failures, 0 or 1; 1 at once when already locked.
    virtual int Lock( const gmCodeTreeNode* a_root, gmCodeGenHooks* a_hooks, bool a_debug, gmLog* a_log ) = 0;
    virtual int Unlock() = 0;
};
