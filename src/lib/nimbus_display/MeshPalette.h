#pragma once
// The palette of prebuilt meshes: eight colours, picked by the red channel of a colour (red
// 10 x (k + 1) / 255 picks colour k).

#include <cmath>

namespace lumo2d
{

constexpr int kMeshPaletteColours = 8;

// trunc( red x 25.5 - 0.5 ), kept within the palette; 0 for a red that is not a number.
inline int MeshPaletteIndex( float red )
{
    const float index = std::trunc( red * 25.5f - 0.5f );
    if ( !( index > 0.0f ) )
        return 0;
    return index < float( kMeshPaletteColours - 1 ) ? int( index ) : kMeshPaletteColours - 1;
}

} // namespace lumo2d
