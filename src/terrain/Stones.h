#pragma once
// The stones picture of a wall layer: every 4-connected blob of texels with a non-zero red byte
// is one stone (blobs continue across the picture's edges), and each of its texels learns the
// offset to the stone's centre.

#include <cstdint>

namespace fluidtest
{

// layer and stones hold width x height RGBA8 texels, rows in order. A stone texel is
// (128 + cx - x, 128 + cy - y, layer red, layer green), the first two clamped to 0 .. 255, with
// (cx, cy) the centre of the stone's bounding box in unwrapped coordinates ((side - 1) / 2 on an
// axis the stone wraps round); texels of red 0 are (0, 0, 0, 0). Nothing for a side below 1.
void ComputeStones( const uint8_t* layer, int width, int height, uint8_t* stones );

} // namespace fluidtest
