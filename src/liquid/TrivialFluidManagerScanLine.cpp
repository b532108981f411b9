/*
 * Sweeps a column of probe bodies across the liquid's grid, one spacing per call, to find narrow
 * pieces of ice with free space under them, and hangs icicle bodies there that let water drops
 * fall. simulateScanLine drives it: scanProbes reads the contacts gathered at the probes' last
 * place, updates the row counters and moves the column on, then updateIcicles and
 * updateIcicleWaters advance what was found. Probes and dots are parallel lists indexed by row.
 * Bodies leave through BODY_DESTROY and landed drops through FLAG_REMOVE, while the lists here let
 * go of them at once.
 */
#include "liquid/TrivialFluidManagerScanLine.h"

#include "liquid/TrivialFluidDatabase.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace fluidtest
{

namespace
{

// Stands for no particle in IcicleWater::particleIndex, so it must be tested for before the index
// is used on m_particles.
constexpr int32_t NO_PARTICLE = 0xffff;
// Icicle timers count calls of this fixed length, not the dt of the step: a timer of 0.5 runs out
// after about 60 calls.
constexpr float STEP_SECONDS = 1.0f / 120.0f;
constexpr uint32_t ICE_CONTACT = 1u << TFP_ICE;
constexpr uint32_t WATER_CONTACT = 1u << TFP_WATER;
// A wall, magma, lava, soft wall or a carrier: the row is not free space.
constexpr uint32_t SOLID_CONTACTS = 0x8060008cu;
// A wall, water, magma, lava, ice, soft wall or a carrier: a drop landed.
constexpr uint32_t DROP_LANDING_CONTACTS = 0x8060009eu;
constexpr uint32_t ICICLE_DROP_STATE = 1u << 6;
constexpr float ICICLE_DROP_SPEED_CAP = 2.0f;
// An overhang of ice is followed by this many free rows, within the next 4 rows.
constexpr int32_t FREE_ROWS_UNDER_ICE = 3;
// The third free row must come before the count since the ice reaches this, so the free rows may
// follow the ice directly or after one blocked row, but not after two.
constexpr int32_t ROWS_TO_FREE_SPACE = 5;
// Counters stop here, so a line that never wraps cannot overflow them.
constexpr int32_t COUNTER_LIMIT = 1 << 30;

int32_t Counted( int32_t counter )
{
    return counter < COUNTER_LIMIT ? counter + 1 : counter;
}

// Moves particle by dy along y, keeping no velocity.
void Nudge( TrivialFluidParticle& particle, float dy )
{
    particle.pos.y += dy;
    particle.prevPos = particle.pos;
}

float DropTimer( math::Rand1Sequence& random )
{
    return Uniform01( random.next() ) * g_tfp_misc_param[TFP_ICICLE_DROP_INTERVAL].f;
}

// Removes an entry in constant time without keeping the order. A loop must look at the same index
// again, since an unvisited entry may now be there.
template <class T> void RemoveSwapLast( std::vector<T>& list, size_t index )
{
    if ( index + 1 < list.size() )
        list[index] = std::move( list.back() );
    list.pop_back();
}

} // namespace

void TrivialFluidManager::simulateScanLine()
{
    if ( m_paused != 0 )
        return;
    const float spacing = g_tfp_database[TFP_BODY_11].radius();
    // A radius of zero or NaN would spoil the division below, so it switches the scan line off
    // just as the setting does.
    if ( g_tfp_misc_param[TFP_SCAN_LINE_ENABLED].i == 0 || !std::isfinite( spacing ) || !( spacing > 0.0f ) )
    {
        if ( !m_probes.empty() )
            clearScanLine();
        return;
    }
    const float rows = std::ceil( float( m_grid.cellsY() ) * m_grid.cellSize() / spacing );
    // Rows beyond the body table are counted as one more than it holds: they never fit.
    const int n = rows > float( BODY_CAPACITY ) ? BODY_CAPACITY + 1 : int( rows );
    // A new grid height or radius changes the row count. If the tables have no room the list stays
    // empty, and the rebuild is tried again on the next call.
    if ( int( m_probes.size() ) != n )
    {
        rebuildProbes( n );
        if ( int( m_probes.size() ) != n )
            return;
    }
    scanProbes( spacing );
    updateIcicles( spacing );
    updateIcicleWaters();
}

// Ends the sweep but leaves m_icicleWaters alone, so drops already falling keep their entries.
void TrivialFluidManager::clearScanLine()
{
    for ( const common::StrongHandle<TrivialSimpleBody>& probe : m_probes )
        probe->setFlags( TrivialObject::BODY_DESTROY );
    for ( const Icicle& icicle : m_icicles )
        icicle.body->setFlags( TrivialObject::BODY_DESTROY );
    m_probes.clear();
    m_dots.clear();
    m_icicles.clear();
}

// Lets go of the lists without marking a body for destruction. Drops still in the table lose
// ownerSlot first, because it points into an IcicleWater that may be freed when its list is
// cleared.
void TrivialFluidManager::forgetScanLine()
{
    m_probes.clear();
    m_dots.clear();
    m_icicles.clear();
    for ( const common::StrongHandle<IcicleWater>& water : m_icicleWaters )
    {
        if ( water->particleIndex != NO_PARTICLE )
            m_particles[size_t( water->particleIndex )].ownerSlot = nullptr;
        water->particleIndex = NO_PARTICLE;
    }
    m_icicleWaters.clear();
}

void TrivialFluidManager::rebuildProbes( int rows )
{
    clearScanLine();
    // All rows or none: a short list would be rebuilt, and its bodies churned, every step.
    if ( m_count + rows > m_capacity || m_bodyCount + rows > BODY_CAPACITY )
        return;
    for ( int i = 0; i < rows; ++i )
    {
        m_probes.push_back( makeScanBody( { 0.0f, 0.0f } ) );
        m_dots.emplace_back();
    }
    m_scanPass = 0;
    m_scanX = 0.0f;
}

// Returns an empty handle when either table is full, before anything is added. The body takes the
// last particle as its own, so no other particle may be added before setParticleIndex.
common::StrongHandle<TrivialSimpleBody> TrivialFluidManager::makeScanBody( math::v2 pos )
{
    if ( m_count >= m_capacity || m_bodyCount >= BODY_CAPACITY )
        return {};
    const TrivialFluidParticle particle( TFP_BODY_11, pos );
    common::StrongHandle<TrivialSimpleBody> body(
        new TrivialSimpleBody( common::StrongHandle<TrivialFluidManager>( this ), TFP_BODY_11 ) );
    addParticle( particle );
    addRigidBody( body );
    body->setParticleIndex( m_count - 1 );
    return body;
}

TrivialFluidParticle* TrivialFluidManager::scanBodyParticle( const TrivialSimpleBody& body )
{
    const int32_t index = body.particleIndexVirtual( 0 );
    return index >= 0 && index < m_count ? &m_particles[size_t( index )] : nullptr;
}

void TrivialFluidManager::scanProbes( float spacing )
{
    const int n = int( m_probes.size() );
    const math::v2 offset = m_grid.worldOffset();
    const float height = float( m_grid.cellsY() ) * m_grid.cellSize();
    // The rows reach from edge to edge, so n rows have n - 1 gaps: a height of 10 with spacing 1
    // gives 10 rows about 1.11 apart. A single row would divide by zero.
    const float rowStep = n > 1 ? height / float( n - 1 ) : 0.0f;
    // run: rows since the last row whose probe touched ice; freeRows: free rows in a row since.
    int32_t run = ScanLineDot::RESET;
    int32_t freeRows = 0;
    for ( int i = 0; i < n; ++i )
    {
        TrivialFluidParticle* probe = scanBodyParticle( *m_probes[size_t( i )] );
        if ( probe == nullptr )
            continue;
        const uint32_t touched = probe->contactTypes;
        const bool inIce = ( touched & ICE_CONTACT ) != 0;
        if ( inIce )
        {
            run = 0;
            freeRows = 0;
        }
        else
        {
            freeRows = ( touched & SOLID_CONTACTS ) != 0 ? 0 : freeRows + 1;
            int32_t next = run + 1;
            if ( next < ROWS_TO_FREE_SPACE && freeRows >= FREE_ROWS_UNDER_ICE )
            {
                // This leads back to the ice row: with ice in row 10 and rows 11 to 13 free, run
                // is still 2 at row 13, and 13 - 2 - 1 = 10.
                ScanLineDot& overhang = m_dots[size_t( i - run - 1 )];
                // More than one column since the last overhang means that a new one begins here,
                // so its width counter restarts. Within a run only b is renewed.
                if ( overhang.b > 1 )
                    overhang.a = 0;
                overhang.b = 0;
                next = ScanLineDot::RESET;
            }
            run = next;
        }

        ScanLineDot& dot = m_dots[size_t( i )];
        const ScanLineDot before = dot;
        dot.a = Counted( dot.a );
        dot.b = Counted( dot.b );
        dot.c = Counted( dot.c );
        const float y = offset.y + float( i ) * rowStep;
        // Leaving the ice closes the row's run. After an overhang over columns 1 to 3, column 4
        // finds a = 2, b = 0 and c = 3, so the tests read 4 <= 4, 3 <= 3, 1 < 2 and 3 < 4 and an
        // icicle is made. Four columns give a = 3 and fail at 4 <= 3.
        if ( !inIce )
        {
            // The ice of this row ended right after a narrow overhang as wide as the ice was.
            if ( before.c + 1 <= before.a + 2 && before.a + 1 <= before.b + 3 && before.b + 1 < 2 &&
                 before.a + 1 < before.c + 1 )
            {
                // The anchor is the middle of the run, in that example column 4 - (1 + 3) / 2 = 2.
                // The probe's position is still the one its contacts belong to.
                const math::v2 anchor{
                    probe->pos.x - float( ( before.b + 1 ) + ( before.a + 1 ) ) * spacing * 0.5f, y };
                common::StrongHandle<TrivialSimpleBody> body = makeScanBody( anchor );
                if ( body )
                    m_icicles.push_back( Icicle{ m_scanPass, anchor, spacing, DropTimer( m_random ),
                                                 Icicle::PHASE_NEW, body } );
                dot.a = ScanLineDot::RESET;
                dot.b = ScanLineDot::RESET;
            }
            dot.c = 0;
        }
        // The move comes last, once the contacts and the old position have been used; the new
        // place is judged on the next call.
        probe->pos = { m_scanX, y };
    }

    m_scanX += spacing;
    if ( m_scanX > offset.x + float( m_grid.cellsX() ) * m_grid.cellSize() )
    {
        ++m_scanPass;
        m_scanX = offset.x;
        // The counters restart with the pass, so ice at the right edge is not joined to ice at the
        // left.
        std::fill( m_dots.begin(), m_dots.end(), ScanLineDot{} );
    }
}

// An icicle starts inside the ice and moves one unit of y per call toward the free rows until it
// leaves the ice. It then steps back once and is attached when it touches ice again. An attached
// icicle goes when its ice is gone.
void TrivialFluidManager::updateIcicles( float spacing )
{
    for ( size_t k = 0; k < m_icicles.size(); )
    {
        Icicle& icicle = m_icicles[k];
        TrivialFluidParticle* particle = scanBodyParticle( *icicle.body );
        bool remove = particle == nullptr;
        if ( particle != nullptr )
        {
            const uint32_t touched = particle->contactTypes;
            const bool ice = ( touched & ICE_CONTACT ) != 0;
            const math::v2 before = particle->pos;
            icicle.timer -= STEP_SECONDS;
            if ( icicle.phase == Icicle::PHASE_ATTACHED )
            {
                remove = !ice;
                // The timer runs on below zero while water touches the icicle or the table is
                // full, so a delayed drop falls as soon as both allow it.
                if ( ice && icicle.timer <= 0.0f && ( touched & WATER_CONTACT ) == 0 && m_count < m_capacity )
                {
                    TrivialFluidParticle drop( TFP_WATER, particle->pos );
                    drop.state |= ICICLE_DROP_STATE;
                    // The particle keeps the address of particleIndex, so the IcicleWater has its
                    // own allocation, which stays put when m_icicleWaters grows or is reordered.
                    const common::StrongHandle<IcicleWater> water( new IcicleWater() );
                    drop.ownerSlot = &water->particleIndex;
                    addParticle( drop );
                    water->particleIndex = m_count - 1;
                    m_icicleWaters.push_back( water );
                    icicle.timer = DropTimer( m_random );
                }
            }
            else if ( !ice )
            {
                if ( icicle.phase == Icicle::PHASE_CLIMBING )
                {
                    Nudge( *particle, -1.0f );
                    icicle.phase = Icicle::PHASE_DROPPED_BACK;
                }
            }
            else if ( icicle.phase == Icicle::PHASE_DROPPED_BACK )
            {
                icicle.phase = Icicle::PHASE_ATTACHED;
            }
            else
            {
                Nudge( *particle, 1.0f );
                icicle.phase = Icicle::PHASE_CLIMBING;
            }
            // On a later pass the icicle goes once the line is within one spacing of it, so the
            // ice is judged afresh: with anchor 10 and spacing 1 that is at m_scanX 9.
            remove = remove || math::length( before - icicle.anchor ) > icicle.spacing ||
                     ( icicle.pass != m_scanPass && icicle.anchor.x <= m_scanX + spacing );
        }
        if ( !remove )
        {
            ++k;
            continue;
        }
        icicle.body->setFlags( TrivialObject::BODY_DESTROY );
        RemoveSwapLast( m_icicles, k );
    }
}

// Follows each drop until it touches something in DROP_LANDING_CONTACTS, renewing its speed cap on
// the way. An entry that has lost its particle is taken out without an event.
void TrivialFluidManager::updateIcicleWaters()
{
    for ( size_t k = 0; k < m_icicleWaters.size(); )
    {
        IcicleWater& water = *m_icicleWaters[k];
        if ( water.particleIndex != NO_PARTICLE )
        {
            TrivialFluidParticle& drop = m_particles[size_t( water.particleIndex )];
            if ( ( drop.contactTypes & DROP_LANDING_CONTACTS ) == 0 )
            {
                drop.speedCap = ICICLE_DROP_SPEED_CAP;
                ++k;
                continue;
            }
            m_events.write( TFP_EventInfo{ TFP_EVENT_ICICLE_DROP, drop.pos, { 0.0f, 0.0f }, 0 } );
            // The link is cut before the entry goes, since the flagged particle is still in the
            // table then.
            drop.ownerSlot = nullptr;
            drop.flags |= TrivialFluidParticle::FLAG_REMOVE;
            water.particleIndex = NO_PARTICLE;
        }
        RemoveSwapLast( m_icicleWaters, k );
    }
}

} // namespace fluidtest
