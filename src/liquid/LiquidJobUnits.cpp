/*
 * Runs a callback once for each of a fixed number of units, shared between job manager workers
 * and, on request, the calling thread. start opens the units and resets the claim counter; finish
 * returns when the units are done.
 */
#include "liquid/LiquidJobUnits.h"

namespace fluidtest
{

// The counter starts at the unit count, so nothing can be claimed before start.
LiquidJobUnits::LiquidJobUnits( Unit unit, void* context, const char* name, uint64_t idleSpinNanoseconds,
                                int units )
    : m_unit( unit ), m_context( context ), m_name( name ), m_idleSpinNanoseconds( idleSpinNanoseconds ),
      m_unitCount( units < 1 ? 1 : units ), m_nextUnit( m_unitCount )
{
}

LiquidJobUnits::~LiquidJobUnits()
{
    m_queued.WaitForCompletion();
}

void LiquidJobUnits::start( int jobs, int priority )
{
    for ( int k = 0; k < m_unitCount; ++k )
        m_units.Enter();
    // Publishes the inputs to whoever claims a unit.
    m_nextUnit.store( 0, std::memory_order_release );
    kel::JobManager_c* const manager = kel::JobManager_c::Get();
    for ( int k = 0; k < jobs; ++k )
    {
        if ( manager == nullptr ||
             !manager->SubmitJob( kel::JobManager_c::Priority_t( priority ), RunClaimedUnits, this, &m_queued,
                                  m_name, m_idleSpinNanoseconds ) )
            runClaimedUnits();
    }
}

void LiquidJobUnits::finish( bool help )
{
    // Without help, some job must have been started, or nobody claims the units and the wait does
    // not end.
    if ( help )
        runClaimedUnits();
    m_units.WaitForCompletion();
}

void LiquidJobUnits::RunClaimedUnits( void* set )
{
    static_cast<LiquidJobUnits*>( set )->runClaimedUnits();
}

void LiquidJobUnits::runClaimedUnits()
{
    // The counter overshoots: with 3 units and two claimers it ends at 5, as each claimer's last
    // fetch finds nothing.
    for ( int unit = m_nextUnit.fetch_add( 1, std::memory_order_acq_rel ); unit < m_unitCount;
          unit = m_nextUnit.fetch_add( 1, std::memory_order_acq_rel ) )
    {
        m_unit( m_context, unit );
        m_units.Leave();
    }
}

} // namespace fluidtest
