#pragma once
// A metaball mesher: circles are stamped into a grid of values as cones, the values can fade,
// and the region where a value exceeds 1 is turned into filled triangles by marching squares,
// optionally with a wireframe of their edges. Full cells next to each other in a row become
// one long quad. Main thread only.
//
// A grid of no cell on an axis, a cell size that is not positive and finite, or more cells than
// the vertex arrays can hold is refused: the grid is empty (0 x 0 cells, no values, vertex
// arrays of capacity 0) and every operation on it does nothing.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "core/support/ValArray.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/zon/Caps.h"
#include "render/zon/VramManager.h"

#include <cstdint>

namespace fluidtest
{

// When set, generate and render also build and draw the wireframe.
extern bool g_MarchingSquareWireframe;

// The triangles of one corner mask (bit 0 lower-left, 1 lower-right, 2 upper-left,
// 3 upper-right inside). Points 0-3 are the corners (lower-left, lower-right, upper-left,
// upper-right), 4-7 the crossings on the lower, left, right and upper edges.
struct MarchingSquarePattern
{
    int triangleCount;
    int8_t points[3][3];
};
extern const MarchingSquarePattern g_marching_square_pattern[16];

class MarchingSquare : public common::StrongHandledObject<MarchingSquare, true, false>
{
public:
    using VertexArray = lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4F;

    // Values start at 0. usage is the vertex arrays' (zon::USAGE_READ_BACK keeps them on the
    // CPU, without device objects).
    MarchingSquare( int cellsX, int cellsY, float cellSize, common::StrongHandle<zon::VramManager> vram,
                    zon::Caps usage = zon::USAGE_STATIC );
    ~MarchingSquare() override;

    // Every value becomes 0.
    void clear();
    // Raises the values round centre (world space) to a cone of height radius / cellSize + 1
    // at the centre, falling by 1 a cell; values already higher stay.
    void putCircle( math::v2 centre, float radius );
    // Every value times factor.
    void attenuate( float factor );
    // Rebuilds the triangles, and the lines when the wireframe flag is set.
    void generate();
    // Draws the triangles, and the lines when the wireframe flag is set.
    void render();

    bool isEmpty() const { return m_values.count() == 0; }
    int cellsX() const { return m_cellsX; }
    int cellsY() const { return m_cellsY; }
    float cellSize() const { return m_cellSize; }
    math::v2 origin() const { return m_origin; }
    // Value of grid point (i, j); 0 outside the grid.
    float value( int i, int j ) const;
    const common::StrongHandle<VertexArray>& triangles() const { return m_triangles; }
    const common::StrongHandle<VertexArray>& lines() const { return m_lines; }

private:
    using Vertex = VertexArray::RecordType;

    float& at( int i, int j )
    {
        return m_values[std::size_t( i ) + std::size_t( j ) * std::size_t( m_cellsX + 1 )];
    }
    void emit( int mask, const math::v2 ( &points )[8], bool wireframe );
    void extendQuad( float rightX, bool wireframe );

    int32_t m_cellsX = 0;
    int32_t m_cellsY = 0;
    float m_cellSize = 0.0f;
    float m_invCellSize = 0.0f;
    math::v2 m_origin{ 0.0f, 0.0f };
    common::ValArray<float, alignof( float )> m_values; // (cellsX + 1) x (cellsY + 1), row by row
    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<VertexArray> m_triangles; // 9 vertices a cell
    common::StrongHandle<VertexArray> m_lines;     // 18 vertices a cell
};

} // namespace fluidtest
