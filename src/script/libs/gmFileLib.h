// The "file" script type: a user object whose pointer is an open stdio file, or null while it is
// not open; its destructor closes the file. Its methods read and write through that file, and on
// a closed file or a `this` that is not a file they return 0 or null. Folders are never opened.
#pragma once

#include <cstdio>

class gmMachine;

// Creates the "file" type with its methods, its "getdot" operator (SEEK_SET, SEEK_CUR, SEEK_END
// while open) and its destructor. Called by gmBindSystemLib.
void gmBindFileLib( gmMachine* machine );
// Type id of "file" on the machine bound last.
int gmFileType();

// Opens a file with the stdio mode; null when it cannot be opened or names a folder.
FILE* gmOpenFile( const char* path, const char* mode );
