#pragma once
// Result codes of the save-game store, and the record of its last threaded operation:
// the local and the cloud outcome with each copy's date. The record owns the local block
// only after an allocating load; no field ever points at a freed block.

#include "core/common/Platform.h"

namespace kel
{

enum SaveGameResultCode_e
{
    kSaveGameOk = 0,
    kSaveGameNotOpened = 1, // the save file does not open, or the cloud copy cannot be read
    kSaveGameCorrupt = 2,   // wrong version, length or CRC-32, or shorter than its header
    kSaveGameFailed = 4,    // nothing done yet, an empty save, or a write, delete or allocation failed
};

enum SaveGameOperation_e
{
    kSaveGameOpLoad = 0,            // into the caller's buffer
    kSaveGameOpAllocateAndLoad = 1, // into a block the store allocates
    kSaveGameOpSave = 2,
    kSaveGameOpNone = 3,
};

struct SaveGameResult_s
{
    unsigned char* localBuffer = nullptr; // caller's buffer, or the store's block (std::free)
    int localSize = 0;                    // bytes in localBuffer
    int localResult = kSaveGameFailed;
    int operation = kSaveGameOpNone;      // a SaveGameOperation_e
    Date_s localDate = {};                // the local copy's stamp
    unsigned char* cloudBuffer = nullptr; // caller's buffer for the cloud copy; null: no cloud transfer
    int cloudSize = 0;
    int cloudResult = kSaveGameFailed;
    Date_s cloudDate = {}; // the cloud copy's stamp

    // Frees a block the store allocated, then empties the record.
    void Reset();
};

} // namespace kel
