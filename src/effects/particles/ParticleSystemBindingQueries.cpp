// Collision queries, the effects scripts apply to the particles they found, and magnets: the
// query methods of the script type "ParticleSystem".

#include "effects/particles/ParticleSystemBindingMethods.h"

#include "core/maths/Rand1.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/support/ScriptCallError.h"

#include <climits>
#include <cmath>

namespace windmere::particles::system_script
{

namespace sa = script_args;

namespace
{

constexpr float kTwoPi = 6.2831855f;
// Magnets scripts set up: 15 means none.
constexpr int kLastMagnet = Particle::NO_MAGNET - 1;

// Pushes the collided count that query leaves.
template <class Query> int PushCount( gmThread* thread, ParticleSystem* self, bool checked, Query&& query )
{
    // self can be null while checked is true, as when GetNumCollidedParticles passes a plain true,
    // so both are tested before self is dereferenced.
    if ( self == nullptr || !checked )
        return GM_EXCEPTION;
    // The query runs only here, after the checks, so the optional arguments that some lambdas read
    // are not looked at until the required ones have passed. The number need not be a count:
    // GetCollidedParticle sends a particle index along the same path.
    thread->PushInt( query( *self ) );
    return GM_OK;
}

// The keys an effect table gives, each read only for the flags that use it.
struct Effect
{
    // Bits that a script adds together: 10 is ANIMATE and TO_MAGNET, for which read() looks up
    // "velocity", "ang_vel", "anim_index", "impulse" and "magnet" and leaves the other keys alone.
    enum Flags
    {
        NO_COLLISION = 1,
        ANIMATE = 2,
        TO_CLOSEST_MAGNET = 4,
        TO_MAGNET = 8,
        SET_ID = 16,
        COUNT_GROUPS = 32,
        KILL = 64,
    };

    math::v2 velocity = { 0.0f, 0.0f };
    float angularVelocity = 0.0f;
    int animIndex = Particle::NO_ANIM;
    float impulse = 0.0f;
    math::v2 pos = { 0.0f, 0.0f };
    float minDist = 2.0f;
    int animIndex2 = Particle::NO_ANIM;
    int magnet = Particle::NO_MAGNET;
    // Tells a magnet named by the script from the default, so that an explicit 15 can still
    // override the closest magnet.
    bool hasMagnet = false;
    int id = 0;

