#pragma once
// Recursive lock every engine lock is made of. The owning thread may lock it again;
// each Lock needs its Unlock. The sections it guards are short, so a waiting thread spins
// briefly (SpinUntil) for the holder to leave and only then sleeps in the kernel.

#include "core/threading/SpinWait.h"

#include <mutex>

namespace kel
{

class CriticalSection_c
{
public:
    CriticalSection_c() = default;
    CriticalSection_c( const CriticalSection_c& ) = delete;
    CriticalSection_c& operator=( const CriticalSection_c& ) = delete;

    void Lock()
    {
        if ( !SpinUntil( [this] { return m_mutex.try_lock(); } ) )
            m_mutex.lock();
    }
    // True when the lock was free (or already held by this thread) and is now taken.
    bool TryLock() { return m_mutex.try_lock(); }
    void Unlock() { m_mutex.unlock(); }
    void InitUlt() {}

private:
    std::recursive_mutex m_mutex;
};

// Holds a CriticalSection_c for the lifetime of a scope.
class ScopedLock_c
{
public:
    explicit ScopedLock_c( CriticalSection_c& lock ) : m_lock( lock ) { m_lock.Lock(); }
    ~ScopedLock_c() { m_lock.Unlock(); }
    ScopedLock_c( const ScopedLock_c& ) = delete;
    ScopedLock_c& operator=( const ScopedLock_c& ) = delete;

private:
    CriticalSection_c& m_lock;
};

} // namespace kel
