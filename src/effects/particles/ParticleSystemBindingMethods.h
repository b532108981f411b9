#pragma once
// The methods of the script type "ParticleSystem", split by theme over the binding's sources,
// and the checks they share.

#include "effects/particles/ParticleScriptArgs.h"
#include "effects/particles/ParticleSystem.h"

namespace windmere::particles::system_script
{

inline constexpr char kClassName[] = "windmere::particles::ParticleSystem";

// `this` as a particle system; the wrapper's message otherwise.
ParticleSystem* Self( const ScriptArgs& args );

// A setter's particle: argument index as an int or float from 0 to capacity - 1, or negative
// for the last created particle. record is null when a negative index finds no last created
// particle: the setter then does nothing.
bool SetterParticle( gmThread* thread, int index, ParticleSystem& system, Particle*& record );
// A getter's particle: argument index from 0 to capacity - 1.
bool GetterParticle( gmThread* thread, int index, ParticleSystem& system, Particle*& record );

// Stepping, drawing and system settings.
int Update( gmThread* thread );
int UpdateWorstCase( gmThread* thread );
int Clear( gmThread* thread );
int Draw( gmThread* thread );
int DrawGlow( gmThread* thread );
int DrawNotifyDone( gmThread* thread );
int GetNumParticles( gmThread* thread );
int GetLastCreatedIndex( gmThread* thread );
int HasParticleDiedFromAge( gmThread* thread );
int GetUsedParticleIndices( gmThread* thread );
int SetGlobalColor( gmThread* thread );
int GetParticleSize( gmThread* thread );
int SetParticleSize( gmThread* thread );
int SetEdgeAAScale( gmThread* thread );
int SetGroupAcc( gmThread* thread );
int SetGroupFriction( gmThread* thread );
int SetGroupScale( gmThread* thread );
int SetupTransform( gmThread* thread );
int SetTexture( gmThread* thread );
int SetTexturesFromSpriteInfo( gmThread* thread );
int SetVertProgram( gmThread* thread );
int SetFragProgram( gmThread* thread );
int GetVertProgram( gmThread* thread );
int GetFragProgram( gmThread* thread );
int SetQueryPrefetchMode( gmThread* thread );
int TestQueryPrefetch( gmThread* thread );
int PrintStats( gmThread* thread );
int RegisterSpu( gmThread* thread );
int DumpAll( gmThread* thread );
int DumpClosests( gmThread* thread );

// Particles.
int CreateParticle( gmThread* thread );
int SetParticlePosition( gmThread* thread );
int SetParticleVelocity( gmThread* thread );
int SetParticleScale( gmThread* thread );
int SetParticleAngularVelocity( gmThread* thread );
int SetParticleAgingSpeed( gmThread* thread );
int SetParticleMagnet( gmThread* thread );
int SetParticleTransform( gmThread* thread );
int SetParticleGroup( gmThread* thread );
int SetParticleUnmovable( gmThread* thread );
int SetParticleCollision( gmThread* thread );
int SetParticleAnimFrame( gmThread* thread );
int GetParticlePosition( gmThread* thread );
int GetParticleVelocity( gmThread* thread );
int GetParticleAngularVelocity( gmThread* thread );
int GetParticleAge( gmThread* thread );
int GetParticleGroup( gmThread* thread );
int IsParticleAlive( gmThread* thread );

// Queries, their effects and magnets.
int CollisionCheckBox( gmThread* thread );
int CollisionCheck( gmThread* thread );
int CollisionCheckScaled( gmThread* thread );
int CollisionCheckSeg( gmThread* thread );
int CollisionCheckSegScaled( gmThread* thread );
int GetNumCollidedParticles( gmThread* thread );
int GetCollidedParticle( gmThread* thread );
int SetupCollidedParticle( gmThread* thread );
int SetupInMagneteParticle( gmThread* thread );
int SetupMagnet( gmThread* thread );
int SetMagnetForce( gmThread* thread );

// Animations.
int AddAnimation( gmThread* thread );
int UpdateAnimation( gmThread* thread );
int ClearAnimations( gmThread* thread );
int SetAnimColorAll( gmThread* thread );
int SetAnimColor( gmThread* thread );

} // namespace windmere::particles::system_script
