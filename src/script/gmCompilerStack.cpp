#include "script/gmCompilerStack.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace
{
// Room for the deepest parse (10000 stack entries) with the frames of a sanitizer build.
const size_t STACK_BYTES = size_t( 64 ) << 20;
// Kept free under the deepest level for the calls a level makes (logging, allocation).
const size_t RESERVE_BYTES = size_t( 1 ) << 20;
// Budget on the caller's own stack when no compiler thread can be started.
const size_t FALLBACK_BYTES = size_t( 32 ) << 10;

struct Stage_s
{
    int ( *run )( void* );
    void* context;
    size_t budget; // bytes the stage may use below its start
    int result;
    bool outOfMemory;
};

// Where the running stage started and how far it may go; null outside a stage.
thread_local const char* s_stageStart = nullptr;
thread_local size_t s_stageBudget = 0;

// The frame address, which stays on the real stack when a sanitizer moves locals elsewhere.
const char* FrameAddress()
{
    return static_cast<const char*>( __builtin_frame_address( 0 ) );
}

void RunStage( Stage_s& a_stage )
{
    s_stageStart = FrameAddress();
    s_stageBudget = a_stage.budget;
    try
    {
        a_stage.result = a_stage.run( a_stage.context );
    }
    catch ( const std::bad_alloc& )
    {
        a_stage.outOfMemory = true;
    }
    s_stageStart = nullptr;
}

// One thread with the big stack, started by the first stage and kept for the process: a stage is
// handed to it and the caller waits, so a compilation costs two thread switches, not a thread
// start. The thread is detached and never ends; it holds nothing but its stack between stages.
struct CompilerThread_s
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    bool started = false;
    bool failed = false;      // the thread could not be started
    Stage_s* stage = nullptr; // handed over and not yet done
    bool done = false;        // the stage handed over has finished
};

CompilerThread_s s_compiler;

void* CompilerLoop( void* )
{
    pthread_mutex_lock( &s_compiler.mutex );
    for ( ;; )
    {
        while ( s_compiler.stage == nullptr || s_compiler.done )
        {
            pthread_cond_wait( &s_compiler.changed, &s_compiler.mutex );
        }
        Stage_s* stage = s_compiler.stage;
        pthread_mutex_unlock( &s_compiler.mutex );
        RunStage( *stage );
        pthread_mutex_lock( &s_compiler.mutex );
        s_compiler.done = true;
        pthread_cond_broadcast( &s_compiler.changed );
    }
}

bool StartCompilerThread()
{
    pthread_attr_t attributes;
    if ( pthread_attr_init( &attributes ) != 0 )
    {
        return false;
    }
    pthread_t thread;
    bool started = pthread_attr_setstacksize( &attributes, STACK_BYTES ) == 0 &&
                   pthread_attr_setdetachstate( &attributes, PTHREAD_CREATE_DETACHED ) == 0 &&
                   pthread_create( &thread, &attributes, CompilerLoop, nullptr ) == 0;
    pthread_attr_destroy( &attributes );
    return started;
}

// Runs the stage on the compiler thread and waits for it; false when there is no such thread.
bool RunOnCompilerThread( Stage_s& a_stage )
{
    pthread_mutex_lock( &s_compiler.mutex );
    if ( !s_compiler.started && !s_compiler.failed )
    {
        s_compiler.started = StartCompilerThread();
        s_compiler.failed = !s_compiler.started;
    }
    if ( s_compiler.failed )
    {
        pthread_mutex_unlock( &s_compiler.mutex );
        return false;
    }
    while ( s_compiler.stage != nullptr ) // another caller's stage
    {
        pthread_cond_wait( &s_compiler.changed, &s_compiler.mutex );
    }
    s_compiler.stage = &a_stage;
    s_compiler.done = false;
    pthread_cond_broadcast( &s_compiler.changed );
    while ( !s_compiler.done )
    {
        pthread_cond_wait( &s_compiler.changed, &s_compiler.mutex );
    }
    s_compiler.stage = nullptr;
    pthread_cond_broadcast( &s_compiler.changed );
    pthread_mutex_unlock( &s_compiler.mutex );
    return true;
}
} // namespace

int gmRunOnCompilerStack( int ( *a_stage )( void* ), void* a_context )
{
    if ( s_stageStart != nullptr )
    {
        return a_stage( a_context );
    }
    Stage_s stage = { a_stage, a_context, STACK_BYTES - RESERVE_BYTES, 0, false };
    if ( !RunOnCompilerThread( stage ) )
    {
        stage.budget = FALLBACK_BYTES;
        RunStage( stage );
    }
    if ( stage.outOfMemory )
    {
        throw std::bad_alloc();
    }
    return stage.result;
}

bool gmCompilerStackHasRoom()
{
    if ( s_stageStart == nullptr )
    {
        return true;
    }
    // The stack grows down on every target.
    uintptr_t used = uintptr_t( s_stageStart ) - uintptr_t( FrameAddress() );
    return used < s_stageBudget;
}
