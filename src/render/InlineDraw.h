#pragma once
// Where the developer GUI and the debug shapes send their vertices: the render layer's inline
// draw through the wrapper, or, while one is set, a sink that takes them instead (tests record
// with it). Main thread only.

#include "core/maths/Vector.h"

namespace debug_gui
{

// preset: the vertex layout preset of the vertices; primitive: a kel primitive type.
using InlineSink_t = void ( * )( int preset, int primitive, int count, const void* vertices );

// Null restores the render layer.
void SetInlineSink( InlineSink_t sink );
// Draws count vertices laid out as preset from CPU memory with the bound program; nothing
// without a wrapper (unless a sink is set) or for a count of 0 or less.
void DrawInline( int preset, int primitive, int count, const void* vertices );

// The most points DrawFlat takes.
constexpr int kMaxFlatPoints = 65;
// Draws the points as (x, y, z, 1) in the wrapper's current colour (white without one), laid
// out as POSITION_4F_COLOR_4F, since the default programs take their colour from the vertices.
// Points beyond kMaxFlatPoints are dropped.
void DrawFlat( int primitive, const math::v2* points, int count, float z );

} // namespace debug_gui
