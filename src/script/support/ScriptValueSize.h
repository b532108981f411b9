#pragma once
// The nominal memory size of a script value and what it holds, for the script debugging aid
// Z.CalcGmVariableSize. Every object is measured once per call: a second meeting adds nothing
// (shared once) or the size already recorded, which is 0 while the object is still being
// measured, so cycles end. The walk keeps its own stack, so deep nesting cannot exhaust the
// native one.

#include "script/gmVariable.h"

struct ScriptValueSizeOptions_s
{
    int depth;        // levels of held values measured; 0 the value alone, negative unlimited
    bool sharedOnce;  // an object met again adds 0 instead of its recorded size
    bool entriesOnly; // tables count their entries instead of their slots
};

// The size in bytes: 0 for null, int, float and vector3; 28 a string, 60 a function, 40 a
// vector4, 25 any other user object but an array; a table 32 + 28 per slot (or entry) plus the
// values it holds; an array 544 + 512 per full 32 elements plus its elements. Sums beyond the
// int range give the int maximum.
int CalcScriptValueSize( const gmVariable& value, const ScriptValueSizeOptions_s& options );
