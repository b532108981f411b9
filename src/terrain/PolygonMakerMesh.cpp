/*
 * Builds a mesh around a copy of a shape's points, held in the polygon of a new triangulator, and
 * reports the mesh's two script tables to the collector, skipping those that are null.
 */
#include "terrain/PolygonMakerMesh.h"

#include "script/gmGarbageCollector.h"
#include "script/gmTableObject.h"

namespace tidewell
{

PolygonMakerMesh::PolygonMakerMesh( const nimbus_misc::Polygon2d& shape, const math::v4& colour,
                                    gmTableObject* parentWall, gmTableObject* parentPatternLayer,
                                    bool clippable )
    : m_triangulator( new nimbus_misc::PolygonTriangulator() ), m_colour( colour ), m_clippable( clippable ),
      m_parentWall( parentWall ), m_parentPatternLayer( parentPatternLayer )
{
    m_polygon = m_triangulator->getPolygon();
    m_polygon->points() = shape.points();
    // The points were replaced behind the polygon's back, so its bounds no longer fit them.
    m_polygon->markBoundsStale();
    // Measured before generate, which may reverse the points; later scaling of the polygon leaves
    // this value as it is.
    m_surface = m_polygon->computeSurface();
    m_triangulator->generate( true );
}

void PolygonMakerMesh::gmGcTrace( gmGarbageCollector* collector ) const
{
    if ( m_parentWall != nullptr )
        collector->MarkObject( m_parentWall );
    if ( m_parentPatternLayer != nullptr )
        collector->MarkObject( m_parentPatternLayer );
}

void PolygonMakerMesh::gmGcBarrier( gmGarbageCollector* collector ) const
{
    if ( m_parentWall != nullptr )
        collector->WriteBarrier( m_parentWall );
    if ( m_parentPatternLayer != nullptr )
        collector->WriteBarrier( m_parentPatternLayer );
}

} // namespace tidewell
