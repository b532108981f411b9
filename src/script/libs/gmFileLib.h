// The "file" script type: a user object whose pointer is an open stdio file, or null while it is
// not open; its destructor closes the file. Its methods read and write through that file, and on
// a closed file or a `this` that is not a file they return 0 or null. Only regular files open.
#pragma once

#include <cstdio>

class gmMachine;

// Creates the "file" type with its methods, its "getdot" operator (SEEK_SET, SEEK_CUR, SEEK_END
// while open) and its destructor. Called by gmBindSystemLib.
void gmBindFileLib( gmMachine* machine );
// Type id of "file" on the machine bound last.
int gmFileType();

// Opens a file with the stdio mode; null when it cannot be opened or is not a regular file (a
// folder, a FIFO or a device: refused at once, with a line on standard error).
FILE* gmOpenFile( const char* path, const char* mode );
