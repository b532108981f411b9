#pragma once
// One 48-byte pool record of a particle system (44 bytes of fields, 16-byte aligned) and the
// bits of its flag word. The update and the vertex fill read the system's tables whole.

#include "core/maths/Vector.h"

#include <cstdint>
#include <string>

namespace windmere::particles
{

struct Tables;
struct ParticleVertex;

class alignas( 16 ) Particle
{
public:
    // Fields of _data.
    static constexpr uint32_t GROUP_MASK = 0x7u;
    static constexpr int UV_SHIFT = 3;
    static constexpr uint32_t UV_MASK = 0xffu << UV_SHIFT;
    static constexpr int ID_SHIFT = 11;
    static constexpr uint32_t ID_MASK = 0xffu << ID_SHIFT;
    static constexpr int MAGNET_SHIFT = 19;
    static constexpr uint32_t MAGNET_MASK = 0xfu << MAGNET_SHIFT;
    static constexpr int TRANSFORM_SHIFT = 23;
    static constexpr uint32_t TRANSFORM_MASK = 0xfu << TRANSFORM_SHIFT;
    static constexpr uint32_t UNMOVABLE = 1u << 27;
    static constexpr uint32_t COLLISION = 1u << 28;
    static constexpr uint32_t CAPTURED = 1u << 29;
    static constexpr uint32_t FREE = 1u << 30;
    static constexpr uint32_t ANIM_COLLISION = 1u << 31;

    // A new particle's word: magnet 15, transform 15, animation collision; COLLISION with trees.
    static constexpr uint32_t NEW_DATA = 0x87F80000u;
    static constexpr uint32_t NEW_DATA_WITH_TREES = 0x97F80000u;

    // Animation entries every table starts with.
    static constexpr int KILL = 0;
    static constexpr int NO_ANIM = 1;
    // The magnet index meaning none.
    static constexpr int NO_MAGNET = 15;
    // A particle is alive while its age is below this.
    static constexpr float AGE_LIMIT = 0.99999f;

    int getGroup() const { return int( _data & GROUP_MASK ); }
    int getUVindex() const { return int( ( _data & UV_MASK ) >> UV_SHIFT ); }
    int getId() const { return int( ( _data & ID_MASK ) >> ID_SHIFT ); }
    int getMagnet() const { return int( ( _data & MAGNET_MASK ) >> MAGNET_SHIFT ); }
    int getTransform() const { return int( ( _data & TRANSFORM_MASK ) >> TRANSFORM_SHIFT ); }
    float age() const { return _pos.w; }
    bool flagSet( uint32_t flag ) const { return ( _data & flag ) != 0; }

    // Each setter keeps the low bits of value that fit its field.
    void setGroup( int group ) { setField( GROUP_MASK, 0, group ); }
    void setUVindex( int uv ) { setField( UV_MASK, UV_SHIFT, uv ); }
    void setId( int id ) { setField( ID_MASK, ID_SHIFT, id ); }
    void setMagnet( int magnet ) { setField( MAGNET_MASK, MAGNET_SHIFT, magnet ); }
    void setTransform( int transform ) { setField( TRANSFORM_MASK, TRANSFORM_SHIFT, transform ); }
    void setFlag( uint32_t flag, bool on ) { _data = on ? ( _data | flag ) : ( _data & ~flag ); }

    // Alive: age below AGE_LIMIT and not at KILL.
    bool alive() const { return _anim_index != KILL && _pos.w < AGE_LIMIT; }

    // Makes entry (0 to 255) current with its wait as the wait count.
    void setAnimation( const Tables& tables, int entry );

    // One update step (ParticleUpdate.cpp); whether the particle is still alive. The float is
    // not used.
    bool update( const Tables& tables, float unused );
    // One vertex of this record without its corner word (ParticleSystemDraw.cpp).
    void vertex( const Tables& tables, ParticleVertex& out ) const;
    // The dump text of the record.
    std::string asString() const;

    math::v4 _pos; // x, y, rotation angle, age
    math::v4 _vel; // x, y per update, angular velocity, aging speed
    float _scale;
    uint32_t _data;
    int16_t _anim_index;
    int16_t _anim_wait_count;

private:
    void setField( uint32_t mask, int shift, int value )
    {
        _data = ( _data & ~mask ) | ( ( uint32_t( value ) << shift ) & mask );
    }
};
static_assert( sizeof( Particle ) == 48 );

} // namespace windmere::particles
