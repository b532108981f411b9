/*
 * Runs a callback for units 0 and 1 on job manager workers and, on request, the calling thread.
 * Claimers share one atomic counter, so each unit runs once per start, and finish waits for both.
 */
#include "liquid/LiquidJobPair.h"

namespace fluidtest
{

LiquidJobPair::LiquidJobPair( Unit unit, void* context, const char* name, uint64_t idleSpinNanoseconds )
    : m_unit( unit ), m_context( context ), m_name( name ), m_idleSpinNanoseconds( idleSpinNanoseconds )
{
}

LiquidJobPair::~LiquidJobPair()
{
    // Queued jobs hold a pointer to this object, even those that will find no unit left.
    m_queued.WaitForCompletion();
}

void LiquidJobPair::start( int jobs, int priority )
{
    // Both units are entered before the counter reset, since a claimer may finish one immediately
    // afterwards.
    m_units.Enter();
    m_units.Enter();
    // Publishes the inputs to whoever claims a unit.
    m_nextUnit.store( 0, std::memory_order_release );
    kel::JobManager_c* const manager = kel::JobManager_c::Get();
    for ( int k = 0; k < jobs; ++k )
    {
        // Without a manager, or when a job is refused, the units run here before start returns.
        if ( manager == nullptr ||
             !manager->SubmitJob( kel::JobManager_c::Priority_t( priority ), RunClaimedUnits, this, &m_queued,
                                  m_name, m_idleSpinNanoseconds ) )
            runClaimedUnits();
    }
}

void LiquidJobPair::finish( bool help )
{
    if ( help )
        runClaimedUnits();
    m_units.WaitForCompletion();
}

void LiquidJobPair::RunClaimedUnits( void* set )
{
    static_cast<LiquidJobPair*>( set )->runClaimedUnits();
}

void LiquidJobPair::runClaimedUnits()
{
    for ( int unit = m_nextUnit.fetch_add( 1, std::memory_order_acq_rel ); unit < 2;
          unit = m_nextUnit.fetch_add( 1, std::memory_order_acq_rel ) )
    {
        m_unit( m_context, unit );
        m_units.Leave();
    }
}

} // namespace fluidtest
