#pragma once
// What the liquid tells the scripts (events) and the per-step inputs scripts give it: magnets
// that pull magnetic particles and the global effect that frees ice. Events of a step are
// gathered, thinned and acted upon on the main thread, then published for the scripts until the
// next step; magnets and the global effect last one step.

#include "core/maths/Rand1.h"
#include "core/maths/Vector.h"
#include "core/support/SpuSharedArray.h"
#include "liquid/TrivialFluidParticle.h"

#include <cstdint>

namespace fluidtest
{

// Event types posted by the liquid.
enum TfpEventType : int32_t
{
    TFP_EVENT_VAPORIZED = 1,        // water boiled off or free ice melted away (removed)
    TFP_EVENT_SOLIDIFIED = 2,       // magma became lava
    TFP_EVENT_MELTED = 3,           // lava became magma
    TFP_EVENT_ROCK_BURN = 4,        // a rock ignited, or burnt out (removed)
    TFP_EVENT_SPLASH = 5,           // water under pressure moving fast; carries its velocity
    TFP_EVENT_FROZEN = 6,           // water froze into ice (at its previous position)
    TFP_EVENT_BOIL = 8,             // boiling lava emission; carries a velocity
    TFP_EVENT_RELEASE_ICE = 9,      // owned water or ice carrier to release; carries the index
    TFP_EVENT_RELEASE_LAVA = 10,    // owned lava carrier to release; carries the index
    TFP_EVENT_ICICLE_DROP = 11,     // an icicle drop touched something
    TFP_EVENT_WATER_MAGNETIC = 13,  // water touched magnetic material (removed)
    TFP_EVENT_MAGMA_MAGNETIC = 14,  // magma consumed by magnetic material (removed)
    TFP_EVENT_BODY_KILLED_ROCK = 15 // a body killed lava or soft wall
};

struct TFP_EventInfo
{
    int32_t type;
    math::v2 pos;
    math::v2 vel;           // per step, where the type has one; else zero
    uint16_t particleIndex; // types 9 and 10, else zero
};

using TFP_EventList = common::SpuSharedArray<TFP_EventInfo>;

// The probability draw r of the liquid: uniform in [0, 1] from one raw value.
inline float Uniform01( float raw )
{
    return ( raw + 1.0f ) * 0.5f;
}

struct TFP_MagnetInfo
{
    math::v2 pos;
    float radius;
    float innerRadius; // radius x innerFraction, set at activation
    float innerFraction;
    float falloff; // 1 / (radius - innerRadius), set at activation
    float strength;
};

// The magnets of the liquid: up to 6 added between two steps become the active ones of the next.
class TFP_Magnets
{
public:
    static constexpr int CAPACITY = 6;

    // Queues a magnet for the next step with strength x the gravity of material 20. A seventh
    // magnet between two steps is ignored.
    void add( math::v2 pos, float radius, float innerFraction, float strength );
    // The queued magnets become the active ones (innerRadius and falloff computed); the queue
    // empties.
    void activate();
    // Both lists empty.
    void clear();

    // Pull of the active magnets on a particle at p: for every magnet with distance e < radius,
    // the unit vector towards it x strength x w, w = 1 inside the inner radius and
    // 1 - (e - inner) x falloff beyond it. A particle at a magnet's centre gets no pull from it.
    math::v2 pull( math::v2 p ) const;

    int incomingCount() const { return m_incomingCount; }
    int activeCount() const { return m_activeCount; }
    const TFP_MagnetInfo& active( int i ) const { return m_active[i]; }

private:
    TFP_MagnetInfo m_incoming[CAPACITY];
    TFP_MagnetInfo m_active[CAPACITY];
    int m_incomingCount = 0;
    int m_activeCount = 0;
};

struct TFP_GlobalEffect
{
    static constexpr int32_t SHAPE_CIRCLE = 1;
    static constexpr int32_t SHAPE_BOX = 2;

    // Circle: distance to the centre at most the radius; box: within the edges; else false.
    bool isInside( math::v2 p ) const;

    int32_t active = 0; // 1: on for the next step
    int32_t shape = 0;
    float area[4] = {}; // circle: centre x, y, radius; box: min x, min y, max x, max y
};

// Thins and acts on the events of one step, in place (main thread). Visiting the records in
// order: type 4 is kept with a chance that starts at 1 and halves with each kept one, type 5 the
// same starting at 1/4 (a dropped record is replaced by the last one, which is visited next);
// types 9 and 10 release their particle (mapped through `forward`) from its owner and turn it
// into a free carrier (ice: material 21; type 10: material 22) with counter 8. Draws come from
// random.
void ProcessEvents( TFP_EventList& events, TrivialFluidParticle* particles, math::Rand1Sequence& random );

// The owner of particle lets it go (eraseParticle with its owner slot); nothing without an owner.
void ReleaseFromOwner( TrivialFluidParticle& particle );

// Makes particle a free carrier of material `carrier` (21 or 22): FLAG_FIXED and FLAG_NEW
// cleared, contact counter 8.
void MakeFreeCarrier( TrivialFluidParticle& particle, int32_t carrier );

} // namespace fluidtest
