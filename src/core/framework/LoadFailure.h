#pragma once
// The one line on standard error for a file that a script asked for by name and that did not
// load: "<kind> "<name>" did not load: <path> <why>", the name as the script gave it, the path
// in the data folder it was looked for at. Each line is printed once per process, so a script
// that asks for a missing file every frame reports it once.

#include <string>

namespace framework
{

// Prints "<kind> "<name>" did not load: <reason>" unless it was printed before (kel::PrintOnce).
void ReportLoadFailure( const char* kind, const std::string& name, const std::string& reason );
// The one line for the file at the data path that did not load: for a folder, a FIFO or a device
// there, the line that opening it prints (RegularFile.h); else ReportLoadFailure with
// NotLoadedReason.
void ReportNotLoaded( const char* kind, const std::string& name, const std::string& path,
                      const char* otherwise );

// Whether anything is at the data path: a file (or its ".gz" copy) that the file system finds,
// or a folder, FIFO or device in the data folder.
bool IsAnythingAt( const std::string& path );
// What is at the data path of a file that did not load, and why it did not, naming only files
// that are there: "<path> is missing" when nothing is; "<path> is not a regular file (it is a
// FIFO)"; for a gzip copy that a load tried (FileBuffer), "<path>.gz was not used (<why>), and
// <path> is missing" or, when it was read, "<path>.gz <otherwise>"; else "<path> <fault>" with
// what the file system said when it refused to open it (a pack's entry "is larger than 1 GiB"),
// or "<path> <otherwise>", what its reader makes of it, such as "is damaged or not a TGA image".
std::string NotLoadedReason( const std::string& path, const char* otherwise );
// What a read of the whole file (common::kMaxWholeFileBytes at most) that failed makes of the file
// at the data path: "is larger than 1 GiB" when the file system finds a larger file there and no
// gzip copy was read in its place, else otherwise.
const char* WholeFileFault( const std::string& path, const char* otherwise );
// For a read of the whole file at the data path that failed: when WholeFileFault finds the file
// larger than 1 GiB, prints "<kind> "<name>" did not load: <path> is larger than 1 GiB" (once,
// as ReportLoadFailure); else nothing.
void ReportLargerThanWholeFileLimit( const char* kind, const std::string& name, const std::string& path );

} // namespace framework
