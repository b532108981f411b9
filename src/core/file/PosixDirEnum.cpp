/*
 * Steps through an open folder with readdir, one entry for each Read, until readdir returns null.
 */
#include "core/file/PosixDirEnum.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace kel
{

PosixDirEnum_c::~PosixDirEnum_c()
{
    closedir( m_folder );
}

bool PosixDirEnum_c::Read( DirectoryEntry_c& entry )
{
    const dirent* next = readdir( m_folder );
    if ( !next )
        return false;
    std::strncpy( entry.name, next->d_name, DirectoryEntry_c::kMaxNameLength );
    // strncpy writes no terminator when the name fills the limit, so one is set here.
    entry.name[DirectoryEntry_c::kMaxNameLength] = 0;
    entry.isDirectory = next->d_type == DT_DIR;
    if ( next->d_type == DT_UNKNOWN )
    {
        // Some file systems leave the type out of the listing.
        struct stat status;
        // A link is not followed, so a link to a folder is not reported as a folder, in line with
        // DT_DIR. A failed status also gives false.
        entry.isDirectory = fstatat( dirfd( m_folder ), next->d_name, &status, AT_SYMLINK_NOFOLLOW ) == 0 &&
                            S_ISDIR( status.st_mode );
    }
    return true;
}

} // namespace kel
