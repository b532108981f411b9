#pragma once
// One particle of the liquid: a fixed-size record shared by the step, the update job, the pair
// test, the save stream and the drawers. The field order and widths are fixed; on a 64-bit build
// the two pointers make it 28 words (112 bytes) with no padding.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "liquid/TrivialFluidParticleType.h"

#include <cstddef>
#include <cstdint>

namespace nimbus_misc
{
class BinaryStreamer;
}

namespace fluidtest
{

class TrivialObject;

struct TrivialFluidParticle
{
    // Bits of `flags`.
    static constexpr uint32_t FLAG_FIXED = 1;   // not integrated; moved only by its owner or commands
    static constexpr uint32_t FLAG_REMOVE = 2;  // removed at the next compaction
    static constexpr uint32_t FLAG_DRAWN = 4;   // drawn as liquid
    static constexpr uint32_t FLAG_NO_SAVE = 8; // not saved; spared by kill commands naming no group
    static constexpr uint32_t FLAG_NEW = 16;    // fresh, or just captured as a carrier

    // A particle of material type at position: at rest, 20 degrees, full life, no owner, with
    // FLAG_NEW, and FLAG_DRAWN when the material's "_render_fluid" is set. Draws two random
    // numbers for `noise`.
    TrivialFluidParticle( TrivialFluidParticleType type, math::v2 position );

    // Record of the liquid's save stream, 21 bytes: i32 code (the material; SAVE_CODE_WARM_TYPE_5
    // for material 5 above SAVE_WARM_TEMPERATURE), f32 x, f32 y, u8 fixed, f32 radiusBias, f32
    // temperature.
    static constexpr int32_t SAVE_CODE_WARM_TYPE_5 = 100;
    static constexpr float SAVE_WARM_TEMPERATURE = 50.0f;
    static constexpr int SAVE_RECORD_BYTES = 21;

    void save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const;
    // Reads one record and rebuilds the particle from its material's defaults: fixed when the
    // record says so, the recorded radius bias (clamped to one grid cell either way, so a particle
    // never covers more than a few cells), 100 degrees for SAVE_CODE_WARM_TYPE_5 and the
    // material's initial temperature otherwise, and FLAG_REMOVE for materials 10 to 16. False,
    // with the particle unchanged, when the stream ended inside the record, the code names no
    // material, or the position or radius bias is not finite; the whole record is read either way.
    bool load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream );

    // Kept for the manager, which calls it once at construction; the layout is checked at compile
    // time below.
    static void TestAlignment() {}

    math::v2 pos;
    math::v2 prevPos; // velocity is pos - prevPos per step
    math::v2 accel;   // gathered for the next integration, cleared by each update
    math::v2 noise;   // per-particle constants in [0, 1]
    int32_t type;     // TrivialFluidParticleType
    uint32_t flags;
    int32_t group;        // script group id
    float pressure;       // largest weighted overlap of the last pair pass
    float radiusBias;     // extra contact radius
    float avgSpeed;       // smoothed distance per step
    float life;           // contact life in [0, 1]; the particle goes at 0
    int32_t forward;      // forwarding index after compaction, -1 if removed
    TrivialObject* owner; // the body holding the particle, not owned; null for free liquid
    int32_t* ownerSlot;   // the owner's integer holding this particle's index
    float temperature;
    float nextTemperature; // result of the pair pass's heat exchange
    float lifetime;        // remaining lifetime in [0, 1]
    float lifetimeRate;    // extra change of lifetime for the next update
    float attackPower;     // written by rigid bodies
    float speedCap;        // factor on the material's "_max_velocity"
    uint32_t contactTypes; // bit t: touched material t; bit 31: touched a wall
    uint32_t state;        // packed per-material counters and decoration choice
};

static_assert( sizeof( void* ) == 8, "the particle layout assumes 64-bit pointers" );
static_assert( sizeof( TrivialFluidParticle ) == 112 );
static_assert( offsetof( TrivialFluidParticle, pos ) == 0 );
static_assert( offsetof( TrivialFluidParticle, prevPos ) == 8 );
static_assert( offsetof( TrivialFluidParticle, accel ) == 16 );
static_assert( offsetof( TrivialFluidParticle, noise ) == 24 );
static_assert( offsetof( TrivialFluidParticle, type ) == 32 );
static_assert( offsetof( TrivialFluidParticle, flags ) == 36 );
static_assert( offsetof( TrivialFluidParticle, group ) == 40 );
static_assert( offsetof( TrivialFluidParticle, pressure ) == 44 );
static_assert( offsetof( TrivialFluidParticle, radiusBias ) == 48 );
static_assert( offsetof( TrivialFluidParticle, avgSpeed ) == 52 );
static_assert( offsetof( TrivialFluidParticle, life ) == 56 );
static_assert( offsetof( TrivialFluidParticle, forward ) == 60 );
static_assert( offsetof( TrivialFluidParticle, owner ) == 64 );
static_assert( offsetof( TrivialFluidParticle, ownerSlot ) == 72 );
static_assert( offsetof( TrivialFluidParticle, temperature ) == 80 );
static_assert( offsetof( TrivialFluidParticle, nextTemperature ) == 84 );
static_assert( offsetof( TrivialFluidParticle, lifetime ) == 88 );
static_assert( offsetof( TrivialFluidParticle, lifetimeRate ) == 92 );
static_assert( offsetof( TrivialFluidParticle, attackPower ) == 96 );
static_assert( offsetof( TrivialFluidParticle, speedCap ) == 100 );
static_assert( offsetof( TrivialFluidParticle, contactTypes ) == 104 );
static_assert( offsetof( TrivialFluidParticle, state ) == 108 );

} // namespace fluidtest
