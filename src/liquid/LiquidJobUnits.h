#pragma once
// A fixed number of units of one kind of work (e.g. the chunks of the particle update) run on the
// engine's job workers, each exactly once a round. Whichever thread gets to a unit first claims
// and runs it: a queued job, or the thread that started the round when it helps instead of
// waiting. A worker that wakes late so costs at most a unit's time, never a wait for its wake-up,
// and the results do not depend on which thread ran a unit. A queued job that finds every unit
// claimed returns at once; one that runs a round late may claim units of the next round, whose
// inputs are all set before that round starts.

#include "core/threading/JobManager.h"

#include <atomic>
#include <cstdint>

namespace fluidtest
{

class LiquidJobUnits
{
public:
    using Unit = void ( * )( void* context, int unit );

    // units: how many units a round runs (at least 1). idleSpinNanoseconds: how long a worker
    // that ran one of its jobs spins for its next job before it sleeps; 0 when no job follows
    // within microseconds.
    LiquidJobUnits( Unit unit, void* context, const char* name, uint64_t idleSpinNanoseconds, int units = 2 );
    // Waits for the queued jobs, which may still be on their way to finding no unit.
    ~LiquidJobUnits();
    LiquidJobUnits( const LiquidJobUnits& ) = delete;
    LiquidJobUnits& operator=( const LiquidJobUnits& ) = delete;

    // Starts a round after every input of its units is set: queues `jobs` (0 to 2) jobs that claim
    // and run units. Without job workers the units run here, before it returns.
    void start( int jobs, int priority );
    // Runs the units no job has claimed yet when `help`, then waits until all have run.
    void finish( bool help );

    int units() const { return m_unitCount; }

private:
    static void RunClaimedUnits( void* set );
    void runClaimedUnits();

    Unit m_unit;
    void* m_context;
    const char* m_name;
    uint64_t m_idleSpinNanoseconds;
    int32_t m_unitCount;
    std::atomic<int32_t> m_nextUnit; // the next unit to claim; m_unitCount or more: none left
    kel::JobManager_c::Tag_c m_units;  // units of the round not yet run
    kel::JobManager_c::Tag_c m_queued; // queued jobs not yet done
};

} // namespace fluidtest
