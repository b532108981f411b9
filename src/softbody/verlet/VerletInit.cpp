/*
 * Registers the kit's script types on one machine by calling each binding's init function in turn,
 * the skeleton and node first and the constraint group last.
 */
#include "softbody/verlet/VerletInit.h"

#include "softbody/verlet/VerletBindings.h"

namespace verlet
{

void Init( gmMachine& machine )
{
    InitSkeletonBinding( machine );
    InitNodeBinding( machine );
    InitConstraintBinding( machine );
    InitSpringConstraintBinding( machine );
    InitTargetPosConstraintBinding( machine );
    InitLimitSpeedConstraintBinding( machine );
    InitConstantAngleConstraintBinding( machine );
    InitDiffAngleConstraintBinding( machine );
    InitConstraintGroupBinding( machine );
}

} // namespace verlet
