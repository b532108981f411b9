#pragma once
// The script types of the particle code: "ParticleSystem" with Z.NewParticleSystem( vram, name,
// capacity, unused, useTrees, texture, columns, rows ) and its methods (stepping, settings,
// particles, queries, magnets, animations), and "ParticleSprite" with Z.NewParticleSprite(
// system, mng ). Every index a script gives is checked against what it indexes; a wrong `this`,
// argument type or range logs an error and raises the script exception with nothing changed. A
// particle's magnet, transform and group are ints stored masked to their bits (& 15, & 15, & 7).
// Main thread only.

#include "effects/particles/ParticleSystem.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<windmere::particles::ParticleSystem>::gmfNew( gmThread* thread );

template <> const char* StrongWrapper<windmere::particles::ParticleSystem>::s_name;
template <> gmFunctionEntry StrongWrapper<windmere::particles::ParticleSystem>::s_type_functions[];
template <> int StrongWrapper<windmere::particles::ParticleSystem>::s_num_functions;

namespace windmere::particles
{

// Registers, in order, the type "ParticleSystem", the functions Z.StartParticleSystemSpu and
// Z.WaitParticleSystemSpu (which do nothing) and the type "ParticleSprite".
void gm_init( gmMachine* machine );

// The particle system a script value holds; null for any other value and a zeroed object.
ParticleSystem* ScriptParticleSystem( const gmVariable& value );

} // namespace windmere::particles
