/*
 * Returns the animation table to its default entries and then writes the two built-in ones, which
 * must come after the loop because it overwrites the whole table.
 */
#include "effects/particles/ParticleTables.h"

#include "effects/particles/Particle.h"

namespace windmere::particles
{

void Tables::resetAnimations()
{
    for ( AnimEntry& entry : anims )
        entry = AnimEntry{};
    anims[Particle::KILL].colour = { 0.0f, 1.0f, 0.0f, 1.0f };
    anims[Particle::KILL].next = Particle::KILL;
    anims[Particle::NO_ANIM].colour = { 1.0f, 1.0f, 1.0f, 1.0f };
    anims[Particle::NO_ANIM].next = Particle::NO_ANIM;
    animCount = 2;
}

} // namespace windmere::particles
