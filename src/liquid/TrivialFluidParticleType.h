#pragma once
// The 23 materials of the liquid: the row of the material table and the bit of a particle's
// contact mask. Scripts name them; the simulation gives a few built-in behaviour.

namespace fluidtest
{

enum TrivialFluidParticleType : int
{
    TFP_TYPE_0 = 0,
    TFP_WATER = 1,
    TFP_MAGMA = 2,
    TFP_LAVA = 3,
    TFP_ICE = 4,
    TFP_TYPE_5 = 5, // turns into water when warmed, into rock on touching magma
    TFP_TYPE_6 = 6,
    TFP_SOFT_WALL = 7,
    TFP_ABSORBER = 8,
    TFP_TYPE_9 = 9,
    TFP_EMITTER = 10,
    TFP_BODY_11 = 11, // regulators, scan-line probes and icicles
    TFP_BODY_12 = 12,
    TFP_BODY_13 = 13,
    TFP_BODY_14 = 14,
    TFP_BODY_15 = 15,
    TFP_BODY_16 = 16,
    TFP_ROCK_A = 17,
    TFP_ROCK_B = 18,
    TFP_TYPE_19 = 19,
    TFP_MAGNETIC = 20,
    TFP_ICE_CARRIER = 21,  // converts touching ice into carriers
    TFP_ROCK_CARRIER = 22, // converts touching lava and soft wall into carriers
    TFP_TYPE_COUNT = 23,
};

} // namespace fluidtest
