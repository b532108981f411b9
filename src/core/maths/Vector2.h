#pragma once
// The two-float point of the engine's 2D shapes and input positions.

namespace sce::Vectormath::Scalar::Aos
{

struct Vector2
{
    float x;
    float y;
};
static_assert( sizeof( Vector2 ) == 8 );

} // namespace sce::Vectormath::Scalar::Aos
