#pragma once
// The full-target quad the image passes draw: the render state they share, the projection of
// the target as the unit square and the quad itself, drawn inline. Main thread only.

#include "render/zon/GlWrap.h"

#include <array>

namespace glutils
{

// Position (x, y, 0, 0) and texture coordinate (s, t, 0, 0) of one corner.
struct QuadVertex
{
    float position[4];
    float texCoord[4];
};

// Depth writes off; blending, the alpha test and capabilities 260 and 265 off.
void reset_states( zon::GlWrap& wrap );
// reset_states, then both matrix stacks pushed: the projection maps (0, 0) .. (sx, sy) onto
// the target and the model-view is the identity. The caller pops both stacks afterwards.
void begin_quad( zon::GlWrap& wrap, float sx, float sy );
// Pops the projection and the model-view stacks begin_quad pushed.
void end_quad( zon::GlWrap& wrap );

// The corners of the unit quad, in the row order the device's render targets have (bottom row
// first when flippedTargets). Texture coordinates run from -0.5 / size to 1 - 0.5 / size, so
// pixel centres of a size x size target fall on texel corners.
std::array<QuadVertex, 4> quad_vertices( int size, bool flippedTargets );
// Draws the unit quad of quad_vertices for the current device with the bound program.
void draw_quad( zon::GlWrap& wrap, int size );

} // namespace glutils
