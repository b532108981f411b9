#pragma once
// Opening files of the operating system without blocking: an open of a FIFO waits for a writer
// (or a reader) for ever, and a device or a folder is no data file either. Only regular files
// are opened; anything else at the path is refused with one line on standard error naming it,
// "<path> is not a regular file (it is a FIFO); not opened", printed once per path and kind.

#include <cstdio>
#include <sys/types.h>

namespace kel
{

// The descriptor of path opened with open(2)'s flags (close-on-exec added, blocking as usual
// once open), or -1 when it does not open or is not a regular file.
int OpenRegularFile( const char* path, int flags, mode_t mode = 0644 );
// The same as a C stream for fopen's mode ("r", "wb", "a+"...); null as above and for a mode
// that does not start with 'r', 'w' or 'a'.
std::FILE* OpenRegularCFile( const char* path, const char* mode );
// What is at path when something is there that is not a regular file ("a FIFO", "a folder",
// "a character device"...); null for a regular file or nothing.
const char* NotRegularFileAt( const char* path );
// Prints the line an open of path prints when NotRegularFileAt names something (once per path and
// kind, as there); whether it names something.
bool ReportNotRegularFile( const char* path );

} // namespace kel
