#pragma once
// Lists one folder of the operating system, "." and ".." included, in the order the system
// gives. The folder handle is closed with the object.

#include "core/file/FileSystem.h"

#include <dirent.h>

namespace kel
{

class PosixDirEnum_c : public DirEnum_c
{
public:
    // Takes ownership of folder.
    explicit PosixDirEnum_c( DIR* folder ) : m_folder( folder ) {}
    ~PosixDirEnum_c() override;
    PosixDirEnum_c( const PosixDirEnum_c& ) = delete;
    PosixDirEnum_c& operator=( const PosixDirEnum_c& ) = delete;

    bool Read( DirectoryEntry_c& entry ) override;

private:
    DIR* m_folder; // open folder handle
};

} // namespace kel
