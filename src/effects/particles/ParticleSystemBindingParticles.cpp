// Creating particles and reading and setting them one by one: the particle methods of the
// script type "ParticleSystem".

#include "effects/particles/ParticleSystemBindingMethods.h"

namespace windmere::particles::system_script
{

namespace sa = script_args;

namespace
{

// self.<method>( index, value ): value read by read (argument 1) and applied by set to the
// particle; nothing when the index names no particle.
template <class Value, class Read, class Set> int SetParticle( gmThread* thread, Read&& read, Set&& set )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    Particle* record = nullptr;
    Value value{};
    if ( self == nullptr || !SetterParticle( thread, 0, *self, record ) || !read( args, value ) )
        return GM_EXCEPTION;
    if ( record != nullptr )
        set( *self, *record, value );
    return GM_OK;
}

// A number named name at argument 1 into the particle's field.
int SetParticleNumber( gmThread* thread, const char* name, float& ( *field )(Particle&))
{
    return SetParticle<float>(
        thread, [name]( const ScriptArgs& args, float& value ) { return args.number( 1, name, value ); },
        [field]( ParticleSystem&, Particle& p, float value ) { field( p ) = value; } );
}

// An int from 0 to high at argument 1 named name, given to the particle by set.
template <class Set> int SetParticleRanged( gmThread* thread, const char* name, int high, Set&& set )
{
    return SetParticle<int>(
        thread,
        [thread, name, high]( const ScriptArgs&, int& value )
        { return sa::Ranged( thread, 1, name, 0, high, value ); },
        set );
}

// An int at argument 1 named name, given to the particle by set, which keeps the bits of its field.
template <class Set> int SetParticleBits( gmThread* thread, const char* name, Set&& set )
{
    return SetParticle<int>(
        thread,
        [thread, name]( const ScriptArgs&, int& value ) { return sa::Integer( thread, 1, name, value ); },
        set );
}

// A flag at argument 1 switching bit of the particle's flag word.
int SetParticleFlag( gmThread* thread, uint32_t bit )
{
    return SetParticle<bool>(
        thread,
        []( const ScriptArgs& args, bool& value )
        {
            value = args.flag( 1 );
            return true;
        },
        [bit]( ParticleSystem&, Particle& p, bool on ) { p.setFlag( bit, on ); } );
}

// self.<method>( index ): what push makes of the particle.
template <class Push> int GetParticle( gmThread* thread, Push&& push )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    Particle* record = nullptr;
    if ( self == nullptr || !GetterParticle( thread, 0, *self, record ) )
        return GM_EXCEPTION;
    push( *record );
    return GM_OK;
}

// Argument index as a velocity: a vector's x and y, or a number n as ( n, n ); ( 0, 0 ) for
// anything else.
math::v2 Velocity( gmThread* thread, int index )
{
    const gmVariable& value = thread->Param( index );
    if ( value.m_type == GM_VEC3 )
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1] };
    const float n = sa::OptNumber( thread, index, 0.0f );
    return { n, n };
}

// An optional int argument named name: value is left as it is when the argument is missing or
// null; anything but an int or a float that is a number is refused (sa::Integer).
bool OptInt( gmThread* thread, int index, const char* name, int& value )
{
    return thread->Param( index ).IsNull() || sa::Integer( thread, index, name, value );
}

} // namespace

// self.CreateParticle( pos, velocity, scale, angle, angularVelocity, agingSpeed, column, row ):
// the new particle's index, or -1 when the pool is full. Only pos is needed; null or missing
// arguments take their defaults; a column or row that is not a number is refused.
int CreateParticle( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 pos;
    int column = 0;
    int row = 0;
    if ( self == nullptr || !args.point( 0, "pos", pos ) || !OptInt( thread, 6, "column", column ) ||
         !OptInt( thread, 7, "row", row ) )
        return GM_EXCEPTION;
    thread->PushInt( self->imCreateParticle(
        pos, Velocity( thread, 1 ), sa::OptNumber( thread, 2, 1.0f ), sa::OptNumber( thread, 3, 0.0f ),
        sa::OptNumber( thread, 4, 0.0f ), sa::OptNumber( thread, 5, 0.001f ), column, row ) );
    return GM_OK;
}

