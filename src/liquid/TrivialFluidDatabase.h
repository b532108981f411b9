#pragma once
// The material table and the tuning parameters of the liquid: global words that scripts fill
// before a level starts (all zero until then) and the simulation reads. Written on the main
// thread only, between steps.

#include "liquid/TrivialFluidParticleType.h"

#include <cstdint>

namespace fluidtest
{

// One 32-bit word of the tables: a float or an integer, as the key says.
union MaterialWord
{
    float f;
    int32_t i;
};
static_assert( sizeof( MaterialWord ) == 4 );

// The 113 words of one material; matrix cell [a][b] is word (row base + b) of record a, where a
// is the material affected and b the one it touches.
struct MaterialRecord
{
    static constexpr int WORD_COUNT = 113;

    // Word indices.
    static constexpr int RADIUS = 0;
    static constexpr int FIXED_RADIUS_BIAS = 1;
    static constexpr int INV_RADIUS = 2; // 1 / RADIUS, kept in step by the setters
    static constexpr int RENDER_SIZE = 3;
    static constexpr int MASS = 4;
    static constexpr int DAMPING = 5;
    static constexpr int GRAVITY = 6;
    static constexpr int GROUND_BOUNCE = 7;
    static constexpr int RADIUS_BIAS_FACTOR = 8;
    static constexpr int PRESSURE_THRES = 9;
    static constexpr int LIFE_DECR = 10;
    static constexpr int MAX_VELOCITY = 11;
    static constexpr int VELOCITY_RANDOMNESS = 12;
    static constexpr int INITIAL_TEMPERATURE = 13;
    static constexpr int COLOR = 14;          // r, g, b, a
    static constexpr int RENDER_FLUID = 18;   // i32
    static constexpr int AUTO_REMOVE = 19;    // i32
    static constexpr int TYPEWISE_LIMIT = 20; // i32, negative: no limit
    static constexpr int MASS_FACTOR = 21;
    static constexpr int HEAT_FACTOR = 44;
    static constexpr int DAMAGE_FACTOR = 67;
    static constexpr int REPORT_FLAGS = 90; // i32

    float radius() const { return word[RADIUS].f; }
    float fixedRadiusBias() const { return word[FIXED_RADIUS_BIAS].f; }
    float invRadius() const { return word[INV_RADIUS].f; }
    float damping() const { return word[DAMPING].f; }
    float gravity() const { return word[GRAVITY].f; }
    float groundBounce() const { return word[GROUND_BOUNCE].f; }
    float radiusBiasFactor() const { return word[RADIUS_BIAS_FACTOR].f; }
    float pressureThres() const { return word[PRESSURE_THRES].f; }
    float lifeDecr() const { return word[LIFE_DECR].f; }
    float maxVelocity() const { return word[MAX_VELOCITY].f; }
    float velocityRandomness() const { return word[VELOCITY_RANDOMNESS].f; }
    float initialTemperature() const { return word[INITIAL_TEMPERATURE].f; }
    int32_t renderFluid() const { return word[RENDER_FLUID].i; }
    int32_t autoRemove() const { return word[AUTO_REMOVE].i; }
    int32_t typewiseLimit() const { return word[TYPEWISE_LIMIT].i; }
    float massFactor( int other ) const { return word[MASS_FACTOR + other].f; }
    float heatFactor( int other ) const { return word[HEAT_FACTOR + other].f; }
    float damageFactor( int other ) const { return word[DAMAGE_FACTOR + other].f; }
    int32_t reportFlags( int other ) const { return word[REPORT_FLAGS + other].i; }

    MaterialWord word[WORD_COUNT];
};
static_assert( sizeof( MaterialRecord ) == 113 * 4 );
static_assert( MaterialRecord::REPORT_FLAGS + TFP_TYPE_COUNT == MaterialRecord::WORD_COUNT );

extern MaterialRecord g_tfp_database[TFP_TYPE_COUNT];

// Indices of the tuning parameters, in the order of their keys.
enum TfpMiscParam : int
{
    TFP_WATER_VAPORIZE_TEMP = 0,
    TFP_MAGMA_SOLIDIFICATE_TEMP,
    TFP_LAVA_MELT_TEMP,
    TFP_LAVA_HEAT_COLOR_TEMP,
    TFP_WATER_FREEZE_TEMP,
    TFP_ICE_MELT_TEMP,
    TFP_ROCK_BOILING_TEMP_LO,
    TFP_ROCK_BOILING_TEMP_HI,
    TFP_ROCK_BOILING_EMIT_PROB,
    TFP_FORCE_SOLIDIFICATE_INTRUSION,
    TFP_ICE_FREEZE_VEL_LO,
    TFP_ICE_FREEZE_VEL_HI,
    TFP_ICE_FREEZE_PROB_MIN,
    TFP_ICE_FREEZE_PROB_MAX,
    TFP_WATER_SURFACE_RAD_BIAS_THRES,
    TFP_WATER_SURFACE_AVG_VEL_THRES,
    TFP_WATER_SURFACE_FREEZE_PROB,
    TFP_MAGMA_DELTA_TEMP,
    TFP_LAVA_DELTA_TEMP,
    TFP_ICICLE_DROP_INTERVAL,
    TFP_ICE_GEL_WATER_RATIO,
    TFP_SOFT_WALL_DECO_TYPE, // first of the integer parameters
    TFP_LAVA_DECO_TYPE,
    TFP_ICE_DECO_TYPE,
    TFP_SCAN_LINE_ENABLED,
    TFP_ICE_CARRIEE_LIFE,
    TFP_TOTAL_PARTICLE_LIMIT,
    TFP_MISC_PARAM_COUNT
};
static_assert( TFP_MISC_PARAM_COUNT == 27 );

// Floats up to TFP_ICE_GEL_WATER_RATIO, integers from TFP_SOFT_WALL_DECO_TYPE on.
extern MaterialWord g_tfp_misc_param[TFP_MISC_PARAM_COUNT];

} // namespace fluidtest
