#pragma once
// The script type "Blur": Z.NewBlur() makes one. Begin( width, height ) sends drawing into the
// blur's frame buffer, End( amount ) shows it blurred by amount over the back buffer, or
// unblurred for an amount of 0 or less. Numbers are ints or floats; a side below 1 or an
// argument that is no number logs an error and raises the script exception.

#include "effects/blur/Blur.h"
#include "script/support/StrongWrapper.h"

class gmMachine;

// Registers the type and its constructor in the table Z.
void gm_blur_init( gmMachine* machine );
