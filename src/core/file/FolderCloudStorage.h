#pragma once
// The cloud file store of a platform without a cloud container: a folder of the local disk
// stands for the container, by default the one named by the setting "CloudFolder" of
// "SaveGame". Without a folder the store is unavailable and every operation fails. A file
// is replaced in one step, so the folder only ever holds whole copies.

#include "core/common/String.h"
#include "core/file/CloudStorage.h"

namespace kel
{

class FolderCloudStorage_c : public CloudStorage_c
{
public:
    // An empty folder, or one that cannot be made (with its parents), leaves the store
    // unavailable.
    explicit FolderCloudStorage_c( const String_c& folder );
    // A store over the folder of the setting, which is added (empty) when missing; without
    // a configuration system the store is unavailable.
    static FolderCloudStorage_c* CreateFromConfig();

    bool IsAvailable() const { return !m_folder.empty(); }

    bool FileExist( const char* name ) override;
    // A file shorter than length leaves the rest of buffer zero.
    bool ReadFile( const char* name, void* buffer, int length ) override;
    bool WriteFile( const char* name, const void* data, int length ) override;
    bool DeleteFile( const char* name ) override;
    int GetFileSize( const char* name ) override;
    // Does nothing and answers false: the folder may hold files that are not saves.
    bool DeleteAllFiles() override { return false; }

private:
    // The path of the file of that name; false when the store is unavailable or the name
    // is not a plain file name.
    bool GetPath( const char* name, String_c& path ) const;

    String_c m_folder; // ends in "/"; empty when the store is unavailable
};

} // namespace kel
