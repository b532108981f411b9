// Choosing and placing the decorations of lava, ice and soft-wall particles, one state a step.

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"

#include <algorithm>
#include <cmath>

namespace fluidtest
{

namespace
{

constexpr float DECORATED_SHARE = 0.05f;
// The drawer is given 32 times the same product in PutOther, so the size used for collisions is
// 25.6 / 32 = 0.8 of the drawn one.
constexpr float SIZE_PER_RADIUS = 25.6f;

int ClampedFloor( float value, int lo, int hi )
{
    // The clamp catches a draw at the very top of its range: a random value of 1 gives ( 1 + 1 ) *
    // 1.5 = 3, which becomes column 2.
    return std::clamp( int( std::floor( value ) ), lo, hi );
}

// The row draw: u^0.6 for u = ( rand + 1 ) / 2, in double precision.
double RowDraw( float rand )
{
    // The power favours high rows: u = 0.5 gives about 0.66, and times 4 that is row 2, not the
    // boundary between 1 and 2.
    return std::pow( double( ( rand + 1.0f ) * 0.5f ), 0.6 );
}

int DecorationType( int32_t type )
{
    switch ( type )
    {
    case TFP_SOFT_WALL:
        return g_tfp_misc_param[TFP_SOFT_WALL_DECO_TYPE].i;
    case TFP_LAVA:
        return g_tfp_misc_param[TFP_LAVA_DECO_TYPE].i;
    case TFP_ICE:
        return g_tfp_misc_param[TFP_ICE_DECO_TYPE].i;
    default:
        return 0;
    }
}

} // namespace

void TrivialFluidManager::updateRockDeco( TrivialFluidParticle& particle )
{
    // The update jobs also list the carriers of these materials; only the materials themselves
    // are decorated.
    if ( particle.type != TFP_LAVA && particle.type != TFP_ICE && particle.type != TFP_SOFT_WALL )
        return;
    // Leaving before the state word is touched keeps the particle in its current state until a
    // detector exists.
    RockCollisionDetector* detector = m_vram ? m_vram->rockCollisionDetector.get() : nullptr;
    if ( detector == nullptr )
        return;
    const float radius = g_tfp_database[particle.type].radius();
    const auto size = [radius]( uint32_t word )
    { return RockDecoDrawer::AtlasEntry( RockDecoEntry( word ) ).w * radius * SIZE_PER_RADIUS; };
    uint32_t d = particle.state;
    // A decorated particle goes from NEW to CHOSEN to READY to SETTLED, one call each, so the
    // detector is first asked on the third call.
    switch ( ROCK_DECO_STATE.get( d ) )
    {
    case ROCK_DECO_READY:
        // There is a single try: the state becomes SETTLED whether or not the detector accepts,
        // and only acceptance sets a rotation and ROCK_DECO_PLACED.
        if ( detector->addRockWithCollisionDetection( particle.pos, size( d ) ) )
        {
            const uint32_t rotation = uint32_t( ClampedFloor( ( m_random.next() + 1.0f ) * 128.0f, 0, 255 ) );
            d = ROCK_DECO_ROTATION.set( d, rotation ) | ROCK_DECO_PLACED;
        }
        d = ROCK_DECO_STATE.set( d, ROCK_DECO_SETTLED );
        break;
    case ROCK_DECO_CHOSEN:
        d = ROCK_DECO_STATE.set( d, ROCK_DECO_READY );
        break;
    case ROCK_DECO_NEW:
        if ( ( m_random.next() + 1.0f ) * 0.5f >= DECORATED_SHARE )
        {
            d = ROCK_DECO_STATE.set( d, ROCK_DECO_SETTLED );
            break;
        }
        switch ( DecorationType( particle.type ) )
        {
        case 0:
        {
            const int column = ClampedFloor( ( m_random.next() + 1.0f ) * 1.5f, 0, 2 );
            const int row = std::clamp( int( RowDraw( m_random.next() ) * 4.0 ), 0, 3 );
            // Three columns by four rows give indices 0 to 11; row 2 and column 1 make 7.
            d = ROCK_DECO_INDEX.set( d, uint32_t( row * 3 + column ) );
            break;
        }
        case 1:
        {
            const int column = ClampedFloor( ( m_random.next() + 1.0f ) * 1.5f, 0, 2 );
            // Adding 2 keeps to the lower two rows, so the index lies between 6 and 11.
            const int row = std::clamp( int( RowDraw( m_random.next() ) * 2.0 + 2.0 ), 2, 3 );
            d = ROCK_DECO_INDEX.set( d, uint32_t( row * 3 + column ) );
            break;
        }
        case 2:
        {
            const int column = ClampedFloor( ( m_random.next() + 1.0f ) * 4.5f, 0, 8 );
            const int large = std::min( int( RowDraw( m_random.next() ) * 2.0 ), 1 );
            // The remainder keeps the index within 0 to 15: column 3 with large 1 gives 11, while
            // column 8 with large 1 wraps from 16 to 0.
            d = ROCK_DECO_INDEX.set( d, uint32_t( ( column + 8 * large ) % 16 ) );
            d = ROCK_DECO_GROUP.set( d, 1 );
            break;
        }
        default:
            break;
        }
        d = ROCK_DECO_STATE.set( d, ROCK_DECO_CHOSEN );
        break;
    default:
        break;
    }
    particle.state = d;
    // Uses the updated word, so a decoration accepted above is added in the same call, and again
    // on each later call at the particle's current position.
    if ( ( d & ROCK_DECO_PLACED ) != 0 )
        detector->addRock( particle.pos, size( d ) );
}

} // namespace fluidtest
