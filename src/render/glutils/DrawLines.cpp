/*
 * Draws the caller's vertices inline as a line list, where 4 vertices make 2 separate lines, and
 * silently draws nothing without vertices, a wrapper or the position layout.
 */
#include "render/glutils/DrawLines.h"

#include "graphics/DrawBundles.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"

namespace glutils
{

void draw_lines2f( const float* xy, int vertexCount, [[maybe_unused]] float width )
{
    if ( vertexCount == 0 || zon::GlWrap::_context == nullptr )
        return;
    const common::StrongHandle<zon::VertexArraySpec> layout =
        zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_2F );
    if ( layout )
        layout->drawArrayInline( *zon::GlWrap::_context, kel::kLines, vertexCount, xy );
}

} // namespace glutils
