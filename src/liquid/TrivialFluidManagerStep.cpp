/*
 * Runs one time step of the liquid and shares its heavy parts out as jobs. A pair test started at
 * the end of one step runs on past it and is collected at the start of the next, where its sums
 * are merged into the particles, if possible as part of the update. Between these points the jobs
 * use the particles and the grid, so code that changes either must call waitHitTest first. After
 * the update, collisions, events, commands, bodies and the scan line follow on the calling thread,
 * then removal, the new grid and the next pair test.
 */
#include "devtools/GM_Profiler.h"
#include "liquid/TrivialFluidManager.h"

#include <algorithm>
#include <chrono>

namespace fluidtest
{

namespace
{

// The pair test is left running when step returns, while the merge and the update are waited for
// at once; hence two priorities.
constexpr int PAIR_TEST_PRIORITY = 3;
constexpr int MERGE_AND_UPDATE_PRIORITY = 4;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch() )
        .count();
}

// Subtracts as 64-bit integers before converting, since a float could not hold the clock's full
// nanosecond count exactly.
float MsSince( int64_t startNs )
{
    return float( NowNs() - startNs ) * 1e-6f;
}

} // namespace

// The job units take a plain function and an untyped array, so this and the two functions below
// turn a unit number back into its record and call the manager named there.
void HitTestJobWorker( void* records, int unit )
{
    LiquidJobRecord& job = static_cast<LiquidJobRecord*>( records )[unit];
    job.manager->hitTestJob( job );
}

void MergeHitTestJobWorker( void* records, int unit )
{
    LiquidJobRecord& job = static_cast<LiquidJobRecord*>( records )[unit];
    job.manager->mergeHitTestJob( job );
}

void UpdateParticleJobWorker( void* records, int unit )
{
    LiquidJobRecord& job = static_cast<LiquidJobRecord*>( records )[unit];
    job.manager->updateParticlesJob( job );
}

// With two workers and mainHelps, one unit is left over for the calling thread: 2 units start one
// worker, 3 units start two. The pair test passes false because the caller does not wait for it.
void TrivialFluidManager::startJobs( LiquidJobUnits& jobs, int priority, bool mainHelps )
{
    if ( m_jobWorkers != 2 )
        jobs.start( 1, priority );
    else
        jobs.start( std::min( 2, jobs.units() - ( mainHelps ? 1 : 0 ) ), priority );
}

void TrivialFluidManager::finishJobs( LiquidJobUnits& jobs )
{
    jobs.finish( m_jobWorkers == 2 );
}

// Must run before the update, which reads the previous step's counts while the current ones start
// again from zero.
void TrivialFluidManager::rememberStepCounts()
{
    std::copy( std::begin( m_typeCount ), std::end( m_typeCount ), m_typeCountPrev );
    std::fill( std::begin( m_typeCount ), std::end( m_typeCount ), 0 );
}

void TrivialFluidManager::step( float dt )
{
    if ( !m_vram )
        return;
    const int64_t stepStart = NowNs();
    // Cleared before the pair test is collected, because its duration is written into these times.
    m_times = LiquidStepTimes{};
    rememberStepCounts();
    GM_Profiler::GM_Profiler_internal::_start( "TFM step", 0, false );
    // The update folds the pair test's results in as it goes when it runs over the particles.
    const bool mergeDue = finishHitTestJobs();
    // These conditions mirror the early returns of updateParticles and updateParticlesJob. Where
    // the update would skip the particles, the sums must be merged separately or they would be
    // lost.
    m_mergeInUpdate = mergeDue && !held() && m_count != 0 && m_paused == 0;
    if ( mergeDue && !m_mergeInUpdate )
        mergeHitTest();
    updateParticles( dt );
    m_mergeInUpdate = false;
    for ( int i = 0; i < m_bodyCount; ++i )
    {
        // The handle is a copy, so the body stays alive during the call even if the table changes.
        const common::StrongHandle<TrivialObject> body = m_bodies[size_t( i )];
        body->init();
    }
    {
        const GM_Profiler::Scope scope( "process collision" );
        processCollisions();
    }
    {
        const GM_Profiler::Scope scope( "process events" );
        processEvents();
    }
    {
        const GM_Profiler::Scope scope( "TFM add-cmd" );
        commitAddedParticles();
        resolveCommands();
    }
    {
        const GM_Profiler::Scope scope( "TFM rearrange rigid bodies" );
        updateBodies();
    }
    pickRockNow();
    m_magnets.activate();
    {
        const GM_Profiler::Scope scope( "TFM scan line" );
        // Comes before the compaction, so drops that have just landed are already flagged when
        // removeParticles runs.
        simulateScanLine();
    }
    const int64_t compactionStart = NowNs();
    // Removal comes before the grid, which is built over the live count that it leaves.
    removeParticles();
    m_times.compaction = MsSince( compactionStart );
    // With two workers they draw while the grid is built, then go on to the pair test.
    startGenerate( true );
    calcGrid();
    hitTest();
    finishGenerate();
    // A global effect lasts for one step; to go on, it must be set again before the next.
    m_globalEffect.active = 0;
    GM_Profiler::GM_Profiler_internal::_stop( "TFM step", 0 );
    m_times.step = MsSince( stepStart );
}

