#pragma once
// The packed counters in a particle's `state` word. Which fields a particle uses depends on its
// material:
//   bits 0-5   calm counter (water), magma countdown
//   bits 0-7   step counter (material 5, rocks 17/18)
//   bits 8-15  freeze suspension (water); bits 8-11 decoration variant (rocks)
//   bits 12-17 glow or melt counter (lava, ice), decoration size (rocks)
//   bits 18-22 contact counter (carriers 21/22); bits 18-23 burn stage (rocks)
//   bit 23 gel, bit 24 gel chosen (ice carrier); bit 27 boiling or melt hold (lava, ice);
//   bit 28 glow saturated or counting down; bits 29-31 decoration state
// A field is read and written through StateField, which keeps the other bits.

#include <cstdint>

namespace fluidtest
{

struct StateField
{
    int shift;
    int width;

    constexpr uint32_t mask() const { return ( ( 1u << width ) - 1u ) << shift; }
    constexpr uint32_t get( uint32_t state ) const { return ( state & mask() ) >> shift; }
    constexpr uint32_t set( uint32_t state, uint32_t value ) const
    {
        return ( state & ~mask() ) | ( ( value << shift ) & mask() );
    }
};

inline constexpr StateField STATE_CALM{ 0, 6 };
inline constexpr StateField STATE_STEPS{ 0, 8 };
inline constexpr StateField STATE_FREEZE_HOLD{ 8, 8 };
inline constexpr StateField STATE_DECO_VARIANT{ 8, 4 };
inline constexpr StateField STATE_HEAT{ 12, 6 };
inline constexpr StateField STATE_CARRIER_COUNTER{ 18, 5 };
inline constexpr StateField STATE_BURN_STAGE{ 18, 6 };

inline constexpr uint32_t STATE_GEL = 1u << 23;
inline constexpr uint32_t STATE_GEL_CHOSEN = 1u << 24;
inline constexpr uint32_t STATE_BOILING = 1u << 27;
inline constexpr uint32_t STATE_GLOW = 1u << 28;
inline constexpr uint32_t STATE_DECO_SIZED = 1u << 29;
inline constexpr uint32_t STATE_DECO_MIRRORED = 1u << 30;
inline constexpr uint32_t STATE_DECO_CHOSEN = 1u << 31;

// Bit 31 of contactTypes: touched a wall in the last update.
inline constexpr uint32_t CONTACT_WALL = 1u << 31;

} // namespace fluidtest
