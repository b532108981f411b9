#pragma once
// A drawable prebuilt mesh: it places its info's pair of the current frame with its position,
// depth, angle, scale and pivot, and hands its colour and an 8-colour palette to the vertex
// program. Main thread only.

#include "core/maths/Matrix.h"
#include "display/BufferedVertexInfo.h"
#include "display/DrawableObject.h"

namespace lumo2d
{

class BufferedVertex : public DrawableObject
{
public:
    static constexpr int kPaletteColours = 8;

    // Static when info is mergeable; registers with manager unless it is null.
    BufferedVertex( common::StrongHandle<BufferedVertexInfo> info, common::StrongHandle<SpriteMng> manager );
    ~BufferedVertex() override;

    int getStrongWrapperType() const override;
    // Writes the colour into vertex vector 0, the transforms and the palette into the vertex
    // matrices as the bound program declares them, and draws the pair of the frame truncated
    // toward zero. bound must be this mesh's info or a later info of its chain.
    void draw( BindableObject* bound ) override;
    BindableObject* getInfo() const override { return m_info.get(); }
    // Drops the info, then leaves the manager's list.
    void release() override;
    // The static flag is not recomputed.
    void setInfo( BufferedVertexInfo* info );
    // rotate(scale(p - pivot)) + pos at depth z: where the mesh puts its vertices.
    math::matrix localMatrix() const;

    // Colour index (0..7) as r, g, b, a; an index outside 0..7 changes and reads nothing.
    void setPaletteColour( int index, const float colour[4] );
    void getPaletteColour( int index, float colour[4] ) const;

    float m_frame = 0.0f;
    common::StrongHandle<BufferedVertexInfo> m_info;
    // Colours 0..3 in block 0, 4..7 in block 1; in each block component c of colour i is float
    // 4 * c + i % 4 (reds first, then greens, blues, alphas). Opaque white until set.
    float m_palette[2][16];
};

} // namespace lumo2d
