#pragma once
// The engine's operating-system layer: high-resolution timer, calendar date, threads,
// thread-local storage, sleeping and yielding, a memory barrier and debug output.
// On Linux it sits on POSIX threads and the monotonic clock.

#include "core/common/Types.h"

#include <pthread.h>

namespace kel
{

class String_c;

// Calendar date and time; microseconds are always 0 from GetCurrentDate.
struct Date_s
{
    u16 year;   // in full
    u16 month;  // 1 to 12
    u16 day;    // 1 to 31
    u16 hour;   // 0 to 23
    u16 minute; // 0 to 59
    u16 second; // 0 to 60
    u32 microseconds;
};

class Platform_c
{
public:
    // Accepted for the callers' sake; no priority is applied on this platform.
    enum KEL_Thread_Priority
    {
        KEL_THREAD_PRIORITY_LOWEST,
        KEL_THREAD_PRIORITY_BELOW_NORMAL,
        KEL_THREAD_PRIORITY_NORMAL,
        KEL_THREAD_PRIORITY_ABOVE_NORMAL,
        KEL_THREAD_PRIORITY_HIGHEST,
        KEL_THREAD_PRIORITY_TIME_CRITICAL,
    };

    typedef void ( *ThreadFunc_t )( void* argument );
    typedef pthread_t* ThreadHandle_t; // null when no thread was created
    typedef pthread_key_t TlsKey_t;

    // Monotonic tick counter and its frequency (ticks per second: 1000000000).
    static u64 GetHiResTimerVal();
    static u64 GetHiResTimerFreq();
    // Local calendar date and time; microseconds 0.
    static Date_s GetCurrentDate();
    // Seconds since the epoch, 0 when the time of day cannot be read.
    static s64 GetTime();
    static void MemoryBarrier();

    // Starts a thread running function(argument); a stack size of 0 takes the default.
    // Returns null when the thread cannot be created. Name, priority and affinity are not applied.
    static ThreadHandle_t CreateThread( const char* name, ThreadFunc_t function, void* argument,
                                        u32 stackSize, KEL_Thread_Priority priority, int affinity );
    static ThreadHandle_t CreateThread( ThreadFunc_t function, void* argument, u32 stackSize,
                                        KEL_Thread_Priority priority );
    // Waits for the thread to end and releases its handle.
    static void JoinThread( ThreadHandle_t thread );
    // Sleeps that many microseconds; 0 yields the processor instead.
    static void SleepThread( TimeoutUS_t microseconds );
    static void YieldThread();
    static u64 GetThreadId();
    static int GetProcessID() { return 0; }
    static void SetThreadName( const char* ) {}
    // Thread names are not kept: always "defaultName".
    static String_c GetThreadName();
    static void ChangeThreadPriority( ThreadHandle_t, KEL_Thread_Priority ) {}
    static void ChangeThreadAffinity( ThreadHandle_t, int ) {}

    static bool CreateTlsKey( TlsKey_t* key );
    static void DeleteTlsKey( TlsKey_t key );
    static void* GetTlsValue( TlsKey_t key );
    static void SetTlsValue( TlsKey_t key, void* value );

    static void DebugSpewString( const char* text );
    static void FlushDebugSpew();
    static bool IsBadReadPtr( const void*, size_t ) { return false; }
};

} // namespace kel
