#pragma once
// The game's script registration hub and its general functions in the table Z: exit, screen
// and render-target queries, 2D geometry tests, quick particles, pattern matching, table
// merging, random vectors, graphics debug markers and the build revision. Points and vectors
// are vector3 values of which x and y are used (an int or a float n stands for (n, n), any
// other value for (0, 0)); vector results have z = 0. The order of registration fixes the
// user type ids that serialized streams hold. Main thread only.

class gmMachine;

namespace tidewell
{

// Registers, in this order: Z.Exit, the script-value serializer, the later subsystems' script
// types (the liquid's among them), the screen and render-target queries, the reverb type, then
// the general functions. The vector4 and array libraries and the types "BinaryStreamer",
// "VramManager" and the textures' must be registered first.
void gm_init( gmMachine& machine );

} // namespace tidewell
