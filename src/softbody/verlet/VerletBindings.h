#pragma once
// The registration of each verlet script type, called in order by verlet::Init.

class gmMachine;

namespace verlet
{

void InitSkeletonBinding( gmMachine& machine );
void InitNodeBinding( gmMachine& machine );
void InitConstraintBinding( gmMachine& machine );
void InitSpringConstraintBinding( gmMachine& machine );
void InitTargetPosConstraintBinding( gmMachine& machine );
void InitLimitSpeedConstraintBinding( gmMachine& machine );
void InitConstantAngleConstraintBinding( gmMachine& machine );
void InitDiffAngleConstraintBinding( gmMachine& machine );
void InitConstraintGroupBinding( gmMachine& machine );

} // namespace verlet
