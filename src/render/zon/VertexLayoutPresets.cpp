/*
 * Holds the fixed vertex layouts as constant data and finds one by its preset number. A row's
 * position in the table is its preset number, and a number outside the table gets an empty layout
 * instead of an error.
 */
#include "render/zon/VertexLayoutPresets.h"

namespace zon::vertex_presets
{

namespace
{
using S = VertexArraySpec;

// Each component takes 4 bytes here and 2 in H, which is what the offsets and sizes in the table
// are counted from.
constexpr PresetAttrib F( int slot, int count, int offset )
{
    return { slot, count, S::FLOAT32, offset };
}
constexpr PresetAttrib H( int slot, int count, int offset )
{
    return { slot, count, S::HALF16, offset };
}

// Rows must stay in the order of AttribPreset, since Find indexes by it. Within a row the
// attributes go in rising slot order with no gaps, or declare would refuse the layout. For
// POSITION_4F_COLOR_4H_TEXCOORD0_4F the position takes 16 bytes, the half colour 8, so the texture
// coordinate starts at 24 and the vertex is 24 + 16 = 40 bytes.
const Preset kPresets[S::PRESET_COUNT] = {
    { 8, 1, { F( S::POSITION, 2, 0 ) } },
    { 12, 1, { F( S::POSITION, 3, 0 ) } },
    { 16, 1, { F( S::POSITION, 4, 0 ) } },
    { 8, 1, { H( S::POSITION, 4, 0 ) } },
    { 8, 1, { F( S::TEXCOORD0, 2, 0 ) } },
    { 4, 1, { H( S::TEXCOORD0, 2, 0 ) } },
    { 12, 1, { F( S::TEXCOORD0, 3, 0 ) } },
    { 16, 1, { F( S::TEXCOORD0, 4, 0 ) } },
    { 8, 1, { H( S::TEXCOORD0, 4, 0 ) } },
    { 8, 1, { F( S::TEXCOORD1, 2, 0 ) } },
    { 12, 1, { F( S::TEXCOORD1, 3, 0 ) } },
    { 16, 1, { F( S::TEXCOORD1, 4, 0 ) } },
    { 8, 1, { F( S::COLOR, 2, 0 ) } },
    { 12, 1, { F( S::COLOR, 3, 0 ) } },
    { 16, 1, { F( S::COLOR, 4, 0 ) } },
    { 8, 1, { H( S::COLOR, 4, 0 ) } },
    { 12, 1, { F( S::NORMAL, 3, 0 ) } },
    { 32, 2, { F( S::POSITION, 4, 0 ), F( S::COLOR, 4, 16 ) } },
    { 24, 2, { F( S::POSITION, 4, 0 ), H( S::COLOR, 4, 16 ) } },
    { 24, 2, { F( S::POSITION, 3, 0 ), F( S::NORMAL, 3, 12 ) } },
    { 32, 2, { F( S::POSITION, 4, 0 ), F( S::NORMAL, 4, 16 ) } },
    { 16, 2, { F( S::POSITION, 2, 0 ), F( S::TEXCOORD0, 2, 8 ) } },
    { 20, 2, { F( S::POSITION, 2, 0 ), F( S::TEXCOORD0, 3, 8 ) } },
    { 24, 2, { F( S::POSITION, 2, 0 ), F( S::TEXCOORD0, 4, 8 ) } },
    { 20, 2, { F( S::POSITION, 3, 0 ), F( S::TEXCOORD0, 2, 12 ) } },
    { 32, 2, { F( S::POSITION, 4, 0 ), F( S::TEXCOORD0, 4, 16 ) } },
    { 32, 2, { F( S::POSITION, 4, 0 ), F( S::TEXCOORD2, 4, 16 ) } },
    { 48, 3, { F( S::POSITION, 4, 0 ), F( S::TEXCOORD0, 4, 16 ), F( S::TEXCOORD1, 4, 32 ) } },
    { 32, 2, { F( S::POSITION, 4, 0 ), F( S::TEXCOORD1, 4, 16 ) } },
    { 48, 3, { F( S::POSITION, 4, 0 ), F( S::NORMAL, 4, 16 ), F( S::TEXCOORD0, 4, 32 ) } },
    { 48, 3, { F( S::POSITION, 4, 0 ), F( S::COLOR, 4, 16 ), F( S::TEXCOORD0, 4, 32 ) } },
    { 40, 3, { F( S::POSITION, 4, 0 ), H( S::COLOR, 4, 16 ), F( S::TEXCOORD0, 4, 24 ) } },
    { 48, 3, { F( S::POSITION, 4, 0 ), F( S::COLOR, 4, 16 ), F( S::TEXCOORD1, 4, 32 ) } },
    { 64,
      4,
      { F( S::POSITION, 4, 0 ), F( S::COLOR, 4, 16 ), F( S::TEXCOORD0, 4, 32 ), F( S::TEXCOORD1, 4, 48 ) } },
    { 64,
      4,
      { F( S::TEXCOORD0, 4, 0 ), F( S::TEXCOORD1, 4, 16 ), F( S::TEXCOORD2, 4, 32 ),
        F( S::TEXCOORD3, 4, 48 ) } },
};

// Size 0 and no attributes, so FormatSize gives 0 and attribInfo sets no slot.
const Preset kNone = {};
} // namespace

// The reference is to static data, so callers may keep it.
const Preset& Find( int preset )
{
    return preset >= 0 && preset < S::PRESET_COUNT ? kPresets[preset] : kNone;
}

} // namespace zon::vertex_presets
