/*
 * Keeps the pool of particle records with its free list, and sets up the tables, trees, programs
 * and vertex buffer of a system. The constructor leaves the free list empty, so init or clear must
 * run before a particle can be created. Creation pops a slot from the list, resets its record and
 * returns the index, through which the caller can change the record. The setters change table
 * entries by group or by animation, and dumpText writes the free list and the pool out as text.
 */
#include "effects/particles/ParticleSystem.h"

#include "core/framework/DataPath.h"
#include "core/framework/File.h"
#include "effects/particles/Kdtree.h"
#include "effects/particles/StaticBoundsTree.h"
#include "render/OrthoView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace windmere::particles
{

namespace
{
constexpr int kPoolTreeDepth = 6;
constexpr int kPoolTreeLeafSize = 20;
// Room for magnets 0 to 11, the ones that may enter the magnet tree.
constexpr uint32_t kMagnetTreeElements = 12;
constexpr uint32_t kMagnetTreeNodes = 8;
constexpr float kNoMagnetForce = 999999.0f;

int RoundedCapacity( int requested )
{
    // Clamping first keeps the addition below from overflowing. A request of 1 gives 512, 513
    // gives 1024, and 0 or less gives 0. MAX_CAPACITY is a multiple of the step, so rounding up
    // never passes it.
    const int clamped = std::clamp( requested, 0, ParticleSystem::MAX_CAPACITY );
    return ( clamped + ParticleSystem::CAPACITY_STEP - 1 ) / ParticleSystem::CAPACITY_STEP *
           ParticleSystem::CAPACITY_STEP;
}

Particle AllocatedSlot()
{
    Particle p{};
    p._scale = 1.0f;
    p._data = Particle::FREE | Particle::COLLISION | Particle::ANIM_COLLISION;
    p.setMagnet( Particle::NO_MAGNET );
    p.setTransform( Tables::TRANSFORMS - 1 );
    p._anim_index = Particle::NO_ANIM;
    p._anim_wait_count = 0;
    return p;
}

// A path the dump may create: relative once mapped, and without a ".." part.
bool SafeDumpPath( const char* path, std::string& mapped )
{
    if ( path == nullptr || path[0] == '\0' )
        return false;
    const std::string name( path );
    size_t start = 0;
    // Splits at both kinds of slash and compares whole parts, so "a/../b" is refused while the
    // name "a..b" passes this loop.
    while ( start <= name.size() )
    {
        size_t end = name.find_first_of( "/\\", start );
        if ( end == std::string::npos )
            end = name.size();
        if ( name.compare( start, end - start, ".." ) == 0 )
            return false;
        start = end + 1;
    }
    mapped = framework::MakeDataPath( name );
    return !mapped.empty() && mapped[0] != '/' && mapped[0] != '\\';
}

double Seconds()
{
    return std::chrono::duration<double>( std::chrono::steady_clock::now().time_since_epoch() ).count();
}
} // namespace

void ParticleSystem::DebugTimer::begin()
{
    start = Seconds();
}

void ParticleSystem::DebugTimer::end()
{
    const double elapsed = Seconds() - start;
    // A count of 0 starts a new window. With a window of 4, times of 1, 2, 3 and 2 give a sum of 8
    // and an average of 2. The sum, minimum and maximum then stay readable until the next end, and
    // the average until the next window is full.
    if ( count == 0 )
    {
        sum = elapsed;
        minimum = elapsed;
        maximum = elapsed;
    }
    else
    {
        sum += elapsed;
        minimum = std::min( minimum, elapsed );
        maximum = std::max( maximum, elapsed );
    }
    if ( ++count >= window )
    {
        average = sum / count;
        count = 0;
    }
}

ParticleSystem::ParticleSystem( const char* name, int capacity, [[maybe_unused]] float unused, bool useTrees,
                                const common::StrongHandle<zon::VramManager>& vram )
    : m_name( name != nullptr ? name : "" ), m_useTrees( useTrees ), m_capacity( RoundedCapacity( capacity ) )
{
    m_pool = std::make_unique<Particle[]>( size_t( m_capacity ) );
    std::fill_n( m_pool.get(), m_capacity, AllocatedSlot() );
    if ( m_useTrees )
    {
        m_boundsTree = std::make_unique<StaticBoundsTree>();
        // The second argument is a tenth of the capacity cut to a whole number, 51 for 512.
        m_kdtree = std::make_unique<Kdtree>( uint32_t( m_capacity ), uint32_t( float( m_capacity ) * 0.1f ),
                                             kPoolTreeDepth, kPoolTreeLeafSize );
    }
    m_tables.magnets[Tables::MAGNETS - 1].force = kNoMagnetForce;
    m_magnetTree = std::make_unique<Kdtree>( kMagnetTreeElements, kMagnetTreeNodes );
    m_free = std::make_unique<int[]>( size_t( m_capacity ) );
    m_collided = std::make_unique<int[]>( size_t( m_capacity ) );
    _g.poll_init();
    m_program = _g.quads;
    m_graphics = _g.getGraphicsResource( m_capacity, vram );
}

ParticleSystem::~ParticleSystem()
{
    // Hands the vertex buffer back to the shared cache, where a later system of the same capacity
    // and manager can take it.
    if ( m_graphics )
        m_graphics->inUse = false;
}

void ParticleSystem::init()
{
    m_tables.resetAnimations();
    _g.poll_init();
    clear();
}

void ParticleSystem::clear()
{
    m_collidedCount = 0;
    m_freeTop = 0;
    for ( int i = 0; i < m_capacity; ++i )
    {
        m_free[m_freeTop++] = i;
        m_pool[i].setFlag( Particle::FREE, true );
        m_pool[i]._pos.w = 1.0f;
    }
    m_diedFromAge = false;
}

int ParticleSystem::imCreateParticle()
{
    // Set before the check for a full pool, so lastCreatedIndex also reports a failed creation.
    m_lastCreated = -1;
    if ( m_freeTop == 0 )
        return -1;
    const int index = m_free[--m_freeTop];
    Particle& p = m_pool[index];
    p._pos = { 0.0f, 0.0f, 0.0f, 0.0f };
    p._vel = { 0.0f, 0.0f, 0.0f, 0.0f };
    p._scale = 1.0f;
    p._data = m_useTrees ? Particle::NEW_DATA_WITH_TREES : Particle::NEW_DATA;
    p._anim_index = Particle::NO_ANIM;
    p._anim_wait_count = 0;
    m_lastCreated = index;
    return index;
}

int ParticleSystem::imCreateParticle( math::v2 pos, math::v2 vel, float scale, float angle,
                                      float angularVelocity, float agingSpeed, int column, int row )
{
    const int index = imCreateParticle();
    if ( index < 0 )
        return -1;
    Particle& p = m_pool[index];
    // The z components hold the angle here and its velocity in _vel; _vel.w holds the aging speed.
    p._pos = { pos.x, pos.y, angle, 0.0f };
    p._vel = { vel.x, vel.y, angularVelocity, agingSpeed };
    p._scale = scale;
    // With 8 atlas columns, column 3 of row 2 gives 3 + 2 * 8 = 19. Unsigned arithmetic wraps
    // instead of overflowing, and the mask keeps the low 8 bits, so 300 becomes 44.
    p.setUVindex( int( unsigned( column ) + unsigned( row ) * unsigned( m_atlasColumns ) ) & 0xff );
    return index;
}

void ParticleSystem::setGroupAcc( int group, const math::v4& a )
{
    if ( group < 0 || group >= Tables::GROUPS )
        return;
    m_tables.groups[group].acc = { a.x, a.y };
}

void ParticleSystem::setGroupFriction( int group, const math::v4& f )
{
    if ( group < 0 || group >= Tables::GROUPS )
        return;
    m_tables.groups[group].friction = f;
}

void ParticleSystem::setGroupScale( int group, float scale )
{
    if ( group < 0 || group >= Tables::GROUPS )
        return;
    m_tables.groups[group].scale = scale;
    // Recomputed over all groups because the changed one may have held the maximum: with scales 3,
    // 1, 1 and 1, lowering the 3 to 0.5 must bring the result down to 1.
    m_largestGroupScale = 0.0f;
    for ( const GroupEntry& entry : m_tables.groups )
        m_largestGroupScale = std::max( m_largestGroupScale, entry.scale );
}

void ParticleSystem::clearAllAnimations()
{
    m_tables.resetAnimations();
}

void ParticleSystem::setAnimColorAll( const math::v4& c )
{
    for ( int i = 1; i < m_tables.animCount; ++i )
    {
        math::v4& colour = m_tables.anims[i].colour;
        colour = { c.x, c.y, c.z, colour.w };
    }
}

void ParticleSystem::setAnimColor( int n, const math::v4& c )
{
    int run = 0;
    for ( int i = 1; i < m_tables.animCount; ++i )
    {
        AnimEntry& entry = m_tables.anims[i];
        // If entries 2 and 5 have KILL as next, n = 0 colours entries 1 and 2, and n = 1 colours 3
        // to 5. The test comes before run advances, so a closing entry belongs to its own run. An
        // n without a run changes nothing.
        if ( run == n )
            entry.colour = { c.x, c.y, c.z, entry.colour.w };
        if ( entry.next == Particle::KILL )
            ++run;
    }
}

void ParticleSystem::updateWorstCase( const common::StrongHandle<lumo2d::OrthoView>& camera )
{
    if ( !camera || m_capacity == 0 )
        return;
    const math::v2 lo = camera->view().getMin();
    const math::v2 hi = camera->view().getMax();
    // A non-zero capacity is at least 512, so n is at least 22 and steps is never 0. At 512, i % n
    // runs from 0 at lo.x to 21 at hi.x.
    const int n = int( std::sqrt( float( m_capacity ) ) );
    const float steps = float( n - 1 );
    for ( int i = 0; i < m_capacity; ++i )
    {
        const int index = imCreateParticle();
        // Particles already alive are not cleared first, so the free slots may run out before the
        // loop ends.
        if ( index < 0 )
            continue;
        m_pool[index]._pos.x = lo.x + ( hi.x - lo.x ) * float( i % n ) / steps;
        m_pool[index]._pos.y = lo.y + ( hi.y - lo.y ) * float( i / n ) / steps;
    }
}

std::string ParticleSystem::dumpText() const
{
    std::string out;
    char number[16];
    // Goes from the bottom of the stack up, so the last "free" line names the slot that the next
    // creation takes.
    for ( int i = 0; i < m_freeTop; ++i )
    {
        std::snprintf( number, sizeof( number ), "%u", unsigned( m_free[i] ) );
        out += std::string( "free: [" ) + number + "]\n";
    }
    for ( int i = 0; i < m_capacity; ++i )
    {
        std::snprintf( number, sizeof( number ), "%u", unsigned( i ) );
        out += std::string( "[" ) + number + "]\n" + m_pool[i].asString() + "\n";
    }
    return out;
}

bool ParticleSystem::dumpAll( const char* path )
{
    std::string mapped;
    if ( !SafeDumpPath( path, mapped ) )
        return false;
    framework::File file;
    if ( !file.open( path, "w+" ) )
        return false;
    file.puts( dumpText().c_str() );
    file.close();
    return true;
}

} // namespace windmere::particles
