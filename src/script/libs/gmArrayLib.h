// The array library: the global constructor "array", the user type "array" (id in GM_ARRAY) with
// its eight methods, its index operators and its collector and printing callbacks.
#pragma once

class gmMachine;

// Type id of "array" on the machine that bound the library last; GM_INVALID_TYPE before.
extern int GM_ARRAY;

void gmBindArrayLib( gmMachine* machine );
