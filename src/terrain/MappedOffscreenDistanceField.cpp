/*
 * Connects the world placement of a mapped field to the projection of its offscreen render.
 */
#include "terrain/MappedOffscreenDistanceField.h"

namespace fluidtest
{

MappedOffscreenDistanceField::MappedOffscreenDistanceField(
    int width, int height, bool wantUserData, int n, const common::StrongHandle<zon::VramManager>& manager )
    : DistanceField( width, height, wantUserData ), OffscreenDistanceField( n, manager )
{
}

MappedOffscreenDistanceField::~MappedOffscreenDistanceField() = default;

void MappedOffscreenDistanceField::beginOffscreenMapped()
{
    // The box is the field's world rectangle, read at each call, so a changed mapping applies from
    // the next begin.
    beginOffscreen(
        math::matrix::Ortho( m_pos.x, m_pos.x + m_size.x, m_pos.y, m_pos.y + m_size.y, -1.0f, 1.0f ) );
}

} // namespace fluidtest
