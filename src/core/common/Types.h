#pragma once
// Basic engine types shared by every part of the core.

#include <cstddef>
#include <cstdint>

namespace kel
{

typedef int8_t s8;
typedef uint8_t u8;
typedef int16_t s16;
typedef uint16_t u16;
typedef int32_t s32;
typedef uint32_t u32;
typedef int64_t s64;
typedef uint64_t u64;

// Timeout in milliseconds: 0 polls, -1 waits for ever.
typedef int32_t TimeoutMS_t;
// Sleep time in microseconds: 0 yields.
typedef uint32_t TimeoutUS_t;

constexpr TimeoutMS_t kWaitForever = -1;

} // namespace kel