// Readers of m_publishedEvents see this step's events until the next step. Events written later in
// the step, such as those of the scan line, wait in m_events for the next call.
void TrivialFluidManager::processEvents()
{
    ProcessEvents( m_events, m_particles.data(), m_random );
    m_publishedEvents.copyFrom( m_events );
    m_events.clear();
}

// While held, the old grid is kept. While paused, it is cleared and left empty, so the pair test
// finds no particles in it.
void TrivialFluidManager::calcGrid()
{
    if ( held() )
        return;
    const int64_t start = NowNs();
    const GM_Profiler::Scope scope( "TFM calc grid" );
    m_grid.clearGrid();
    if ( m_paused == 0 )
        m_grid.calcGrid( m_gridInfo.data(), m_liveCount - m_removedCount );
    m_times.calcGrid = MsSince( start );
}

void TrivialFluidManager::hitTest()
{
    if ( held() || m_grid.cellTotal() == 0 )
        return;
    // The job records are used again, so an earlier test must be finished and merged first. After
    // the start of step nothing is pending, and this returns at once.
    waitHitTest();
    GM_Profiler::GM_Profiler_internal::_start( "TFM hit test", 0, false );
    // Worked out before the start because the jobs read it.
    m_pairRowBlocks = PairTestRowBlocks( m_grid );
    m_hitPending = true;
    startJobs( m_hitJobs, PAIR_TEST_PRIORITY, false );
}

// Does nothing when no test is pending, so it can be called ahead of a change to the grid or the
// particles.
void TrivialFluidManager::waitHitTest()
{
    if ( finishHitTestJobs() )
        mergeHitTest();
}

// Returns true when a test was collected, and the caller then owes the merge: through mergeHitTest
// or through the update.
bool TrivialFluidManager::finishHitTestJobs()
{
    if ( !m_hitPending )
        return false;
    finishJobs( m_hitJobs );
    m_hitPending = false;
    // The time is the span from the earliest start to the latest end, not the sum: units running
    // from 0 to 4 ms and from 1 to 6 ms give 6 ms.
    int64_t startNs = m_hitRecords[0].startNs;
    int64_t endNs = m_hitRecords[0].endNs;
    for ( const LiquidJobRecord& unit : m_hitRecords )
    {
        startNs = std::min( startNs, unit.startNs );
        endNs = std::max( endNs, unit.endNs );
    }
    m_times.pair = float( endNs - startNs ) * 1e-6f;
    GM_Profiler::GM_Profiler_internal::_stop( "TFM hit test", 0 );
    return true;
}

void TrivialFluidManager::mergeHitTest()
{
    const int64_t start = NowNs();
    startJobs( m_mergeJobs, MERGE_AND_UPDATE_PRIORITY, true );
    finishJobs( m_mergeJobs );
    m_times.merge = MsSince( start );
}

void TrivialFluidManager::hitTestJob( LiquidJobRecord& record )
{
    record.startNs = NowNs();
    HitTestUnit( m_grid, record.job, m_pairRowBlocks, g_HitTestVectorised != 0, m_particles.data(),
                 m_gridInfo.data(), pairSums() );
    record.endNs = NowNs();
}

void TrivialFluidManager::mergeHitTestJob( LiquidJobRecord& record )
{
    MergeHitTestJob( record.job, m_liveCount - m_removedCount, m_particles.data(), pairSums() );
}

// One array holds the sums of each class in turn, m_capacity entries apart: with a capacity of
// 1000, class 2 starts at entry 2000.
PairTestSums TrivialFluidManager::pairSums()
{
    PairTestSums sums;
    for ( int c = 0; c < PAIR_TEST_CLASSES; ++c )
        sums[size_t( c )] = m_mergeInfo.data() + size_t( c ) * size_t( m_capacity );
    return sums;
}

