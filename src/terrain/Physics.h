#pragma once
// 2D vector formulas for the scripts' movement and collision responses, as functions of the
// table Z: CentrifugalForceV2, LimitLenV2, InvalidDirV2, InvalidDirByUnitV2,
// CalcPushedVelocityV2 and CalcPushedVelocityV2Zero. They read x and y of vector3 or vector4
// arguments and return vector3 values with z 0; a wrong argument logs an error and raises the
// script exception. No state.

#include "script/gmMachine.h"

namespace physics
{
void Init( gmMachine& machine );
} // namespace physics
