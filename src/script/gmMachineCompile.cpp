// Script machine: compiling text into function objects or a library image, and starting
// compiled code as threads.

#include <new>

#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"
#include "script/gmHooks.h"
#include "script/gmLibHooks.h"
#include "script/gmMachine.h"

namespace
{
// Parses and generates through the hooks; returns the error count. Running out of memory is one
// error, "out of memory".
int CompileWith( const char* source, gmCodeGenHooks& hooks, bool debug, gmLog* log )
{
    // The parser and generator are shared singletons, reached through Get, so each compilation
    // must leave both unlocked before it returns.
    int errors;
    try
    {
        errors = gmCodeTree::Get().Lock( source, log );
        if ( errors == 0 )
        {
            // Generation runs only on a parse with no errors. The tree it reads still belongs to
            // the parser, which is why the parser stays locked until generation is done.
            errors = gmCodeGen::Get().Lock( gmCodeTree::Get().GetCodeTree(), &hooks, debug, log );
        }
    }
    catch ( const std::bad_alloc& )
    {
        log->LogEntry( "out of memory" );
        errors = 1;
    }
    // Reached on every handled path, including after a failed parse, when the generator was never
    // locked in this call.
    gmCodeGen::Get().Unlock();
    gmCodeTree::Get().Unlock();
    return errors;
}
} // namespace

gmFunctionObject* gmMachine::Compile( const char* source, const char* filename, int* errors )
{
    gmHooks hooks( this, source, filename );
    int count = CompileWith( source, hooks, m_debug, &m_log );
    // Zero errors without a root function becomes one error, so ExecuteString, which returns this
    // count when the root is null, cannot report success for code that never ran.
    if ( count == 0 && hooks.GetRoot() == nullptr )
    {
        count = 1;
    }
    if ( errors != nullptr )
    {
        *errors = count;
    }
    return count == 0 ? hooks.GetRoot() : nullptr;
}

// Returns true even when CreateThread gives null, so true means that the start was attempted, not
// that the code ran to its end or raised no exception.
bool gmMachine::StartFunction( gmFunctionObject* function, int* threadId, bool now, gmVariable* thisValue )
{
    gmThread* thread = CreateThread( thisValue != nullptr ? *thisValue : gmVariable::s_null, gmVariable( function ),
                                     threadId, GM_PRIORITY_DEFAULT );
    // With now set, the thread runs inside this call. Otherwise it waits in its run list for an
    // Execute whose priority range covers GM_PRIORITY_DEFAULT.
    if ( thread != nullptr && now )
    {
        thread->Sys_Execute();
    }
    return true;
}

int gmMachine::ExecuteString( const char* source, int* threadId, bool now, const char* filename, gmVariable* thisValue )
{
    // Cleared first, so a failed compilation leaves 0 rather than a stale id.
    if ( threadId != nullptr )
    {
        *threadId = 0;
    }
    int errors = 0;
    gmFunctionObject* root = Compile( source, filename, &errors );
    if ( root == nullptr )
    {
        return errors;
    }
    StartFunction( root, threadId, now, thisValue );
    return 0;
}

bool gmMachine::ExecuteLib( gmStream& stream, int* threadId, bool now, const char* filename, gmVariable* thisValue )
{
    if ( threadId != nullptr )
    {
        *threadId = 0;
    }
    gmFunctionObject* root;
    try
    {
        root = gmLibHooks::BindLib( *this, stream, filename );
    }
    catch ( const std::bad_alloc& )
    {
        m_log.LogEntry( "out of memory" );
        return false;
    }
    return root != nullptr && StartFunction( root, threadId, now, thisValue );
}

bool gmMachine::ExecuteFunction( gmFunctionObject* function, int* threadId, bool now, const char* /*filename*/,
                                 gmVariable* thisValue )
{
    if ( threadId != nullptr )
    {
        *threadId = 0;
    }
    return function != nullptr && StartFunction( function, threadId, now, thisValue );
}

gmFunctionObject* gmMachine::CompileStringToFunction( const char* source, int* errors, const char* filename )
{
    return Compile( source, filename, errors );
}

int gmMachine::CompileStringToLib( const char* source, gmStream& stream )
{
    gmLibHooks hooks( stream, source );
    return CompileWith( source, hooks, m_debug, &m_log );
}

int gmMachine::CheckSyntax( const char* source )
{
    gmCodeGenHooksNull hooks;
    // Debug is passed as true whatever m_debug holds, and the only results are the error count and
    // the log entries.
    return CompileWith( source, hooks, true, &m_log );
}
