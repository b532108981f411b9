/*
 * Turns the mesh of a node into a flat list of coloured triangles, and such a list into outline
 * lines. GetSimpleTrinagleList finds each group's colour through the mesh's bindings, can move the
 * triangles by the world matrix and can replace their z by small layer depths. CalcSilhouette
 * joins near points in x and y, counts how many triangles use each edge and keeps the outer edges
 * and colour borders. It takes z and colour from a triangle's first vertex alone, which suits
 * layered triangles, as they have one z and one colour.
 */
#include "display/ColladaImporter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace lumo2d
{

namespace
{

constexpr float kLayerStep = 4e-7f;
// Applied to the z values from before the layering, not to the layer depths, which lie much closer
// together.
constexpr float kLayerZTolerance = 1e-5f;
constexpr float kLayerColourTolerance = 1e-4f;
constexpr float kPointTolerance = 0.01f;
constexpr float kEdgeColourTolerance = 0.01f;

// True when a channel of the two colours differs by tolerance or more.
bool ColoursDiffer( const math::v4& a, const math::v4& b, float tolerance )
{
    return std::fabs( a.x - b.x ) >= tolerance || std::fabs( a.y - b.y ) >= tolerance ||
           std::fabs( a.z - b.z ) >= tolerance || std::fabs( a.w - b.w ) >= tolerance;
}

// M * n scaled to length 1 over its four components; a zero result stays zero.
math::v4 TransformedNormal( const math::matrix& m, const math::v4& normal )
{
    const math::v4 n = m * normal;
    const float length = std::sqrt( n.x * n.x + n.y * n.y + n.z * n.z + n.w * n.w );
    // Written as a negation so that a NaN length also returns here, without the division.
    if ( !( length > 0.0f ) )
        return n;
    return { n.x / length, n.y / length, n.z / length, n.w / length };
}

// Flattens each triangle to its smallest z, sorts by it and gives each run of one z and colour
// the next depth from 0 in steps of kLayerStep, from the smallest z on.
template <class Iterator> void SortIntoLayers( Iterator first, Iterator last, bool ascending )
{
    for ( Iterator t = first; t != last; ++t )
    {
        // One z for all three corners lets the sort and the layering look at v[0] alone.
        const float z = std::min( { t->v[0].position.z, t->v[1].position.z, t->v[2].position.z } );
        for ( ColladaTriangle::Vertex& vertex : t->v )
            vertex.position.z = z;
    }
    // Stable, so triangles of equal z stay in file order and a group's run of one colour is not
    // broken up.
    std::stable_sort( first, last, ascending ? SortTriangleFuncMin : SortTriangleFuncMax );
    // One step below 0, so that the first layer opened lands on 0.
    float depth = -kLayerStep;
    float previousZ = -9e9f;
    math::v4 previousColour{ 0.0f, 0.0f, 0.0f, 0.0f };
    bool opened = false;
    auto place = [&]( ColladaTriangle& triangle )
    {
        const float z = triangle.v[0].position.z;
        const math::v4& colour = triangle.v[0].colour;
        // Compares with the z that opened the layer, not with the last triangle: for 0, 0.000008
        // and 0.000016 the second joins the first, and the third opens a new layer. Red, blue, red
        // at one z gives three layers.
        if ( !opened || std::fabs( previousZ - z ) > kLayerZTolerance ||
             ColoursDiffer( colour, previousColour, kLayerColourTolerance ) )
        {
            opened = true;
            depth += kLayerStep;
            previousZ = z;
            previousColour = colour;
        }
        for ( ColladaTriangle::Vertex& vertex : triangle.v )
            vertex.position.z = depth;
    };
    // A descending list is walked from its end, so the smallest z gets depth 0 in either order: z
    // 2, 1 becomes 0.0000004, 0.
    if ( ascending )
        std::for_each( first, last, place );
    else
        std::for_each( std::make_reverse_iterator( last ), std::make_reverse_iterator( first ), place );
}

} // namespace

// Coordinates within the tolerance count as equal, which makes the map in CalcSilhouette join such
// points: (1, 2) and (1.005, 2) are one key.
bool SilhouettePoint::operator<( const SilhouettePoint& other ) const
{
    if ( std::fabs( x - other.x ) > kPointTolerance )
        return x < other.x;
    if ( std::fabs( y - other.y ) > kPointTolerance )
        return y < other.y;
    return false;
}

// Looks only at the first vertex, so the triangles must have been flattened to one z before.
bool SortTriangleFuncMin( const ColladaTriangle& a, const ColladaTriangle& b )
{
    return !( a.v[0].position.z >= b.v[0].position.z );
}

bool SortTriangleFuncMax( const ColladaTriangle& a, const ColladaTriangle& b )
{
    return a.v[0].position.z > b.v[0].position.z;
}

bool SortLineFuncMin( const ColladaLine& a, const ColladaLine& b )
{
    return !( a.a.z >= b.a.z );
}

// Appends to triangles and layers only what it added. Without a mesh it returns false and adds
// nothing; at a material that is not bound it returns false and keeps the earlier groups, not yet
// layered. The format follows the first group alone.
bool ColladaImporter::GetSimpleTrinagleList( const ColladaNode& node, std::vector<ColladaTriangle>& triangles,
                                             EFormatFlags& format, bool sortIntoLayers, bool transform,
                                             bool ascending ) const
{
    format = kFormatPlain;
    if ( !node.m_mesh || !node.m_mesh->m_geometry )
        return false;
    const ColladaMesh& mesh = *node.m_mesh;
    const std::vector<common::StrongHandle<PrimitivesGroup>>& groups = mesh.m_geometry->m_groups;
    // The groups hold only triangles whose indices were checked against their sources.
    size_t total = 0;
    for ( const common::StrongHandle<PrimitivesGroup>& group : groups )
        total += group->m_triangles.size();
    const size_t first = triangles.size();
    triangles.reserve( first + total );
    if ( !groups.empty() && ( groups[0]->m_flags & PrimitivesGroup::kTexcoords ) != 0 )
        format = kFormatTexcoord;
    for ( const common::StrongHandle<PrimitivesGroup>& group : groups )
    {
        // A group that names no material stays white.
        math::v4 colour{ 1.0f, 1.0f, 1.0f, 1.0f };
        if ( !group->m_material.empty() )
        {
            const auto binding = mesh.m_bindings.find( group->m_material );
            const common::StrongHandle<ColladaMaterial> material =
                binding != mesh.m_bindings.end() ? getMaterial( binding->second.c_str() ) : nullptr;
            if ( !material )
                return false;
            colour = material->m_effect->m_diffuse;
        }
        for ( const ColladaTriangle& source : group->m_triangles )
        {
            ColladaTriangle& triangle = triangles.emplace_back( source );
            for ( ColladaTriangle::Vertex& vertex : triangle.v )
            {
                vertex.colour = colour;
                if ( transform )
                {
                    vertex.position = node.m_world * vertex.position;
                    vertex.normal = TransformedNormal( node.m_world, vertex.normal );
                }
            }
        }
    }
    if ( sortIntoLayers )
        SortIntoLayers( triangles.begin() + std::ptrdiff_t( first ), triangles.end(), ascending );
    return true;
}

// Appends its lines to those already there. For a square of two triangles in one colour the
// diagonal is used twice and dropped, which leaves 4 lines; with two colours the diagonal stays as
// a border and there are 5.
bool ColladaImporter::CalcSilhouette( const std::vector<ColladaTriangle>& triangles,
                                      std::vector<ColladaLine>& lines )
{
    std::map<SilhouettePoint, uint32_t> indices;
    std::vector<SilhouettePoint> points;
    std::map<uint64_t, EdgeInfo> edges;
    for ( const ColladaTriangle& triangle : triangles )
    {
        uint32_t index[3];
        for ( int k = 0; k < 3; ++k )
        {
            const SilhouettePoint point{ triangle.v[k].position.x, triangle.v[k].position.y };
            // The new number is used only if the point is not yet known; a near point takes the
            // number, and so the coordinates, of the first one.
            const auto found = indices.try_emplace( point, uint32_t( points.size() ) );
            if ( found.second )
                points.push_back( point );
            index[k] = found.first->second;
        }
        const float z = triangle.v[0].position.z;
        const math::v4& colour = triangle.v[0].colour;
        for ( int k = 0; k < 3; ++k )
        {
            const uint32_t a = index[k];
            const uint32_t b = index[( k + 1 ) % 3];
            // The smaller index goes into the low half, so both directions of an edge share a key:
            // 5 to 2 and 2 to 5 both give 2 + (5 << 32).
            const uint64_t key = uint64_t( std::min( a, b ) ) + ( uint64_t( std::max( a, b ) ) << 32 );
            const auto found = edges.try_emplace( key, EdgeInfo{ colour, z, false, 1 } );
            if ( found.second )
                continue;
            EdgeInfo& edge = found.first->second;
            if ( ColoursDiffer( colour, edge.colour, kEdgeColourTolerance ) )
                edge.differs = true;
            // The line takes z and colour from the triangle with the largest z; at equal z the
            // earlier one stays.
            if ( z > edge.z )
            {
                edge.z = z;
                edge.colour = colour;
            }
            ++edge.count;
        }
    }
    const size_t first = lines.size();
    for ( const auto& [key, edge] : edges )
    {
        if ( edge.count != 1 && !edge.differs )
            continue;
        const SilhouettePoint& a = points[size_t( key & 0xffffffffu )];
        const SilhouettePoint& b = points[size_t( key >> 32 )];
        lines.push_back( { { a.x, a.y, edge.z, 1.0f }, { b.x, b.y, edge.z, 1.0f }, edge.colour } );
    }
    // Sorts only the lines added here, smallest z first; lines of equal z stay in the order of
    // their edge keys.
    std::stable_sort( lines.begin() + std::ptrdiff_t( first ), lines.end(), SortLineFuncMin );
    return true;
}

} // namespace lumo2d
