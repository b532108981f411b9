#pragma once
// The script type "ParticleSprite": Z.NewParticleSprite( system, mng ) places a particle system
// in a sprite manager. Methods SetParticleSystem( system ), ParticleSystem(), SetManager( mng ),
// SetPriority( int ), Priority(), SetVisible( flag ), Visible() and Release(). A wrong `this` or
// argument logs an error and raises the script exception with nothing changed. Main thread only.

#include "effects/particles/ParticleSprite.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<windmere::particles::ParticleSprite>::gmfNew( gmThread* thread );

template <> const char* StrongWrapper<windmere::particles::ParticleSprite>::s_name;
template <> gmFunctionEntry StrongWrapper<windmere::particles::ParticleSprite>::s_type_functions[];
template <> int StrongWrapper<windmere::particles::ParticleSprite>::s_num_functions;

namespace windmere::particles
{
// Registers the type and its constructor in the table Z.
void RegisterParticleSprite( gmMachine& machine );
} // namespace windmere::particles
