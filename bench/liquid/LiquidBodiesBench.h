#pragma once
// B4 of the liquid benchmark: bodies in the water box (LiquidBodiesScene.h).

#include "LiquidBodiesScene.h"

namespace liquidtest
{

// Warms up, then times steps of the bodies scene with the pair test left to overlap the rest of
// the frame, as in a game: before each step the scene posts its requests (move) and waits for the
// pending pair test (wait, which merges it); the step itself then runs on the main thread alone.
//   B4 particles=<n> bodies=<n> workers=<w> simd=<0|1> ms_per_step=<wait + step> median=<ms> p95=<ms>
// continued by the means and 95th percentiles of the wait, the pair test, the merge, the step,
// the update, the grid, the compaction, the serial rest of the step (bodies, collisions, events,
// commands, counting), the moves, then the slowest step, the allocations during the measured
// steps, the state of the particles at the end and the particles of one rock.
void RunBodies( const BodiesSceneSize& size, int workers, int simd, int steps, int warmup );

} // namespace liquidtest
