#pragma once
// Debug drawing for developer views. Main thread only.

#include "engine/lib/maths/Vector.h"

namespace debug_gui
{

// One line from a to b with the default shader in the wrapper's current colour and matrices;
// nothing without a wrapper. The width is not applied: lines are one pixel wide.
void DrawLineSegment( const math::v2& a, const math::v2& b, float width );

} // namespace debug_gui
