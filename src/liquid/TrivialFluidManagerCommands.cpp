/*
 * Queues edits to the particles and applies them together later. The cmd methods append a command
 * made of a kind, a group and a few raw words; a kill also stores its mask and shape in a second
 * list and keeps only the index there. resolveCommands runs the queue in order over the first
 * m_count particles and then empties both lists, so the index a kill returns holds only until
 * then. Up to that point killParticlesReset can disarm the kill through it.
 */
#include "liquid/TrivialFluidManager.h"

namespace fluidtest
{

namespace
{

using KillInput = TrivialFluidManager::KillParticlesInput;
using Command = TrivialFluidManager::ParticleCommand;

// Bit (t - 1) mod 32 of a kill mask selects material t; material 0 is bit 31.
bool KillMaskSelects( uint32_t mask, int32_t type )
{
    // Adding 31 instead of subtracting 1 keeps the sum from going negative for material 0: 0 gives
    // 31, 1 gives 32 % 32 = 0 and 21 gives 52 % 32 = 20.
    return ( mask >> ( uint32_t( type + 31 ) % 32u ) ) & 1u;
}

bool InShape( const KillInput& input, math::v2 p )
{
    switch ( input.shape )
    {
    case KillInput::SHAPE_ALL:
        return true;
    case KillInput::SHAPE_RECT:
        // Points on the edges count as inside. The corners are not sorted, so a rectangle whose
        // min exceeds its max on an axis matches nothing.
        return input.data[0] <= p.x && p.x <= input.data[2] && input.data[1] <= p.y && p.y <= input.data[3];
    case KillInput::SHAPE_CIRCLE:
    {
        const float dx = p.x - input.data[0];
        const float dy = p.y - input.data[1];
        // data[2] is the squared radius, as cmdKillParticlesCircle stores it: radius 3 is held as
        // 9, and an offset of ( 1, 2 ) gives 5, which is inside.
        return dx * dx + dy * dy <= input.data[2];
    }
    default:
        return false;
    }
}

bool Kills( const KillInput& input, int32_t group, const TrivialFluidParticle& p )
{
    if ( !KillMaskSelects( input.typeMask, p.type ) )
        return false;
    // A group of 0 or more must match and ignores FLAG_NO_SAVE. A negative group accepts every
    // group but spares particles with that flag, such as the lava and ice that makeRock places.
    if ( group >= 0 ? p.group != group : ( p.flags & TrivialFluidParticle::FLAG_NO_SAVE ) != 0 )
        return false;
    return p.owner == nullptr && !( p.flags & TrivialFluidParticle::FLAG_REMOVE ) && InShape( input, p.pos );
}

} // namespace

int TrivialFluidManager::cmdKillParticlesQuad( math::v2 min, math::v2 max, uint32_t typeMask, int32_t group )
{
    const int index = int( m_killInputs.size() );
    m_killInputs.push_back( { typeMask, KillInput::SHAPE_RECT, { min.x, min.y, max.x, max.y } } );
    Command command{ Command::KILL, group, {} };
    command.words[0].i = index;
    m_commands.push_back( command );
    return index;
}

int TrivialFluidManager::cmdKillParticlesCircle( math::v2 centre, float radius, uint32_t typeMask,
                                                 int32_t group )
{
    const int index = int( m_killInputs.size() );
    m_killInputs.push_back(
        { typeMask, KillInput::SHAPE_CIRCLE, { centre.x, centre.y, radius * radius, 0.0f } } );
    Command command{ Command::KILL, group, {} };
    command.words[0].i = index;
    m_commands.push_back( command );
    return index;
}

int TrivialFluidManager::cmdKillGroupedParticles( int32_t group )
{
    const int index = int( m_killInputs.size() );
    // With every mask bit set and no shape test, the group is what narrows this kill, besides the
    // owner and flag tests in Kills.
    m_killInputs.push_back( { 0xffffffffu, KillInput::SHAPE_ALL, {} } );
    Command command{ Command::KILL, group, {} };
    command.words[0].i = index;
    m_commands.push_back( command );
    return index;
}

void TrivialFluidManager::killParticlesReset( int index )
{
    // A zero mask selects no material, so the queued command still runs but flags nothing. Erasing
    // the entry would shift the indices that later kill commands hold.
    if ( index >= 0 && index < int( m_killInputs.size() ) )
        m_killInputs[size_t( index )].typeMask = 0;
}

void TrivialFluidManager::cmdMoveGroupedParticles( int32_t group, math::v2 delta )
{
    Command command{ Command::MOVE, group, {} };
    command.words[0].f = delta.x;
    command.words[1].f = delta.y;
    m_commands.push_back( command );
}

void TrivialFluidManager::cmdRotateGroupedParticles( int32_t group, math::v2 pivot, float angle )
{
    Command command{ Command::ROTATE, group, {} };
    command.words[0].f = pivot.x;
    command.words[1].f = pivot.y;
    command.words[2].f = angle;
    m_commands.push_back( command );
}

void TrivialFluidManager::cmdRegroupParticles( int32_t group, int32_t newGroup )
{
    Command command{ Command::REGROUP, group, {} };
    command.words[0].i = newGroup;
    m_commands.push_back( command );
}

void TrivialFluidManager::resolveCommands()
{
    TrivialFluidParticle* const first = m_particles.data();
    TrivialFluidParticle* const end = first + m_count;
    // Later commands see the results of earlier ones: regrouping 3 to 5 and then moving 5 also
    // moves the particles that came from 3.
    for ( const Command& command : m_commands )
    {
        switch ( command.kind )
        {
        case Command::KILL:
        {
            const KillInput& input = m_killInputs[size_t( command.words[0].i )];
            for ( TrivialFluidParticle* p = first; p != end; ++p )
            {
                if ( Kills( input, command.group, *p ) )
                    p->flags |= TrivialFluidParticle::FLAG_REMOVE;
            }
            break;
        }
        case Command::MOVE:
        {
            const math::v2 delta{ command.words[0].f, command.words[1].f };
            for ( TrivialFluidParticle* p = first; p != end; ++p )
            {
                if ( p->group == command.group )
                {
                    p->pos = p->pos + delta;
                    // The previous position follows, so the jump leaves no difference between the
                    // two that could be taken for motion.
                    p->prevPos = p->pos;
                }
            }
            break;
        }
        case Command::REGROUP:
            for ( TrivialFluidParticle* p = first; p != end; ++p )
            {
                if ( p->group == command.group )
                    p->group = command.words[0].i;
            }
            break;
        default: // rotate: kept for the scripts, applies nothing
            break;
        }
    }
    // Both lists go together, since kill commands refer to m_killInputs by index.
    m_commands.clear();
    m_killInputs.clear();
}

} // namespace fluidtest
