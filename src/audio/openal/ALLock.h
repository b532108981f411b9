#pragma once
// The one lock of all OpenAL use. OpenAL keeps one error state per context, and the game and
// audio threads share the context, so every "clear the error, call, check the error" sequence
// runs under this lock; otherwise one thread's check can collect the other's error. The lock is
// recursive, and is always taken inside the audio device's backend lock, never around it.

#include "core/threading/CriticalSection.h"

namespace kel
{

// The process-wide OpenAL lock.
CriticalSection_c& ALLock();

// Holds the OpenAL lock for the lifetime of a scope.
class ALScopedLock_c
{
public:
    ALScopedLock_c() : m_lock( ALLock() ) {}

private:
    ScopedLock_c m_lock;
};

// Clears the OpenAL error state; call with the lock held, before the call it checks.
void ALClearError();
// True when no OpenAL error was raised since the last clear; call with the lock held.
bool ALSucceeded();

// Runs the OpenAL calls of call under the lock, the error cleared before and checked after;
// true when they raised no error.
template <typename Call_t> bool ALCall( Call_t&& call )
{
    ALScopedLock_c lock;
    ALClearError();
    call();
    return ALSucceeded();
}

} // namespace kel
