#pragma once
// The script type "AutoTargetManager" (Z.NewAutoTargetManager()) and the ray-search functions
// of the table Z: RaySearchDistanceField( field, start, dir, step, maxLen ), the IgnoreSoft and
// IgnoreIceSoft forms with a liquid manager after the field (int 0/1), and
// LatestDfSearchResultPos/Normal/Edge() (vector3 of the last hit). Fields are objects of the
// script type over fluidtest::MappedDistanceField, liquids of the type over
// fluidtest::TrivialFluidManager; target owners are tables and keys strings, which the type's
// trace keeps alive while registered. Every other argument type logs an error and raises the
// script exception with nothing changed. The vector4 library must be bound.

#include "liquid/AutoTargetManager.h"
#include "script/support/StrongWrapper.h"

namespace tidewell
{
// Registers the type with its constructor, then the six functions.
void InitTargetSearch( gmMachine& machine );
} // namespace tidewell
