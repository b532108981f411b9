#pragma once
// The decoration fields of a rock particle's state word: the atlas entry, its turn, whether the
// decoration is placed and how far its choice has gone. A new particle has them all 0.

#include "liquid/TrivialFluidParticleState.h"

#include <cstdint>

namespace fluidtest
{

inline constexpr StateField ROCK_DECO_INDEX{ 0, 4 };    // entry within the row group
inline constexpr StateField ROCK_DECO_ROTATION{ 4, 8 }; // angle = rotation x pi / 256
inline constexpr StateField ROCK_DECO_GROUP{ 25, 2 };   // row group of the atlas
inline constexpr StateField ROCK_DECO_STATE{ 30, 2 };   // RockDecoState
inline constexpr uint32_t ROCK_DECO_PLACED = 1u << 29;

enum RockDecoState : uint32_t
{
    ROCK_DECO_NEW = 0,
    ROCK_DECO_CHOSEN = 1,
    ROCK_DECO_READY = 2, // placed, or refused, at the next step
    ROCK_DECO_SETTLED = 3,
};

// The atlas entry of the word: index + 16 x group.
constexpr int RockDecoEntry( uint32_t word )
{
    return int( ROCK_DECO_INDEX.get( word ) + 16u * ROCK_DECO_GROUP.get( word ) );
}

// The decoration's angle in radians.
constexpr float RockDecoAngle( uint32_t word )
{
    return float( ROCK_DECO_ROTATION.get( word ) ) * ( 3.14159265358979f / 256.0f );
}

} // namespace fluidtest
