#pragma once
// Debug lines in the current matrices and colour. Main thread only.

namespace glutils
{

// Draws vertexCount packed x, y pairs as a line list through the wrapper; nothing for 0.
// width is not used: lines are one pixel wide.
void draw_lines2f( const float* xy, int vertexCount, float width );

} // namespace glutils
