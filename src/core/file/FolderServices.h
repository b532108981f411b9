#pragma once
// The operating system's folders on Linux: the game data folder, the user's documents and
// a temporary folder private to the user, plus small helpers on paths of the system.
// Paths are byte strings passed to the system as they are.

#include "core/common/String.h"

namespace kel
{
namespace os
{

class FolderEnumerator_c;

// Changes the process's current directory; true on success.
bool SetCurrentDirectory( const char* path );
String_c GetCurrentDirectory();
// The game data folder: $LANTERN_DATA when set and not empty, else the build's default.
String_c GetDataDirectory();
// $XDG_DOCUMENTS_DIR (a leading "~" expanded), else $HOME/Documents; created with its
// parents. Empty when the user has no home folder.
String_c GetDocumentsDirectory();
// A folder of mode 0700 with an unpredictable name under $TMPDIR (else /tmp), made on the
// first call and the same for the life of the process; removed at exit when it is empty.
// Empty when it cannot be made.
String_c GetTempDirectory();
// Removes the file, or the folder with everything in it (links are not followed); true
// when it is gone.
bool DeleteFile( const char* path );
// Creates the folder with its missing parents; true when it exists afterwards.
bool CreateDirectory( const char* path );
// Whether anything is at the path.
bool DoesFileExist( const char* path );
bool DoesDirectoryExist( const char* path );
// Walks everything below the folder, depth first; subfolders that cannot be opened are
// skipped. Null when the folder cannot be opened; CloseDirectory frees the enumerator.
FolderEnumerator_c* OpenDirectory( const char* path );
void CloseDirectory( FolderEnumerator_c* enumerator );
// The next entry's absolute path, valid until the next call; null at the end.
const char* ReadDirectory( FolderEnumerator_c* enumerator, bool& isDirectory );

} // namespace os
} // namespace kel
