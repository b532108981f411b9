/*
 * Wraps POSIX and C library calls as static functions, with failures reported as null, false or 0
 * where the result allows it. Thread start has a protocol of its own: CreateThread passes a record
 * on its own stack and waits until the callback has copied it. The handle it returns is a
 * heap-allocated pthread_t, which JoinThread frees after the thread has ended.
 */
#include "core/common/Platform.h"

#include "core/common/String.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <sched.h>
#include <sys/time.h>
#include <unistd.h>

namespace kel
{

u64 Platform_c::GetHiResTimerVal()
{
    timespec now;
    clock_gettime( CLOCK_MONOTONIC, &now );
    // The seconds are widened to 64 bits before scaling: 2 s and 5 ns give 2000000005.
    return u64( now.tv_sec ) * 1000000000ull + u64( now.tv_nsec );
}

u64 Platform_c::GetHiResTimerFreq() { return 1000000000ull; }

Date_s Platform_c::GetCurrentDate()
{
    time_t now = time( nullptr );
    tm local{};
    localtime_r( &now, &local );
    Date_s date;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    date.year = u16( local.tm_year + 1900 );
    date.month = u16( local.tm_mon + 1 );
    date.day = u16( local.tm_mday );
    date.hour = u16( local.tm_hour );
    date.minute = u16( local.tm_min );
    date.second = u16( local.tm_sec );
    date.microseconds = 0;
    return date;
}

s64 Platform_c::GetTime()
{
    timeval now;
    if ( gettimeofday( &now, nullptr ) != 0 )
        return 0;
    return s64( now.tv_sec );
}

// The builtin rather than std::atomic_thread_fence, which ThreadSanitizer builds warn about.
void Platform_c::MemoryBarrier() { __sync_synchronize(); }

namespace
{
// Lives on the creating thread's stack until the new thread has copied it out.
struct ThreadStart_s
{
    Platform_c::ThreadFunc_t function; // what the thread runs
    void* argument;                    // passed to function
    std::atomic<bool> started;         // set once function and argument are copied
};
} // namespace

// Entry routine of every engine thread; the function's own result is not kept.
static void* AppleThreadCallback( void* record )
{
    ThreadStart_s* start = static_cast<ThreadStart_s*>( record );
    Platform_c::ThreadFunc_t function = start->function;
    void* argument = start->argument;
    // Once this store is seen the creator may return and its stack record is gone, so start must
    // not be read below.
    start->started.store( true, std::memory_order_release );
    function( argument );
    return nullptr;
}

Platform_c::ThreadHandle_t Platform_c::CreateThread( const char*, ThreadFunc_t function, void* argument,
                                                     u32 stackSize, KEL_Thread_Priority, int )
{
    pthread_attr_t attributes;
    if ( pthread_attr_init( &attributes ) != 0 )
        return nullptr;
    if ( stackSize != 0 )
    {
        // pthread_attr_setstacksize refuses sizes below PTHREAD_STACK_MIN, so smaller requests are
        // raised to it.
        size_t size = stackSize < PTHREAD_STACK_MIN ? size_t( PTHREAD_STACK_MIN ) : size_t( stackSize );
        pthread_attr_setstacksize( &attributes, size );
    }

    ThreadStart_s start{ function, argument, { false } };
    pthread_t* thread = new pthread_t;
    int result = pthread_create( thread, &attributes, &AppleThreadCallback, &start );
    pthread_attr_destroy( &attributes );
    // With no thread to set started, the wait below would not end, so a failure returns first.
    if ( result != 0 )
    {
        delete thread;
        return nullptr;
    }
    // Keeps start alive until the new thread has copied it; the acquire pairs with the release
    // store in AppleThreadCallback.
    while ( !start.started.load( std::memory_order_acquire ) )
        SleepThread( 0 );
    return thread;
}

Platform_c::ThreadHandle_t Platform_c::CreateThread( ThreadFunc_t function, void* argument, u32 stackSize,
                                                     KEL_Thread_Priority priority )
{
    return CreateThread( "IOSThread", function, argument, stackSize, priority, 0 );
}

void Platform_c::JoinThread( ThreadHandle_t thread )
{
    if ( !thread )
        return;
    // Join a handle once: it is freed here and dangles afterwards.
    pthread_join( *thread, nullptr );
    delete thread;
}

void Platform_c::SleepThread( TimeoutUS_t microseconds )
{
    if ( microseconds == 0 )
    {
        sched_yield();
        return;
    }
    // 2500000 microseconds become 2 s and 500000000 ns.
    timespec duration{ time_t( microseconds / 1000000 ), long( microseconds % 1000000 ) * 1000 };
    // A signal cuts nanosleep short and leaves the remaining time in duration, so the loop sleeps
    // just the rest.
    while ( nanosleep( &duration, &duration ) != 0 )
    {
    }
}

void Platform_c::YieldThread() { sched_yield(); }

String_c Platform_c::GetThreadName() { return String_c( "defaultName" ); }

u64 Platform_c::GetThreadId() { return u64( gettid() ); }

// No destructor is registered, so whoever stores a pointer under the key must free it before the
// thread ends.
bool Platform_c::CreateTlsKey( TlsKey_t* key ) { return pthread_key_create( key, nullptr ) == 0; }

void Platform_c::DeleteTlsKey( TlsKey_t key ) { pthread_key_delete( key ); }

void* Platform_c::GetTlsValue( TlsKey_t key ) { return pthread_getspecific( key ); }

void Platform_c::SetTlsValue( TlsKey_t key, void* value ) { pthread_setspecific( key, value ); }

void Platform_c::DebugSpewString( const char* text ) { fputs( text, stdout ); }

void Platform_c::FlushDebugSpew() { fflush( stdout ); }

} // namespace kel
