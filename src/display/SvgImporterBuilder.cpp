// Triangulated, depth-layered geometry of an SVG object's polygons for the command-list builder.

#include "display/BufferedVertexCommandListBuilder.h"
#include "display/SvgImporter.h"

namespace lumo2d
{

namespace
{

constexpr float kDepthStep = 4e-7f;              // per colour band, towards the back
constexpr float kDuplicatePointDistance = 1e-4f; // user units

void AddLayer( BufferedVertexCommandListBuilder& builder, const SvgLayer& layer )
{
    float depth = 0.0f;
    // Red, green and blue read from a file are never negative, so the first polygon visited counts
    // as a colour change and lies at -4e-7, not at 0.
    math::v4 previous{ -1.0f, -1.0f, -1.0f, -1.0f };
    // For stored colours red, red, blue, the blue polygon is visited first and gets -4e-7, then
    // both reds share -8e-7.
    for ( auto polygon = layer.m_polygons.rbegin(); polygon != layer.m_polygons.rend(); ++polygon )
    {
        if ( !BufferedVertexCommandListBuilder::SameColour( polygon->m_color, previous ) )
        {
            depth -= kDepthStep;
            previous = polygon->m_color;
        }
        common::StrongHandle<nimbus_misc::PolygonTriangulator> triangulator(
            new nimbus_misc::PolygonTriangulator() );
        triangulator->setDepth( depth );
        nimbus_misc::Polygon2d& outline = *triangulator->getPolygon();
        for ( const math::v2& point : polygon->m_points )
            outline.addPoint( point );
        // The outline must be complete and both fixes applied before generate runs on it.
        outline.fixDuplicatePoints( kDuplicatePointDistance );
        outline.fixClockwiseNess();
        triangulator->generate( true );
        builder.addPolygonTriangulator( triangulator, polygon->m_color );
    }
}

} // namespace

common::StrongHandle<BufferedVertexCommandListBuilder>
SvgObject::CreateVertexArrayBuilder( int layerIndex ) const
{
    common::StrongHandle<BufferedVertexCommandListBuilder> builder(
        new BufferedVertexCommandListBuilder( true ) );
    // Depth restarts in AddLayer for each layer, so it orders polygons within a layer but does not
    // separate one layer from another.
    for ( int index = int( m_layers.size() ) - 1; index >= 0; --index )
        if ( layerIndex == -1 || layerIndex == index )
            AddLayer( *builder, m_layers[size_t( index )] );
    return builder;
}

} // namespace lumo2d
