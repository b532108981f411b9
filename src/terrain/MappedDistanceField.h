#pragma once
// A distance field placed in world space: field point f = (p - pos) x w2f per axis, with w2f the
// cells per world unit and f2w its inverse. Radii stay in cells. The offscreen hooks do nothing
// here; fields generated from offscreen renders override them.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "terrain/DistanceField.h"

#include <cstdint>

namespace zon
{
class Texture2DObject;
}

namespace fluidtest
{

class MappedOffscreenDistanceField;

class MappedDistanceField : public virtual DistanceField
{
public:
    // The offscreen-capable view of this field; null here.
    virtual MappedOffscreenDistanceField* getMappedOffscreenDistanceField();
    virtual void beginOffscreenMapped();
    virtual void drawOffscreenMapped();
    virtual void writebackMapped( float a, float b, bool c );
    virtual void step( const common::StrongHandle<zon::Texture2DObject>& texture );
    ~MappedDistanceField() override;

    // Stores pos and size and recomputes w2f and f2w from the current width and height.
    void setMapping( math::v2 pos, math::v2 size );
    math::v2 pos() const { return m_pos; }
    math::v2 size() const { return m_size; }
    math::v2 w2f() const { return m_w2f; }
    math::v2 f2w() const { return m_f2w; }

    // Points p in world space, r in cells.
    // pickVal in world units (times f2w.x; f2w.y is not used).
    float pickMappedVal( math::v2 p ) const;
    // pickDir renormalised: unit length, or (0, 0) when flat.
    math::v2 pickMappedDir( math::v2 p, float r ) const;
    // pickDist and pickClosest scaled to world units per axis.
    math::v2 pickMappedDist( math::v2 p, float r ) const;
    math::v2 pickMappedClosest( math::v2 p, float r ) const;
    // pickDelta, not scaled.
    math::v2 pickMappedDelta( math::v2 p ) const;
    int32_t pickMappedUserData( math::v2 p ) const;
    // addVal, the value not scaled.
    void addMappedVal( math::v2 p, float value );

protected:
    // One world unit per cell from the origin until setMapping.
    MappedDistanceField();

    math::v2 toField( math::v2 p ) const { return sampling::WorldToField( p, m_pos, m_w2f ); }

    math::v2 m_pos;  // world position of field point (0, 0)
    math::v2 m_size; // world extent of the whole grid
    math::v2 m_w2f;  // cells per world unit, per axis
    math::v2 m_f2w;  // world units per cell, per axis
};

} // namespace fluidtest
