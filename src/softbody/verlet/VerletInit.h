#pragma once
// Registration of the verlet kit's script types.

class gmMachine;

namespace verlet
{

// Registers "VerletSkeleton", "VerletNode", "VerletConstraint", "VerletSpringConstraint",
// "VerletTargetPosConstraint", "VerletLimitSpeedConstraint", "VerletConstantAngleConstraint",
// "VerletDiffAngleConstraint" and "VerletConstraintGroup", in that order, with their
// constructors Z.New<type>.
void Init( gmMachine& machine );

} // namespace verlet
