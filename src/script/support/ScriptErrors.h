#pragma once
// How script errors reach the user: pending entries of the machine's log are printed on
// standard output as "GM: " + prefix + entry, and a check that is asked to stop ends the
// program at once with a non-zero status after flushing standard output. An entry that a
// bound function logs is therefore fatal at the end of the frame it was logged in.
// Main thread only.

class gmMachine;

// Prints every pending entry, then stops the program when stop is set and there was one;
// otherwise empties the log.
void gmCheckErrors( gmMachine* machine, bool stop );
// The same for the entries from index firstEntry on, each printed after prefix; the older
// entries stay pending (a stop prints them first, without the prefix).
void gmCheckErrorsSince( gmMachine* machine, bool stop, int firstEntry, const char* prefix );
// Ends the process at once with a non-zero status; no shutdown code runs.
[[noreturn]] void gmHaltExit();
// The call-stack dump: with a machine and a current thread, logs the thread's call stack
// with its locals and copies every pending entry to standard error. Pending entries stay
// pending; the dump's own entries are removed again.
void gmfDumpStack();
