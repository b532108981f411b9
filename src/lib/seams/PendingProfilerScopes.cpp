// The native profiler scopes, apart from the other entry points so that code timed by them links
// without the shell.

#include "lib/seams/PendingSubsystems.h"

namespace pending
{

void ProfilerScopeStart( [[maybe_unused]] const char* name )
{
}
void ProfilerScopeStop( [[maybe_unused]] const char* name )
{
}

} // namespace pending
