#pragma once
// Path helpers over std::string. Both '/' and '\\' separate folders; the extension is
// everything from the last dot on, and a path without a dot is taken as all extension.

#include <string>

namespace common
{

// The text from the last dot to the end, dot included; the whole path when it has no dot.
std::string GetFileExtension( const std::string& path );
// The text before the last dot; the whole path when it has no dot.
std::string GetPathLessSuffix( const std::string& path );
// Position of the last '/' or '\\', whichever is later; -1 when there is neither.
int LastSlash( const std::string& path );
// The folder part: the text before LastSlash; empty when there is no separator.
std::string GetPathLessFilename( const std::string& path );
std::string GetPathDir( const std::string& path );
// The file part: the text after LastSlash (all of a path without a separator).
std::string GetFileLessPath( const std::string& path );
// The file part up to the last occurrence of character (to its end when there is none);
// empty when nothing lies between the last separator and that occurrence.
std::string GetBasename( const std::string& path, char character );
// The path without its extension, followed by suffix.
std::string ReplaceExtension( const std::string& path, const std::string& suffix );
// suffix inserted before the extension ("a.png", "_x" gives "a_x.png"); appended when the
// path has no dot.
std::string AddSuffix( const std::string& path, const std::string& suffix );

} // namespace common
