#pragma once
// A small animated sprite of the stream drawer: a turned square that plays the frames of a 4 x 2
// atlas while it lives, fading in over its first ticks.

#include "core/maths/Vector.h"

namespace fluidtest
{

struct StreamSprite
{
    static constexpr float FRAME_WIDTH = 0.25f;
    static constexpr float FRAME_HEIGHT = 0.5f;
    static constexpr float SIZE = 22.0f; // world units at scale 1

    // A sprite at position, its scale, timing and angle from three draws of the C library's rand.
    static StreamSprite Spawn( math::v2 position, math::v2 direction );

    // Picks the frame of the ticks elapsed, then spends one tick while any are left.
    void update();
    int elapsed() const { return totalTicks - ticksLeft; }
    // Opacity of the quad: min( elapsed x 0.5, 1 ).
    float alpha() const;
    // Corner i (0 .. 3) of the quad, turned and scaled about position, and its texture coordinate.
    math::v2 corner( int i ) const;
    math::v2 cornerUv( int i ) const;

    math::v2 position{};
    math::v2 direction{}; // kept, not used when drawing
    int ticksLeft = 0;
    float scale = 1.0f;
    float frameU = 0.0f;
    float frameV = 0.0f;
    int totalTicks = 0;
    int ticksPerFrame = 1;
    float angle = 0.0f;
};

} // namespace fluidtest
