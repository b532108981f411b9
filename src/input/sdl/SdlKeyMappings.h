#pragma once
// SDL scancodes (USB HID usages, keys by position) to the engine's key codes, and back.

#include "core/common/Types.h"
#include "input/Key.h"

#include <array>

namespace kel
{

constexpr int kSdlScancodeCount = 285; // scancodes 0..284 have an entry

// Engine key code per SDL scancode; 0 where the scancode has no key.
extern const std::array<u8, kSdlScancodeCount> s_KeyMappings;
// SDL scancode per engine key code, filled by BuildReverseKeyMappings.
extern std::array<u16, kKeyCount> s_ReverseKeyMappings;

// Fills the reverse table in increasing scancode order, so a key reached from several
// scancodes keeps the highest one, and key 0 ends at scancode 284.
void BuildReverseKeyMappings();

} // namespace kel
