#pragma once
// Errors of bound functions, named as the script called them.

#include "script/gmThread.h"

// Logs "<name>: <message>" with the thread's LogException, where name is the native being called
// as scripts call it ("Z.NewTexture", "Texture.Resize"); the message alone when the thread is
// not in a named native (a native operator, which names itself).
void LogCallError( gmThread* thread, const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );
// True when the call passes first or second arguments; "expecting %d or %d params" otherwise.
bool ExpectParamCount( gmThread* thread, int first, int second );
