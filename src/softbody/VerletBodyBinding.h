#pragma once
// The script type "VerletBody" over tidewell::VerletBody and Z.VerletBodyUpdate( dt ), which steps
// every body of the manager. Z.NewVerletBody() makes a body already held by the manager (a script
// error when there is no manager). Object arguments are type-checked, a zeroed object being a
// wrong one; numbers are int or float. The liquid body argument of AddCollision is checked
// against the liquid body's script type, which no machine has until the liquid registers it.

#include "script/support/StrongWrapper.h"
#include "softbody/VerletBody.h"

template <> int StrongWrapper<tidewell::VerletBody>::gmfNew( gmThread* thread );

namespace tidewell
{

// Registers the type, then Z.VerletBodyUpdate.
void InitVerletBody( gmMachine& machine );

} // namespace tidewell
