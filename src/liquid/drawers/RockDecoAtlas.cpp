/*
 * Builds the decoration atlas as a table at compile time and looks entries up in it by number.
 * Slots the builder does not fill, 12 to 15 and 32 to 63, keep the zero rectangle, so they read
 * the same as a number out of range.
 */
#include "liquid/drawers/RockDecoDrawer.h"

#include <array>

namespace fluidtest
{

namespace
{

// Group 0: four rows of three sprites, largest first; group 1: eight large and eight small.
constexpr std::array<math::v4, RockDecoDrawer::ATLAS_ENTRIES> MakeAtlas()
{
    std::array<math::v4, RockDecoDrawer::ATLAS_ENTRIES> atlas{};
    struct Row
    {
        int first;
        float left[3];
        float top;
        float size;
    };
    // The third row shares the second row's top and starts where that one ends, at 3 x 0.17578125
    // = 0.52734375.
    constexpr Row rows[] = {
        { 0, { 0.0f, 0.203125f, 0.40625f }, 0.0f, 0.203125f },
        { 3, { 0.0f, 0.17578125f, 0.3515625f }, 0.203125f, 0.17578125f },
        { 6, { 0.52734375f, 0.67578125f, 0.82421875f }, 0.203125f, 0.1484375f },
        { 9, { 0.0f, 0.06640625f, 0.1328125f }, 0.37890625f, 0.06640625f },
    };
    for ( const Row& row : rows )
        for ( int i = 0; i < 3; ++i )
            atlas[size_t( row.first + i )] = { row.left[i], row.top, row.size, row.size };
    for ( int i = 0; i < 4; ++i )
    {
        // For i = 3, entries 19 and 23 both start at 0.375.
        atlas[size_t( 16 + i )] = { 0.125f * float( i ), 0.5f, 0.125f, 0.125f };
        atlas[size_t( 20 + i )] = { 0.125f * float( i ), 0.625f, 0.125f, 0.125f };
    }
    for ( int i = 0; i < 8; ++i )
        atlas[size_t( 24 + i )] = { 0.0625f * float( i ), 0.75f, 0.0625f, 0.0625f };
    return atlas;
}

constexpr std::array<math::v4, RockDecoDrawer::ATLAS_ENTRIES> kAtlas = MakeAtlas();

} // namespace

math::v4 RockDecoDrawer::AtlasEntry( int entry )
{
    return entry >= 0 && entry < ATLAS_ENTRIES ? kAtlas[size_t( entry )] : math::v4{ 0.0f, 0.0f, 0.0f, 0.0f };
}

} // namespace fluidtest