    // Reads the keys flags use from the table at argument index (null: none given).
    bool read( gmThread* thread, int index, int flags )
    {
        // Without a table the fields keep their initial values, whatever the flags ask for, and
        // hasMagnet stays false.
        if ( thread->ParamType( index ) == GM_NULL )
            return true;
        const gmTableObject* table = thread->ParamTable( index );
        // This test does not depend on flags: an argument that is neither null nor a table fails
        // even when no flag needs a key.
        if ( table == nullptr )
        {
            LogCallError( thread, "expecting param %d (table) as table", index );
            return false;
        }
        const sa::TableArgs keys( thread, *table, index );
        const int lastAnim = Tables::ANIMS - 1;
        // Each line passes if its flag is off, and the first key that fails ends the chain, so
        // later fields then keep their defaults. "anim_index" and "impulse" serve several flags
        // and are therefore read once under a combined mask.
        const bool ok =
            ( !( flags & ANIMATE ) ||
              ( keys.point( "velocity", velocity ) && keys.number( "ang_vel", angularVelocity ) ) ) &&
            ( !( flags & ( ANIMATE | TO_CLOSEST_MAGNET | TO_MAGNET ) ) ||
              keys.integer( "anim_index", 0, lastAnim, animIndex ) ) &&
            ( !( flags & ( TO_CLOSEST_MAGNET | TO_MAGNET ) ) || keys.number( "impulse", impulse ) ) &&
            ( !( flags & TO_CLOSEST_MAGNET ) ||
              ( keys.point( "pos", pos ) && keys.number( "min_dist", minDist ) &&
                keys.integer( "anim_index2", 0, lastAnim, animIndex2 ) ) ) &&
            ( !( flags & TO_MAGNET ) || keys.integer( "magnet", 0, Particle::NO_MAGNET, magnet ) ) &&
            ( !( flags & SET_ID ) || keys.integer( "id", INT_MIN, INT_MAX, id ) );
        hasMagnet = ( flags & TO_MAGNET ) && keys.has( "magnet" );
        return ok;
    }
};

// Adds impulse in a random direction to the particle's velocity.
void Kick( Particle& p, float impulse )
{
    // The cosine and sine of one angle give the kick the same length in every direction: at angle
    // 0 an impulse of 2 adds (2, 0). The z component is the spin and is left alone.
    const float theta = math::Rand1() * kTwoPi;
    p._vel.x += std::cos( theta ) * impulse;
    p._vel.y += std::sin( theta ) * impulse;
}

} // namespace

// Both corners are passed on in the order the script gives them. The self test comes first in the
// chain, so no argument is checked for a call without a valid system.
int CollisionCheckBox( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 a;
    math::v2 b;
    return PushCount( thread, self, self != nullptr && args.point( 0, "a", a ) && args.point( 1, "b", b ),
                      [&]( ParticleSystem& system ) { return system.hitCheckBox( a, b ); } );
}

// self.CollisionCheck( centre, r, r2 = 0, impulse = 0 )
int CollisionCheck( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 centre;
    float r = 0.0f;
    // Only centre and r are required. The two optional numbers are read inside the lambda, which
    // PushCount calls once this is true.
    const bool checked = self != nullptr && args.point( 0, "centre", centre ) && args.number( 1, "r", r );
    return PushCount( thread, self, checked,
                      [&]( ParticleSystem& system )
                      {
                          return system.hitCheck( centre, r, sa::OptNumber( thread, 2, 0.0f ),
                                                  sa::OptNumber( thread, 3, 0.0f ) );
                      } );
}

// Unlike CollisionCheck, both radii are required here and there is no impulse argument.
int CollisionCheckScaled( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 centre;
    float r1 = 0.0f;
    float r2 = 0.0f;
    const bool checked = self != nullptr && args.point( 0, "centre", centre ) && args.number( 1, "r1", r1 ) &&
                         args.number( 2, "r2", r2 );
    return PushCount( thread, self, checked,
                      [&]( ParticleSystem& system ) { return system.hitCheckScaled( centre, r1, r2 ); } );
}

// self.CollisionCheckSeg( a, b, radius, extra = 0.01, push = 0.04 )
int CollisionCheckSeg( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 a;
    math::v2 b;
    float radius = 0.0f;
    // a, b and radius must be given; arguments 3 and 4 fall back to 0.01 and 0.04 in the lambda.
    const bool checked = self != nullptr && args.point( 0, "a", a ) && args.point( 1, "b", b ) &&
                         args.number( 2, "radius", radius );
    return PushCount( thread, self, checked,
                      [&]( ParticleSystem& system )
                      {
                          return system.hitCheckSeg( a, b, radius, sa::OptNumber( thread, 3, 0.01f ),
                                                     sa::OptNumber( thread, 4, 0.04f ), true );
                      } );
}

// self.CollisionCheckSegScaled( a, b, radius, particleRadius, unused = 0.04 )
int CollisionCheckSegScaled( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    math::v2 a;
    math::v2 b;
    float radius = 0.0f;
    float particleRadius = 0.0f;
    // Argument 3 is required here, whereas CollisionCheckSeg has a default for its argument 3.
    const bool checked = self != nullptr && args.point( 0, "a", a ) && args.point( 1, "b", b ) &&
                         args.number( 2, "radius", radius ) &&
                         args.number( 3, "particle_radius", particleRadius );
    return PushCount( thread, self, checked,
                      [&]( ParticleSystem& system )
                      {
                          return system.hitCheckSegScaled( a, b, radius, particleRadius,
                                                           sa::OptNumber( thread, 4, 0.04f ), true );
                      } );
}

// Runs no new query; it reports the size of the collided list as it stands, which is also the
// upper limit for GetCollidedParticle.
int GetNumCollidedParticles( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    return PushCount( thread, self, true, []( ParticleSystem& system ) { return system.collidedCount(); } );
}

// self.GetCollidedParticle( i ): entry i of the collided list, 0 to the count - 1.
int GetCollidedParticle( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int i = 0;
    // The limit is the current count, so an empty list gives the range 0 to -1, which no index can
    // meet, and the call fails. self is tested first because the limit is read from it.
    const bool checked = self != nullptr && sa::Ranged( thread, 0, "i", 0, self->collidedCount() - 1, i );
    return PushCount( thread, self, checked, [i]( ParticleSystem& system ) { return system.collided( i ); } );
}

// self.SetupCollidedParticle( flags, table, counts ): applies the effects of flags to every
// particle of the collided list, in list order; 0.
int SetupCollidedParticle( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int flags = 0;
    Effect effect;
    // Everything is read before the first particle is touched, so a bad argument leaves the system
    // unchanged.
    if ( self == nullptr || !sa::Integer( thread, 0, "flags", flags ) || !effect.read( thread, 1, flags ) )
        return GM_EXCEPTION;
    // Stays null when the flag is off or the script passes null; the groups are then not written
    // back.
    gmUserArray* counts = nullptr;
    if ( ( flags & Effect::COUNT_GROUPS ) && thread->ParamType( 2 ) != GM_NULL &&
         ( counts = static_cast<gmUserArray*>( thread->ParamUser( 2, GM_ARRAY ) ) ) == nullptr )
    {
        LogCallError( thread, "expecting param 2 (counts) as array" );
        return GM_EXCEPTION;
    }

    const Tables& tables = self->tables();
    // Chosen once, before the loop, so the whole list goes to the same magnet instead of each
    // particle searching from its own position.
    int magnet = ( flags & Effect::TO_CLOSEST_MAGNET ) ? self->getClosestMagnet( effect.pos, effect.minDist )
                                                       : Particle::NO_MAGNET;
    // A magnet named in the table wins over the closest one, and for both magnet flags, since the
    // two steps in the loop share this variable.
    if ( effect.hasMagnet )
        magnet = effect.magnet;
    // Starts at zero, so a group without collided particles is reported as 0.
    int groupCounts[Tables::GROUPS] = {};
    for ( int n = 0; n < self->collidedCount(); ++n )
    {
        Particle& p = self->particle( self->collided( n ) );
        if ( flags & Effect::NO_COLLISION )
            p.setFlag( Particle::COLLISION, false );
        if ( flags & Effect::ANIMATE )
        {
            // Comes before the magnet steps and KILL, so an animation set by one of those replaces
            // this one.
            p.setAnimation( tables, effect.animIndex );
            p._vel.x += effect.velocity.x;
            p._vel.y += effect.velocity.y;
            // The z component of the velocity is the turning speed, just as _pos.z is added to the
            // angle in Particle::vertex.
            p._vel.z += effect.angularVelocity;
        }
        if ( flags & Effect::TO_CLOSEST_MAGNET )
        {
            p.setMagnet( magnet );
            // With no magnet to go to, the particle gets the second animation and no kick.
            if ( magnet == Particle::NO_MAGNET )
                p.setAnimation( tables, effect.animIndex2 );
            else
            {
                Kick( p, effect.impulse );
                p.setAnimation( tables, effect.animIndex );
            }
        }
        // Only for particles without a magnet. One that the step above has just given a magnet is
        // passed over, so it is not kicked twice when both flags are set.
        if ( ( flags & Effect::TO_MAGNET ) && p.getMagnet() == Particle::NO_MAGNET )
        {
            Kick( p, effect.impulse );
            p.setAnimation( tables, effect.animIndex );
            p.setMagnet( magnet );
        }
        // Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
        if ( flags & Effect::SET_ID )
            p.setId( effect.id & 0xff );
        // The group is compared with the array size first, because it is used as an index into
        // groupCounts.
        if ( ( flags & Effect::COUNT_GROUPS ) && p.getGroup() < Tables::GROUPS )
            ++groupCounts[p.getGroup()];
        // Last, so that KILL replaces any animation the earlier flags have set.
        if ( flags & Effect::KILL )
            p.setAnimation( tables, Particle::KILL );
    }
    // Writes entries 0 to GROUPS - 1, zeros included, over what the script's array held there.
    if ( counts != nullptr )
        for ( int g = 0; g < Tables::GROUPS; ++g )
            counts->Set( thread->GetMachine(), g, gmVariable( groupCounts[g] ) );
    thread->PushInt( 0 );
    return GM_OK;
}

// self.SetupInMagneteParticle( magnet, flags, table ): the live particles the magnet captured
// at the last update; with flag 2 each also gets the animation "anim_index" and adds
// "velocity" and "ang_vel".
int SetupInMagneteParticle( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int magnet = 0;
    int flags = 0;
    Effect effect;
    // Only the ANIMATE bit is passed to read(), so the keys of the other flags are not looked up
    // here even if a script sets those bits.
    if ( self == nullptr || !sa::Ranged( thread, 0, "magnet", 0, kLastMagnet, magnet ) ||
         !sa::Integer( thread, 1, "flags", flags ) || !effect.read( thread, 2, flags & Effect::ANIMATE ) )
        return GM_EXCEPTION;
    const MagnetCollisionList& list = self->magnetList();
    int count = 0;
    // The captured particles form a chain of entries for each magnet; a negative entry ends it,
    // and an empty chain ends at once.
    for ( int entry = list.first( magnet ); entry >= 0; entry = list.next( entry ) )
    {
        const int index = list.particle( entry );
        // The list holds plain indices, so one past the last slot is skipped before particle() is
        // called with it.
        if ( index >= self->capacity() )
            continue;
        Particle& p = self->particle( index );
        // Dead particles are neither counted nor changed.
        if ( !p.alive() )
            continue;
        ++count;
        if ( flags & Effect::ANIMATE )
        {
            p.setAnimation( self->tables(), effect.animIndex );
            p._vel.x += effect.velocity.x;
            p._vel.y += effect.velocity.y;
            p._vel.z += effect.angularVelocity;
        }
    }
    thread->PushInt( count );
    return GM_OK;
}

// self.SetupMagnet( index, pos, size, force ): magnet 0 to 14, which looks for a successor when
// it is switched off.
int SetupMagnet( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int index = 0;
    math::v2 pos;
    float size = 0.0f;
    float force = 0.0f;
    if ( self == nullptr || !sa::Ranged( thread, 0, "index", 0, kLastMagnet, index ) ||
         !args.point( 1, "pos", pos ) || !args.number( 2, "size", size ) ||
         !args.number( 3, "force", force ) )
        return GM_EXCEPTION;
    // Reached only when all four arguments are good, so an entry is not left half written.
    MagnetEntry& entry = self->tables().magnets[index];
    entry.pos = pos;
    entry.size = size;
    entry.force = force;
    // The entry names itself, which replaces any link the slot held before.
    entry.next = index;
    return GM_OK;
}

// Changes the force alone; position, size and the next link stay as SetupMagnet left them.
int SetMagnetForce( gmThread* thread )
{
    SCRIPT_ARGS;
    ParticleSystem* self = Self( args );
    int index = 0;
    float force = 0.0f;
    if ( self == nullptr || !sa::Ranged( thread, 0, "index", 0, kLastMagnet, index ) ||
         !args.number( 1, "force", force ) )
        return GM_EXCEPTION;
    self->tables().magnets[index].force = force;
    return GM_OK;
}

} // namespace windmere::particles::system_script
