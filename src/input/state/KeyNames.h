#pragma once
// Names of the framework mouse buttons and keyboard keys, as scripts and shortcuts write them.
// A name is compared on its first 15 characters, and case matters. Key codes are the framework
// keyboard's (Windows virtual-key numbering), not the engine's.

namespace framework
{

// "LEFT" 0, "MIDDLE" 1, "RIGHT" 2; any other text 0.
int StringToMouseButton( const char* text );
// A digit or a letter of either case as its character code (capital for letters), else a key
// name ("LSHIFT", "F5", ...); any other text 0.
int StringToKeyboardKey( const char* text );

} // namespace framework
