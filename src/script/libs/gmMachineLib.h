// The machine library: the machine's own global script functions (type queries, memory and
// collector control, running text, printing and formatting, tables, threads, signals and blocks,
// run modes and groups, per-thread state machines). Every machine registers it when it is built
// or re-initialised, before any other library, so its state type is always the first user type.
#pragma once

class gmMachine;

// Type id of "gmState", the per-thread state-machine record, on the machine bound last.
extern int s_gmStateUserType;

void gmMachineLib( gmMachine* machine );

// Appends text to a NUL-terminated buffer held in the machine's size-class allocator. length is
// the bytes in use and capacity the buffer's size; when the text does not fit, a new buffer of
// length + text + 1 + extra bytes replaces the old one. The caller frees the buffer with
// gmMemFixedSet::Free when it is not null.
void gmConcat( gmMachine* machine, char*& buffer, int& length, int& capacity, const char* text, int extra );
