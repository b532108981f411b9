/*
 * Draws a sprite's random traits once at spawn and derives its look from the ticks elapsed since.
 * update stores the atlas frame that cornerUv reads, while alpha and corner compute their results
 * on request.
 */
#include "effects/liquid/StreamSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fluidtest
{

namespace
{
constexpr math::v2 kCorners[4] = { { 1.0f, -1.0f }, { 1.0f, 1.0f }, { -1.0f, 1.0f }, { -1.0f, -1.0f } };
constexpr int kFrameColumns = 4;
} // namespace

StreamSprite StreamSprite::Spawn( math::v2 position, math::v2 direction )
{
    StreamSprite sprite;
    sprite.position = position;
    sprite.direction = direction;
    sprite.scale = float( std::rand() % 30 ) * ( 1.0f / 30.0f ) + 1.0f;
    const int timing = std::rand() % 3;
    // The three timings give 4, 5 or 6 ticks per frame and 32, 40 or 48 ticks in total, so a life
    // is 8 frames in each case.
    sprite.ticksPerFrame = 4 + timing;
    sprite.totalTicks = 32 + 8 * timing;
    sprite.ticksLeft = sprite.totalTicks;
    sprite.angle = ( std::rand() & 1 ) == 0 ? 3.1415f : 0.0f;
    return sprite;
}

void StreamSprite::update()
{
    const int ticks = elapsed();
    frameU = float( ( ticks / ticksPerFrame ) % kFrameColumns ) * FRAME_WIDTH;
    // Half a life is four frames, so the row changes just as the column wraps to 0. At 4 ticks per
    // frame, tick 20 is frame 5: column 1, second row.
    frameV = ticks >= totalTicks / 2 ? FRAME_HEIGHT : 0.0f;
    if ( ticksLeft > 0 )
        --ticksLeft;
}

float StreamSprite::alpha() const
{
    return std::min( float( elapsed() ) * 0.5f, 1.0f );
}

math::v2 StreamSprite::corner( int i ) const
{
    const float c = std::cos( angle );
    const float s = std::sin( angle );
    const math::v2 offset = kCorners[i];
    const float size = scale * SIZE;
    // Turned and scaled about the origin before the move to position. At scale 1 the square is 44
    // units wide.
    return math::v2{ c * offset.x - s * offset.y, s * offset.x + c * offset.y } * size + position;
}

math::v2 StreamSprite::cornerUv( int i ) const
{
    const math::v2 uv[4] = { { frameU + FRAME_WIDTH, frameV + FRAME_HEIGHT },
                             { frameU + FRAME_WIDTH, frameV },
                             { frameU, frameV },
                             { frameU, frameV + FRAME_HEIGHT } };
    return uv[i];
}

} // namespace fluidtest
