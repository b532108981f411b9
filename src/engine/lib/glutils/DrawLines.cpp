/*
 * Draws two-float positions straight from xy with kLines through a position-only vertex layout;
 * with no vertices, context or layout it draws nothing, and width has no effect.
 */
#include "engine/lib/glutils/DrawLines.h"

#include "engine/lib/zon/GlWrap.h"
#include "engine/lib/zon/VertexLayout.h"
#include "graphics/DrawBundles.h"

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
