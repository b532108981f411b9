#pragma once
// The methods of the script type "TrivialFluidManager", split by theme over the binding's sources,
// and the checks they share.

#include "liquid/LiquidScriptArgs.h"
#include "liquid/TrivialFluidManager.h"
#include "script/support/ScriptArgs.h"

namespace fluidtest::manager_script
{

inline constexpr char kClassName[] = "fluidtest::TrivialFluidManager";
inline constexpr char kBodyClassName[] = "fluidtest::TrivialObject";

// True when manager has its GPU data; otherwise logs that InitVramStuff must come first.
bool HasVram( gmThread* thread, const TrivialFluidManager& manager );

// GPU side, grid and wall fields.
int InitVramStuff( gmThread* thread );
int ReleaseVramStuff( gmThread* thread );
int GetCombinedDistanceField( gmThread* thread );
int GetDistanceTexture( gmThread* thread );
int SetStaticWallTexture( gmThread* thread );
int SetDynamicWallTexture( gmThread* thread );
int PickUserData( gmThread* thread );
int GetOffset( gmThread* thread );
int GetSize( gmThread* thread );
int InitDistanceField( gmThread* thread );
int UpdateStaticWallTex( gmThread* thread );
int Render( gmThread* thread );
int RenderGlow( gmThread* thread );
int RenderBack( gmThread* thread );
int RenderRocks( gmThread* thread );
int RenderVapor( gmThread* thread );
int RenderHaze( gmThread* thread );
int RenderDebug( gmThread* thread );
int GetFluidDrawer( gmThread* thread );
int GetRockDrawer( gmThread* thread );
int GetRockDecoDrawer( gmThread* thread );
int GetVaporDrawer( gmThread* thread );
int GetWaitingDistanceFieldUpdate( gmThread* thread );

// Particles, commands, the step and the save stream.
int KillParticlesQuad( gmThread* thread );
int KillParticlesCircle( gmThread* thread );
int KillParticlesReset( gmThread* thread );
int KillGroupedParticles( gmThread* thread );
int MoveGroupedParticles( gmThread* thread );
int RotateGroupedParticles( gmThread* thread );
int ChangeParticlesGroup( gmThread* thread );
int SetPaused( gmThread* thread );
int GetTypewiseParticleCount( gmThread* thread );
int PutParticle( gmThread* thread );
int CountParticles( gmThread* thread );
int Capacity( gmThread* thread );
int FinishJob( gmThread* thread );
int Update( gmThread* thread );
int Clear( gmThread* thread );
int Save( gmThread* thread );
int Load( gmThread* thread );

// Events, magnets and the global effect.
int AddMagnet( gmThread* thread );
int ParticleEventCapacity( gmThread* thread );
int ParticleEventCount( gmThread* thread );
int ParticleEventGet( gmThread* thread );
int SetGlobalEffect( gmThread* thread );

// Bodies.
int PickRock( gmThread* thread );
int GetPickedRock( gmThread* thread );
int MakeRock( gmThread* thread );
int MakeEmptyBody( gmThread* thread );
int MakeBullet( gmThread* thread );
int EnableBullet( gmThread* thread );
int MakeParticleEmitter( gmThread* thread );
int EnableParticleEmitter( gmThread* thread );
int MakeParticleAbsorber( gmThread* thread );
int EnableParticleAbsorber( gmThread* thread );
int MakeParticleRegulator( gmThread* thread );
int EnableParticleRegulator( gmThread* thread );
int RegisterRB( gmThread* thread );
int UnregisterRB( gmThread* thread );

} // namespace fluidtest::manager_script
