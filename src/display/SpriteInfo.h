#pragma once
// A sprite sheet: the bindable of a grid of equal tiles on one texture. Binding a sheet
// publishes its grid in the class statics, which every sprite drawn after it reads, so a sprite
// manager binds a sheet once and each of its sprites then only writes one quad. Main thread only.

#include "display/SimpleBindableObject.h"

#include <cstdint>

namespace lumo2d
{

class SpriteInfo : public SimpleBindableObject
{
public:
    SpriteInfo() = default;
    // Every bindable field, the tile grid and the source size; no handles on the copy yet.
    SpriteInfo( const SpriteInfo& other ) = default;

    // Publishes the grid, switches texturing on, sets the render state unless keepState, fills
    // matrix 0 with the model-view-projection and matrix 1 with the model-view, and binds the
    // programs.
    void bind( bool keepState ) override;
    // Depth writes back on unless keepState.
    void unbind( bool keepState ) override;

    // Tile counts; a 0 binds as 1.
    uint32_t m_tileNumX = 1;
    uint32_t m_tileNumY = 1;
    uint32_t m_srcWidth = 1; // of the whole sheet; a tile is drawn m_srcWidth / m_tileNumX wide
    uint32_t m_srcHeight = 1;

    // The grid of the sheet bound last.
    static uint32_t _tile_num_x;
    static uint32_t _tile_num_y;
    static float _tile_size_x; // tile width in texture coordinates
    static float _tile_size_y;
    static float _src_size_f[2]; // half the drawn tile size
};

} // namespace lumo2d
