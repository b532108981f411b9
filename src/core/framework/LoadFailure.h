#pragma once
// The one line on standard error for a file that a script asked for by name and that did not
// load: "<kind> "<name>" did not load: <path> <why>", the name as the script gave it, the path
// in the data folder it was looked for at. Each line is printed once per process, so a script
// that asks for a missing file every frame reports it once.

#include <string>

namespace framework
{

// Prints the line unless it was printed before (kel::PrintOnce).
void ReportLoadFailure( const char* kind, const std::string& name, const std::string& path,
                        const std::string& why );

// Whether anything is at the data path: a file (or its ".gz" copy) that the file system finds,
// or a folder, FIFO or device in the data folder.
bool IsAnythingAt( const std::string& path );
// Why the file at the data path did not load: "is missing" when nothing is there, "is not a
// regular file" for a folder, a FIFO or a device, else otherwise (what its reader makes of it,
// such as "is damaged or not a TGA image").
std::string WhyNotLoaded( const std::string& path, const char* otherwise );

} // namespace framework
