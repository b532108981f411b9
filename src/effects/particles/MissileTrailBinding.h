#pragma once
// The script type "MissileTrail" over windmere::MissileTrail, and the trail drawer's functions
// in Z. Z.NewMissileTrail( capacity ) takes an int or a float (truncated) from 2 to 65536.
// Methods: PushNode( left, right [, leftVelocity, rightVelocity] ) with vector3 points,
// Length(), Tail(), SetVelFriction( friction ), SetColor( vector4 ), SetDeath(), PopNode() and
// Draw( paused ), paused 0 when not given. A wrong argument logs an error and raises the script
// exception with nothing changed. The vector4 library must be bound.

#include "effects/particles/MissileTrail.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<windmere::MissileTrail>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<windmere::MissileTrail>::s_name;
template <> gmFunctionEntry StrongWrapper<windmere::MissileTrail>::s_type_functions[];
template <> int StrongWrapper<windmere::MissileTrail>::s_num_functions;

namespace windmere
{

// Registers the script type MissileTrail and, in Z, InitMissileTrailDrawer,
// LockMissileTrailDrawer and UnlockMissileTrailDrawer. Once per machine.
void InitMissileTrail( gmMachine* machine );

} // namespace windmere
