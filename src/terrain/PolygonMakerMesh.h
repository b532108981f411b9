#pragma once
// One decoration shape of a wall outline: its polygon, shared with the triangulator made for
// it, the triangulation, a colour, and the script tables of the wall and pattern layer it came
// from. The tables are plain references: the mesh's script object, and a collision context
// holding the mesh, report them to the collector. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "terrain/Polygon2d.h"
#include "terrain/PolygonTriangulator.h"

class gmGarbageCollector;
class gmTableObject;

namespace tidewell
{

class PolygonMakerMesh : public common::StrongHandledObject<PolygonMakerMesh, true, false>
{
public:
    // Copies shape's points into the triangulator's own polygon, measures its surface and
    // triangulates it without the crossing check (which may reverse the copy to counter-clockwise).
    // The tables may be null.
    PolygonMakerMesh( const nimbus_misc::Polygon2d& shape, const math::v4& colour, gmTableObject* parentWall,
                      gmTableObject* parentPatternLayer, bool clippable );

    const common::StrongHandle<nimbus_misc::Polygon2d>& polygon() const { return m_polygon; }
    const common::StrongHandle<nimbus_misc::PolygonTriangulator>& triangulator() const
    {
        return m_triangulator;
    }
    // Twice the area of the shape when it was made.
    float surface() const { return m_surface; }
    const math::v4& colour() const { return m_colour; }
    bool clippable() const { return m_clippable; }
    bool disabled() const { return m_disabled; }
    void setDisabled( bool disabled ) { m_disabled = disabled; }
    gmTableObject* parentWall() const { return m_parentWall; }
    gmTableObject* parentPatternLayer() const { return m_parentPatternLayer; }

    // Greys the tables for the collector.
    void gmGcTrace( gmGarbageCollector* collector ) const;
    // Greys the tables while a collection cycle runs. A holder made during a cycle counts as
    // traced already, so what it refers to must be greyed when it takes the reference.
    void gmGcBarrier( gmGarbageCollector* collector ) const;

private:
    common::StrongHandle<nimbus_misc::Polygon2d> m_polygon; // the triangulator's polygon
    common::StrongHandle<nimbus_misc::PolygonTriangulator> m_triangulator;
    float m_surface;
    math::v4 m_colour;
    bool m_clippable;
    bool m_disabled = false; // out of play: skipped by collisions and clipping
    gmTableObject* m_parentWall;
    gmTableObject* m_parentPatternLayer;
};

} // namespace tidewell
