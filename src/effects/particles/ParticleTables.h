#pragma once
// The tables of a particle system, one block the update receives whole: movement groups,
// animation entries, atlas frames, magnets and drawing transforms. Lookups by a value from
// the flag word or from script data wrap into the table.

#include "core/maths/Vector.h"

#include <cstdint>

namespace windmere::particles
{

struct GroupEntry
{
    math::v2 acc = { 0.0f, 0.0f }; // world units per update squared
    float scale = 1.0f;
    math::v4 friction = { 0.01f, 0.01f, 0.0f, 0.0f }; // x, y, angular, random amplitude
};

struct AnimEntry
{
    // Flags.
    static constexpr uint16_t NO_LIFE = 1;
    static constexpr uint16_t COLLISION = 2;

    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    math::v4 colour = { 0.0f, 0.0f, 0.0f, 0.0f };
    uint16_t wait = 0; // updates the entry lasts
    int16_t next = 1;  // entry that follows
    uint16_t flags = COLLISION;
    int16_t frame = 0; // atlas cell offset
    int16_t group = 0; // movement group while current
    float offsetZ = 0.0f;
    float glow = 0.0f;
};

struct FrameEntry
{
    float column = 0.0f;
    float row = 0.0f;
};

struct MagnetEntry
{
    // A magnet is on while its force is not below this.
    static constexpr float MIN_FORCE = 1e-6f;

    math::v2 pos = { 0.0f, 0.0f };
    float size = 0.0f;  // capture radius
    float force = 0.0f; // also the reach for taking over other magnets' particles
    float maxSpeed = 0.01f;
    int next = 15; // the magnet that takes over; 15 none

    bool on() const { return force >= MIN_FORCE; }
};

struct TransformEntry
{
    math::v2 offset = { 0.0f, 0.0f };
    float angle = 0.0f;
};

struct Tables
{
    static constexpr int GROUPS = 4;
    static constexpr int ANIMS = 256;
    static constexpr int FRAMES = 256;
    static constexpr int MAGNETS = 16;
    static constexpr int TRANSFORMS = 16;

    // Built-in entries only: KILL (green, next 0) and NO_ANIM (white, looping), count 2.
    void resetAnimations();

    const GroupEntry& group( int index ) const { return groups[index & ( GROUPS - 1 )]; }
    const AnimEntry& anim( int index ) const { return anims[index & ( ANIMS - 1 )]; }
    const FrameEntry& frame( int index ) const { return frames[index & ( FRAMES - 1 )]; }
    const MagnetEntry& magnet( int index ) const { return magnets[index & ( MAGNETS - 1 )]; }
    const TransformEntry& transform( int index ) const { return transforms[index & ( TRANSFORMS - 1 )]; }

    GroupEntry groups[GROUPS];
    int groupCount = GROUPS;
    AnimEntry anims[ANIMS];
    int animCount = 0;
    FrameEntry frames[FRAMES];
    int frameCount = FRAMES;
    MagnetEntry magnets[MAGNETS];
    int magnetCount = MAGNETS;
    TransformEntry transforms[TRANSFORMS];
    int transformCount = TRANSFORMS;
};

} // namespace windmere::particles
