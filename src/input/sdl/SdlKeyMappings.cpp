#include "input/sdl/SdlKeyMappings.h"

#include <array>

namespace kel
{

namespace
{

struct ScancodeKey_s
{
    u16 scancode;
    u8 key;
};

// clang-format off
constexpr ScancodeKey_s kPairs[] = {
    // Letters A..Z
    { 4, 30 }, { 5, 48 }, { 6, 46 }, { 7, 32 }, { 8, 18 }, { 9, 33 }, { 10, 34 }, { 11, 35 },
    { 12, 23 }, { 13, 36 }, { 14, 37 }, { 15, 38 }, { 16, 50 }, { 17, 49 }, { 18, 24 }, { 19, 25 },
    { 20, 16 }, { 21, 19 }, { 22, 31 }, { 23, 20 }, { 24, 22 }, { 25, 47 }, { 26, 17 }, { 27, 45 },
    { 28, 21 }, { 29, 44 },
    // Digits 1..9, 0
    { 30, 2 }, { 31, 3 }, { 32, 4 }, { 33, 5 }, { 34, 6 }, { 35, 7 }, { 36, 8 }, { 37, 9 }, { 38, 10 },
    { 39, 11 },
    // Return, Escape, Backspace, Tab, Space
    { 40, 28 }, { 41, 1 }, { 42, 14 }, { 43, 15 }, { 44, 57 },
    // Minus, Equals, brackets, Backslash
    { 45, 12 }, { 46, 13 }, { 47, 26 }, { 48, 27 }, { 49, 43 },
    // Semicolon, Apostrophe, Grave, Comma, Period, Slash, Caps Lock
    { 51, 39 }, { 52, 40 }, { 53, 41 }, { 54, 51 }, { 55, 52 }, { 56, 53 }, { 57, 58 },
    // F1..F12
    { 58, 59 }, { 59, 60 }, { 60, 61 }, { 61, 62 }, { 62, 63 }, { 63, 64 }, { 64, 65 }, { 65, 66 },
    { 66, 67 }, { 67, 68 }, { 68, 87 }, { 69, 88 },
    // Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down
    { 71, 70 }, { 72, 197 }, { 73, 210 }, { 74, 199 }, { 75, 201 }, { 76, 211 }, { 77, 207 }, { 78, 209 },
    // Right, Left, Down, Up
    { 79, 205 }, { 80, 203 }, { 81, 208 }, { 82, 200 },
    // Num Lock, keypad Divide, Multiply, Minus, Plus, Enter
    { 83, 69 }, { 84, 181 }, { 85, 55 }, { 86, 74 }, { 87, 78 }, { 88, 156 },
    // Keypad 1..9, 0, Period
    { 89, 79 }, { 90, 80 }, { 91, 81 }, { 92, 75 }, { 93, 76 }, { 94, 77 }, { 95, 71 }, { 96, 72 },
    { 97, 73 }, { 98, 82 }, { 99, 83 },
    // Application, keypad Equals, F13..F15
    { 101, 221 }, { 103, 141 }, { 104, 100 }, { 105, 101 }, { 106, 102 },
    // Select, Stop, Mute, Volume Up, Volume Down, keypad Comma
    { 119, 237 }, { 120, 149 }, { 127, 160 }, { 128, 176 }, { 129, 174 }, { 133, 179 },
    // Left Ctrl, Shift, Alt, GUI; right Ctrl, Shift, Alt, GUI
    { 224, 29 }, { 225, 42 }, { 226, 56 }, { 227, 219 }, { 228, 157 }, { 229, 54 }, { 230, 184 },
    { 231, 220 },
    // Audio Next, Prev, Stop, Play, Mute
    { 258, 153 }, { 259, 144 }, { 260, 164 }, { 261, 162 }, { 262, 160 },
    // Media Select, WWW, Mail, Calculator, Computer, Sleep
    { 263, 237 }, { 264, 178 }, { 265, 236 }, { 266, 161 }, { 267, 235 }, { 282, 223 },
};
// clang-format on

constexpr std::array<u8, kSdlScancodeCount> MakeKeyMappings()
{
    std::array<u8, kSdlScancodeCount> table = {};
    for ( const ScancodeKey_s& pair : kPairs )
        table[pair.scancode] = pair.key;
    return table;
}

} // namespace

constinit const std::array<u8, kSdlScancodeCount> s_KeyMappings = MakeKeyMappings();
std::array<u16, kKeyCount> s_ReverseKeyMappings = {};

void BuildReverseKeyMappings()
{
    s_ReverseKeyMappings.fill( 0 );
    for ( int scancode = 0; scancode < kSdlScancodeCount; ++scancode )
        s_ReverseKeyMappings[s_KeyMappings[scancode]] = u16( scancode );
}

} // namespace kel