int SetParticlePosition( gmThread* thread )
{
    return SetParticle<math::v2>(
        thread, []( const ScriptArgs& args, math::v2& value ) { return args.point( 1, "pos", value ); },
        []( ParticleSystem&, Particle& p, math::v2 value )
        {
            p._pos.x = value.x;
            p._pos.y = value.y;
        } );
}

int SetParticleVelocity( gmThread* thread )
{
    return SetParticle<math::v2>(
        thread, []( const ScriptArgs& args, math::v2& value ) { return args.point( 1, "vel", value ); },
        []( ParticleSystem&, Particle& p, math::v2 value )
        {
            p._vel.x = value.x;
            p._vel.y = value.y;
        } );
}

int SetParticleScale( gmThread* thread )
{
    return SetParticleNumber( thread, "_Value1", []( Particle& p ) -> float& { return p._scale; } );
}

int SetParticleAngularVelocity( gmThread* thread )
{
    return SetParticleNumber( thread, "_Value1", []( Particle& p ) -> float& { return p._vel.z; } );
}

int SetParticleAgingSpeed( gmThread* thread )
{
    return SetParticleNumber( thread, "_Value1", []( Particle& p ) -> float& { return p._vel.w; } );
}

// The magnet, transform and group are stored masked to their bits: & 15, & 15 and & 7.
int SetParticleMagnet( gmThread* thread )
{
    return SetParticleBits( thread, "magnet",
                            []( ParticleSystem&, Particle& p, int magnet ) { p.setMagnet( magnet ); } );
}

int SetParticleTransform( gmThread* thread )
{
    return SetParticleBits( thread, "transform",
                            []( ParticleSystem&, Particle& p, int transform )
                            { p.setTransform( transform ); } );
}

int SetParticleGroup( gmThread* thread )
{
    return SetParticleBits( thread, "group",
                            []( ParticleSystem&, Particle& p, int group ) { p.setGroup( group ); } );
}

int SetParticleUnmovable( gmThread* thread )
{
    return SetParticleFlag( thread, Particle::UNMOVABLE );
}

int SetParticleCollision( gmThread* thread )
{
    return SetParticleFlag( thread, Particle::COLLISION );
}

int SetParticleAnimFrame( gmThread* thread )
{
    return SetParticleRanged( thread, "entry", Tables::ANIMS - 1,
                              []( ParticleSystem& system, Particle& p, int entry )
                              { p.setAnimation( system.tables(), entry ); } );
}

int GetParticlePosition( gmThread* thread )
{
    return GetParticle( thread,
                        [thread]( const Particle& p ) { thread->PushVector( p._pos.x, p._pos.y, 0.0f ); } );
}

int GetParticleVelocity( gmThread* thread )
{
    return GetParticle( thread,
                        [thread]( const Particle& p ) { thread->PushVector( p._vel.x, p._vel.y, 0.0f ); } );
}

int GetParticleAngularVelocity( gmThread* thread )
{
    return GetParticle( thread, [thread]( const Particle& p ) { thread->PushFloat( p._vel.z ); } );
}

int GetParticleAge( gmThread* thread )
{
    return GetParticle( thread, [thread]( const Particle& p ) { thread->PushFloat( p.age() ); } );
}

int GetParticleGroup( gmThread* thread )
{
    return GetParticle( thread, [thread]( const Particle& p ) { thread->PushInt( p.getGroup() ); } );
}

int IsParticleAlive( gmThread* thread )
{
    return GetParticle( thread, [thread]( const Particle& p ) { thread->PushInt( p.alive() ? 1 : 0 ); } );
}

} // namespace windmere::particles::system_script
