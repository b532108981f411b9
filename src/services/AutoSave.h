#pragma once
// The auto-save: one block of 16384 script ints kept as the save "LANTERNSAVEGAME" of profile
// "DEFAULTPROFILE" in the save-game store, which mirrors it to its cloud store when one is
// attached. The script functions of the table Z hand the block to the store's threaded save
// or load and wait for the job. A load takes the newer good copy; with no good copy the block
// is zeros, never stale, scrambled or partial bytes. Failures reach the scripts as the store's
// result codes (0 success, 1 not found, 2 corrupt, 4 failed): the save's through
// AutoFixedSaveGameSaveLastError, the load's as AutoFixedSaveGameLoadAsyncEnd's answer.
// Main thread only.

class gmMachine;

namespace autosave
{

constexpr int kPayloadInts = 16384;

} // namespace autosave

// Registers the nine AutoFixedSaveGame functions.
void gm_autosave_init( gmMachine& machine );
