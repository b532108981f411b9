#pragma once
// An event that stays set from Set until Reset; every waiter sees it.

#include "core/common/Types.h"

#include <condition_variable>
#include <mutex>

namespace kel
{

class ManualResetEvent_c
{
public:
    explicit ManualResetEvent_c( bool initialState = false ) : m_state( initialState ) {}

    void Set();
    void Reset();
    // 0 returns the state at once; -1 waits until set; a positive timeout waits at most
    // that many milliseconds (spurious wake-ups do not end the wait early).
    // True when the event is set.
    bool Wait( TimeoutMS_t timeout );

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_state; // guarded by m_mutex
};

} // namespace kel
