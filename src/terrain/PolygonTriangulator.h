#pragma once
// Ear clipping of a simple 2D polygon into triangles, and writers of the triangles, or of the
// outline as line pairs, into vertex arrays at a chosen depth. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "terrain/Polygon2d.h"

#include <cstdint>
#include <vector>

namespace nimbus_misc
{

class PolygonTriangulator : public common::StrongHandledObject<PolygonTriangulator, true, false>
{
public:
    // Point indices of one cut ear: previous corner, ear corner, next corner.
    struct TriangleIndexed
    {
        int32_t a;
        int32_t b;
        int32_t c;
    };

    PolygonTriangulator();
    ~PolygonTriangulator() override = default;

    // The outline to triangulate; never null.
    const common::StrongHandle<Polygon2d>& getPolygon() const { return m_polygon; }
    const std::vector<TriangleIndexed>& getTriangles() const { return m_triangles; }
    float getDepth() const { return m_depth; }
    void setDepth( float depth ) { m_depth = depth; }

    // Empties the polygon and the triangle list.
    void clear();

    // Triangulates the polygon, first reversing a clockwise outline in place. False, with no
    // triangles, for fewer than 3 points, a self-crossing outline (unless the check is skipped)
    // or when no ear can be cut (degenerate, NaN or infinite points included); otherwise the
    // n - 2 triangles in cut order.
    bool generate( bool skipIntersectionCheck );

    // Append three vertices per triangle, (x, y, depth, 1) with the colour as halves, or
    // (x, y, depth, w); the triangle count, or -1 writing nothing when the array lacks room or
    // is of another layout.
    int writeTriangles( const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H>& array,
                        const math::v4& colour ) const;
    int writeTriangles( const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F>& array,
                        int w ) const;
    // Append two vertices per outline edge, closing edge included whatever the closed flag; the
    // edge count (the point count), or -1 writing nothing as above.
    int writeEdgesLines( const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H>& array,
                         const math::v4& colour ) const;
    int writeEdgesLines( const common::StrongHandle<lumo2d::NBufferedVertexArray_POSITION_4F>& array,
                         int w ) const;

    // The same writers for an array known only by its base type: -1, writing nothing, unless
    // its preset is POSITION_4F_COLOR_4H.
    int writeTrianglesColoured( lumo2d::NBufferedVertexArray& array, const math::v4& colour ) const;
    int writeEdgesLinesColoured( lumo2d::NBufferedVertexArray& array, const math::v4& colour ) const;

private:
    // Point indices to write: three per triangle, or two per edge.
    std::vector<int> triangleCorners() const;
    std::vector<int> edgeCorners() const;
    int writeColoured( lumo2d::NBufferedVertexArray& array, const std::vector<int>& corners, int result,
                       const math::v4& colour ) const;
    int writePositions( lumo2d::NBufferedVertexArray& array, const std::vector<int>& corners, int result,
                        int w ) const;

    common::StrongHandle<Polygon2d> m_polygon;
    std::vector<TriangleIndexed> m_triangles;
    float m_depth = 0.0f;
};

} // namespace nimbus_misc
