#pragma once
// One corner of a sprite quad as the shared quad stream holds it: four float4 attributes in
// stream 0. What the fields mean is up to the vertex program of the bindable drawing it.

#include "graphics/VertexDeclaration.h"

namespace lumo2d
{

struct Vertex_SpriteQuad
{
    float position[4]; // x, y, depth, angle
    float colour[4];   // r, g, b, a
    float tc0[4];      // corner offset x, y; pivot x, y
    float tc1[4];      // u, v of this frame's tile corner; u, v of the next frame's

    static constexpr int kAttributeCount = 4;
    static const kel::VertexDeclaration_c::BasicAttribute_s Attributes[kAttributeCount];
};

static_assert( sizeof( Vertex_SpriteQuad ) == 64 );

} // namespace lumo2d
