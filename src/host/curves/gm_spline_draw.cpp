/*
 * Draws a spline as short straight segments whose ends lie at equal steps of arc length, each end
 * found by getPosByLength. Without a current GL context it does nothing. Blend state and colour
 * are set before the length is looked at and are left set afterwards.
 */
#include "host/curves/gm_spline.h"
#include "render/DebugShapes.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"

#include <cmath>

namespace nimbus_misc
{

template <class Node, class V> void Spline<Node, V>::visdebugDraw( float step, const math::v4& colour ) const
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    if ( colour.w != 1.0f )
    {
        wrap->enable( zon::BLEND );
        wrap->blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
    }
    else
        wrap->disable( zon::BLEND );
    wrap->color( colour );
    if ( !( m_totalLength > 0.0f ) || !( step > 0.0f ) )
        return;
    // The limit is compared as a float, since converting a huge quotient to int would be
    // undefined. Length 10 with step 3 gives 4 segments ending at 3, 6, 9 and 10, the last one
    // clamped from 12.
    const float wanted = std::ceil( m_totalLength / step );
    const int segments = wanted < float( kMaxDrawSegments ) ? int( wanted ) : kMaxDrawSegments;
    if ( wanted >= float( kMaxDrawSegments ) )
        step = m_totalLength / float( segments );
    V from = getPosByLength( 0.0f );
    for ( int i = 1; i <= segments; ++i )
    {
        const float along = float( i ) * step;
        const V to = getPosByLength( along < m_totalLength ? along : m_totalLength );
        debug_gui::DrawLineSegment( { from.x, from.y }, { to.x, to.y }, 1.0f );
        from = to;
    }
}

template void LinearSplineV3::visdebugDraw( float, const math::v4& ) const;
template void CatmullSplineV3::visdebugDraw( float, const math::v4& ) const;

} // namespace nimbus_misc
