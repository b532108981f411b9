/*
 * Reports a failed call of a bound function through the thread's log. ExpectParamCount builds on
 * LogCallError, which formats the message first and then adds the native's name when there is one.
 */
#include "script/support/ScriptCallError.h"

#include "script/gmConfig.h"
#include "script/gmFunctionObject.h"

#include <cstdarg>
#include <cstdio>

void LogCallError( gmThread* thread, const char* format, ... )
{
    char message[GM_LOG_ENTRY_CHARS];
    va_list args;
    va_start( args, format );
    // A message longer than the buffer is cut short but still ends in NUL.
    std::vsnprintf( message, sizeof( message ), format, args );
    va_end( args );
    const gmFunctionObject* function = thread->GetFunctionObject();
    const char* name = function != nullptr ? function->GetNativeName() : nullptr;
    if ( name != nullptr )
        thread->LogException( "%s: %s", name, message );
    else
        thread->LogException( "%s", message );
}

bool ExpectParamCount( gmThread* thread, int first, int second )
{
    const int count = thread->GetNumParams();
    if ( count == first || count == second )
        return true;
    LogCallError( thread, "expecting %d or %d params", first, second );
    return false;
}
