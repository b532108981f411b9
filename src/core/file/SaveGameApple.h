#pragma once
// The save-game store of the desktop platform: saves live in the user's documents folder
// and each save replaces its file in one step (temporary file, flush, rename, flush of the
// folder), so a failed or interrupted save leaves the previous save whole.

#include "core/file/SaveGame.h"

namespace kel
{

class SaveGameApple_c : public SaveGame_c
{
public:
    using SaveGame_c::Save;

    // 0, or 4 without a root folder, for a name that would leave it, or when the file
    // cannot be written and flushed whole.
    int Save( SavegameInfo_c& info, const void* data, int length ) override;
    // The documents folder + "/" + name; empty when the user has no documents folder.
    String_c GetSaveGameDirectory( const String_c& name ) override;

private:
    friend class SaveGame_c; // Create makes the one instance
    SaveGameApple_c() = default;
    ~SaveGameApple_c() override = default;
};

} // namespace kel
