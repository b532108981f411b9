#pragma once
// Data paths: the names game code and scripts give data files ("/datacom/fonts/a.abc") mapped
// to the paths under which the mount manager finds them, relative to the data folder. The
// mapping can be switched off and on in a stack of at most 32 levels; the bottom level is on
// and can be changed but never popped. Main thread only.

#include <string>

namespace framework
{

// The mapped path of name, or name unchanged while mapping is switched off.
std::string MakeDataPath( const char* name );
std::string MakeDataPath( const std::string& name );
// MakeDataPath of "/datacom/" + name.
std::string MakeDataPathCommon( const std::string& name );

// "/datacom/" and "/dataplat/": the prefixes of shared and of platform data.
const char* DataPathCommonPrefix();
const char* DataPathPlatformPrefix();

// Sets the top level of the switch.
void EnableDataPath( bool on );
// Pushes a copy of the top level; with 32 levels nothing is pushed.
void EnableDataPathPush();
// The same push, then sets the (new or, when full, the old) top level to on.
void EnableDataPathPush( bool on );
// Removes the top level unless it is the only one.
void EnableDataPathPop();

} // namespace framework
