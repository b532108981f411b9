/*
 * Maps two opposite corners of a scene rectangle through the matrix and viewport, truncating each
 * result to whole pixels.
 */
#include "display/SceneScissor.h"

namespace lumo2d
{

zon::GlWrap::Scissor SceneScissorToWindow( const int32_t sceneRect[4], const math::matrix& projModelView,
                                           const zon::Viewport& viewport, float flip )
{
    const float x0 = float( sceneRect[0] );
    const float y0 = float( sceneRect[1] );
    const float x1 = x0 + float( sceneRect[2] );
    const float y1 = y0 + float( sceneRect[3] );
    const math::v4 corner0 = projModelView * math::v4{ x0, y0, 0.0f, 1.0f };
    const math::v4 corner1 = projModelView * math::v4{ x1, y1, 0.0f, 1.0f };
    const float halfWidth = float( viewport.width ) * 0.5f;
    const float halfHeight = float( viewport.height ) * 0.5f;
    // The start is the edge nearest the window's origin: with a viewport 720 high and corner y
    // values 1 and 0, it is (1 - 1) * 360 = 0 for a positive flip, else (0 + 1) * 360 = 360.
    const float windowY = flip > 0.0f ? ( 1.0f - corner0.y ) * halfHeight : ( corner1.y + 1.0f ) * halfHeight;
    return { viewport.x + int( ( corner0.x + 1.0f ) * halfWidth ), viewport.y + int( windowY ),
             int( ( corner1.x - corner0.x ) * halfWidth ), int( ( corner0.y - corner1.y ) * halfHeight ) };
}

} // namespace lumo2d