void TrivialFluidManager::updateParticles( float dt )
{
    if ( held() )
        return;
    const int64_t start = NowNs();
    const GM_Profiler::Scope scope( "TFM update" );
    for ( int j = 0; j < UPDATE_CHUNKS; ++j )
    {
        // Seeds are taken here in chunk order, so a chunk's random numbers do not depend on which
        // worker runs it or when.
        m_updateSeeds[j] = m_random.seed();
        m_updateRecords[j].dt = dt;
    }
    // The jobs share this bound, so it is refreshed before they start.
    m_wallBound.refresh( m_vram->combinedField.get() );
    startJobs( m_updateJobs, MERGE_AND_UPDATE_PRIORITY, true );
    finishJobs( m_updateJobs );
    // Chunks write to their own event lists without locking. Joining them in chunk order keeps the
    // sequence of events independent of how the jobs were timed.
    for ( int j = 0; j < UPDATE_CHUNKS; ++j )
    {
        if ( m_jobEvents[j].count() > 0 )
        {
            m_events.write( &m_jobEvents[j][0], m_jobEvents[j].count() );
            m_jobEvents[j].clear();
        }
    }
    RockCollisionDetector* detector = m_vram->rockCollisionDetector.get();
    if ( detector != nullptr )
        detector->begin();
    for ( int j = 0; j < UPDATE_CHUNKS; ++j )
    {
        for ( int k = 0; k < m_rockCandidateCount[j]; ++k )
        {
            // The low 16 bits of an entry index a particle, whose forward names the particle to
            // update; a negative forward is skipped. This runs after the jobs, on one thread,
            // between the detector's begin and end.
            const int32_t q = m_particles[size_t( m_rockCandidates[j][size_t( k )] & 0xffff )].forward;
            if ( q >= 0 )
                updateRockDeco( m_particles[size_t( q )] );
        }
    }
    if ( detector != nullptr )
        detector->end();
    m_times.update = MsSince( start );
}

void TrivialFluidManager::updateParticlesJob( LiquidJobRecord& record )
{
    const int j = record.job;
    // In 64 bits, so live * j cannot overflow. Neighbouring chunks share their bounds, so none is
    // missed or done twice: 10 particles in 4 chunks would split at 0, 2, 5, 7 and 10.
    const int64_t live = m_liveCount - m_removedCount;
    // Reset before the early return, or updateParticles would go through the last step's
    // candidates again.
    m_rockCandidateCount[j] = 0;
    if ( m_count == 0 || m_paused != 0 )
        return;
    LiquidUpdateInput input{ m_particles.data(),
                             int( live * j / UPDATE_CHUNKS ),
                             int( live * ( j + 1 ) / UPDATE_CHUNKS ),
                             record.dt,
                             m_typeCountPrev,
                             &m_magnets,
                             m_globalEffect,
                             m_vram->combinedField.get(),
                             m_grid.worldOffset(),
                             float( m_grid.cellsX() ) * m_grid.cellSize(),
                             float( m_grid.cellsY() ) * m_grid.cellSize(),
                             settled(),
                             &m_grid,
                             m_gridInfo.data() };
    input.wallBound = &m_wallBound;
    if ( m_mergeInUpdate )
        input.pendingMerge = pairSums();
    LiquidUpdateOutput output{ &m_jobEvents[j], m_rockCandidates[j].data(), 0 };
    // On the job's own stack, away from the other chunks' seeds.
    math::Rand1Sequence random( m_updateSeeds[j] );
    UpdateParticleRange( input, random, output );
    m_rockCandidateCount[j] = output.rockCandidateCount;
}

// Writes a rock event for about one in four killed particles of lava or soft wall. The weak handle
// allows for a liquid that is already gone.
void OnParticleKilled( const TrivialFluidParticle& particle,
                       const common::WeakHandle<TrivialFluidManager>& manager, math::v4 killer )
{
    TrivialFluidManager* const liquid = manager.get();
    if ( liquid == nullptr || ( particle.type != TFP_LAVA && particle.type != TFP_SOFT_WALL ) )
        return;
    if ( !( Uniform01( liquid->random().next() ) < 0.25f ) )
        return;
    // A nonzero w says that x and y hold the killer's position; vel then points from there to the
    // particle. With a killer at (1, 0) and a particle at (3, 0) it is (2, 0).
    const math::v2 vel =
        killer.w != 0.0f ? particle.pos - math::v2{ killer.x, killer.y } : math::v2{ 0.0f, 0.0f };
    liquid->events().write( TFP_EventInfo{ TFP_EVENT_BODY_KILLED_ROCK, particle.pos, vel, 0 } );
}

} // namespace fluidtest
