// Basic types, limits and build switches of the script machine.
// Every width here is fixed: a script value is 16 bytes on every platform, byte-code words
// are 32 bits, and the memory figures use the nominal sizes below whatever the host's pointers are.
#pragma once

#include <cassert>
#include <climits>
#include <cstdint>

typedef int32_t gmint;
typedef uint32_t gmuint;
typedef int64_t gmint64;
typedef uint64_t gmuint64;
typedef uint8_t gmuint8;
typedef uint16_t gmuint16;
typedef float gmfloat;
typedef intptr_t gmptr;
typedef uintptr_t gmuptr;

#define GM_ASSERT( x ) assert( x )

// Debug builds carry the collector stress mode and the heap checker; release builds compile them out.
#ifndef NDEBUG
#define GM_DEBUG_GC 1
#endif

// Native function return codes.
enum
{
    GM_OK = 0,           // done; the last pushed value (or null) is the result
    GM_EXCEPTION = -1,   // raise an exception (after LogException); any code not listed does the same
    GM_SYS_YIELD = -2,   // resume after the call at the next Execute
    GM_SYS_BLOCK = -3,   // the thread has been blocked (Sys_Block)
    GM_SYS_SLEEP = -4,   // the thread's wake time is set
    GM_SYS_KILL = -5,    // end the thread
    GM_SYS_STATE = -6,   // the stack was rearranged: call again with one argument fewer
};

// Scheduling.
const int GM_PRIORITY_COUNT = 256;            // one run list per priority 0..255
const int GM_PRIORITY_DEFAULT = 128;          // host and ExecuteString threads
const int GM_MAX_RUN_GROUPS = 16;             // entries of the run-group table
const gmuint GM_RUN_MODE_MASK = 0xffffff;     // low 24 bits of a run mode are matched
const gmuint GM_RUN_MODE_CLEANUP = 0x800000;  // bit 23: cleanup threads, always on
const int GM_MAX_FREE_THREADS = 16;           // killed thread objects held for reuse
const int GM_INITIAL_STACK_SLOTS = 32;        // 512 bytes
const int GM_STACK_RESET_SLOTS = 512;         // a reset thread with this many slots or more gets a new stack
const int GM_MAX_STACK_BYTES = 0x40000;       // growth fails once the stack is above 256 KiB
const int GM_STACK_SPARE_SLOTS = 6;           // Touch keeps this many slots above the request
const int GM_MAX_STRING_LENGTH = 0x0fffffff;  // longest text a string join may make (lengths and memory figures are ints)

// Memory figures (bytes) and collector defaults.
const int GM_DEFAULT_MEM_HARD = 131072;
const int GM_DEFAULT_MEM_SOFT = 117964;
const int GM_GC_DEFAULT_WORK = 100;           // trace work units and destructions per step
const int GM_STRING_OBJECT_BYTES = 28;        // nominal object sizes counted in the memory use
const int GM_TABLE_OBJECT_BYTES = 32;
const int GM_FUNCTION_OBJECT_BYTES = 60;
const int GM_USER_OBJECT_BYTES = 24;
const int GM_TABLE_SLOT_BYTES = 28;           // nominal size of one table slot record

// Text limits.
const int GM_LOG_ENTRY_CHARS = 2048;          // one log entry or exception message, NUL included

// Converts a float to int, truncating toward zero. NaN and values outside the int range give
// INT_MIN, as the x86 conversion instruction does, without undefined behaviour.
inline gmint gmFloatToInt( gmfloat value )
{
    if ( !( value > -2147483904.0f && value < 2147483648.0f ) )
    {
        return INT_MIN;
    }
    return static_cast<gmint>( value );
}
