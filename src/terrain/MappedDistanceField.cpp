/*
 * Translates between world space and the cell grid of the underlying field. setMapping stores the
 * placement and both scales; the pick methods turn the world point into a field point, call the
 * unmapped method and, where the result is a length, scale it back.
 */
#include "terrain/MappedDistanceField.h"

namespace fluidtest
{

// The virtual base is built first, by the most derived class, so its size is known here.
MappedDistanceField::MappedDistanceField()
    : m_pos{ 0.0f, 0.0f }, m_size{ 0.0f, 0.0f }, m_w2f{ 1.0f, 1.0f }, m_f2w{ 1.0f, 1.0f }
{
    m_size = { float( m_width ), float( m_height ) };
}

MappedDistanceField::~MappedDistanceField() = default;

MappedOffscreenDistanceField* MappedDistanceField::getMappedOffscreenDistanceField()
{
    return nullptr;
}

// The empty hooks let callers drive a field through this base without first asking whether it
// renders offscreen.
void MappedDistanceField::beginOffscreenMapped()
{
}

void MappedDistanceField::drawOffscreenMapped()
{
}

void MappedDistanceField::writebackMapped( float, float, bool )
{
}

void MappedDistanceField::step( const common::StrongHandle<zon::Texture2DObject>& )
{
}

void MappedDistanceField::setMapping( math::v2 pos, math::v2 size )
{
    m_pos = pos;
    m_size = size;
    // Both sizes must be nonzero on each axis. With 200 cells over 100 world units, w2f is 2 and
    // f2w is 0.5.
    m_w2f = { float( m_width ) / size.x, float( m_height ) / size.y };
    m_f2w = { size.x / float( m_width ), size.y / float( m_height ) };
    noteChange();
}

float MappedDistanceField::pickMappedVal( math::v2 p ) const
{
    // A stored distance of 6 cells at f2w.x 0.5 reads as 3 world units.
    return pickVal( toField( p ) ) * m_f2w.x;
}

math::v2 MappedDistanceField::pickMappedDir( math::v2 p, float r ) const
{
    return sampling::Renormalised( pickDir( toField( p ), r ) );
}

math::v2 MappedDistanceField::pickMappedDist( math::v2 p, float r ) const
{
    const math::v2 d = pickDist( toField( p ), r );
    // The result is treated as an offset, so it is scaled per axis without adding m_pos.
    return { d.x * m_f2w.x, d.y * m_f2w.y };
}

math::v2 MappedDistanceField::pickMappedClosest( math::v2 p, float r ) const
{
    const math::v2 d = pickClosest( toField( p ), r );
    return { d.x * m_f2w.x, d.y * m_f2w.y };
}

math::v2 MappedDistanceField::pickMappedDelta( math::v2 p ) const
{
    return pickDelta( toField( p ) );
}

int32_t MappedDistanceField::pickMappedUserData( math::v2 p ) const
{
    return pickUserData( toField( p ) );
}

void MappedDistanceField::addMappedVal( math::v2 p, float value )
{
    addVal( toField( p ), value );
}

} // namespace fluidtest
