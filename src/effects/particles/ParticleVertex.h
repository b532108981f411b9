#pragma once
// The 48-byte vertex of a drawn particle, uploaded as written; a particle writes four that
// differ only in the corner word.

#include "core/maths/Vector.h"
#include "render/zon/HalfFloat.h"

namespace windmere::particles
{

struct ParticleVertex
{
    math::v4 pos;       // slot 0: drawn centre x, y; rotation; alpha factor
    zon::halfv4 colour; // slot 3
    zon::halfv4 corner; // slot 8: (0,0,0,0), (1,0,0,0), (1,1,1,1), (0,1,0,0)
    zon::halfv4 cell;   // slot 9: atlas column, row, quad width, height
    zon::halfv4 glow;   // slot 10: (0, glow, 0, 0)
};
static_assert( sizeof( ParticleVertex ) == 48 );

// The staging area every system writes its vertices into during its update.
constexpr int STAGING_VERTICES = 16384;
extern ParticleVertex g_pbuf[STAGING_VERTICES];

} // namespace windmere::particles
