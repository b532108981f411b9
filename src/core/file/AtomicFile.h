#pragma once
// Replacing a file of the operating system as one step: a reader, or the file after a
// crash or power loss, shows either the old bytes or all of the new ones, never a mix.

#include "core/common/Types.h"

#include <string_view>

namespace kel
{
namespace os
{

// Writes the bytes to a new temporary file beside path (path + ".lantern-unfinished." and six
// random characters, readable by the owner only), forces them to the disk, renames that file over
// path and forces the folder entry to the disk. Each call has its own temporary file, so
// writers of the same path at once never disturb each other: the last rename wins, whole.
// False when any step fails, a failed flush included. A failure before the rename leaves
// the old file at path as it was and removes the temporary file. The writer holds its
// temporary file locked (flock) until it closes it.
bool WriteFileAtomically( const char* path, const void* data, s64 length );

// Removes from folder the temporary files of writes whose process died before the rename:
// regular files named as above (a target name, ".lantern-unfinished." and six letters or digits)
// whose target name isTarget accepts, last written a minute ago or earlier (a writer in another
// process may not have locked its new file yet) and held locked by no writer. Symbolic links,
// other entries, whatever their names, and the folder's subfolders are left alone.
void RemoveStaleTemporaryFiles( const char* folder, bool ( *isTarget )( std::string_view name ) );

} // namespace os
} // namespace kel
