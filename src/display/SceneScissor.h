#pragma once
// Window rectangle of a scissor given in scene units: its corners go through the projection
// times model-view matrix to normalised coordinates, then into the viewport. flip is the
// device's vertical sign of render targets (positive: window y grows downwards from the top).

#include "core/maths/Matrix.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Viewport.h"

#include <cstdint>

namespace lumo2d
{

// sceneRect is x, y, width, height.
zon::GlWrap::Scissor SceneScissorToWindow( const int32_t sceneRect[4], const math::matrix& projModelView,
                                           const zon::Viewport& viewport, float flip );

} // namespace lumo2d
