/*
 * Gives scripts two console functions: one prints a line for each thread of the calling thread's
 * machine, the other stores a value in a slot that native code reads through GetValueSlot.
 */
#include "lib/nimbus_debug/gmConsole.h"

#include "gm/gmMachine.h"

#include <cstdio>

namespace gmConsole
{

namespace
{
gmVariable s_valueSlot; // main thread only
}

// The reference is to the slot itself, so a later gmfSetConsoleStack call changes what its holder
// sees.
const gmVariable& GetValueSlot()
{
    return s_valueSlot;
}

} // namespace gmConsole

namespace
{

// "id (priority) : debug name[ : file]".
bool PrintThread( gmThread* thread, void* )
{
    // The line is built in pieces; the file part is added only when the source lookup succeeds.
    std::printf( "%d (%d) : %s", thread->GetId(), int( thread->GetPriority() ), thread->GetDebugName() );
    const gmFunctionObject* function = thread->GetFunctionObject();
    const char* source = nullptr;
    const char* filename = nullptr;
    if ( function != nullptr &&
         thread->GetMachine()->GetSourceCode( function->GetSourceId(), source, filename ) )
        std::printf( " : %s", filename != nullptr ? filename : "" );
    std::printf( "\n" );
    return true;
}

} // namespace

int gmfCoutThreads( gmThread* thread )
{
    thread->GetMachine()->ForEachThread( PrintThread, nullptr );
    return GM_OK;
}

int gmfSetConsoleStack( gmThread* thread )
{
    gmConsole::s_valueSlot = thread->Param( 0 );
    return GM_OK;
}
