#pragma once
// A drawable showing one tile of a sprite sheet as one quad of the shared quad stream. Its
// rotation about the pivot, scale and projection happen in the sheet's vertex program. Main
// thread only.

#include "display/DrawableObject.h"
#include "display/SpriteInfo.h"

#include <cstdint>

namespace lumo2d
{

class Sprite2D : public DrawableObject
{
public:
    Sprite2D( common::StrongHandle<SpriteInfo> sheet, common::StrongHandle<SpriteMng> manager );
    ~Sprite2D() override;

    int getStrongWrapperType() const override;
    // Writes one quad with the grid of the sheet bound last.
    void draw( BindableObject* bound ) override;
    BindableObject* getInfo() const override { return m_info.get(); }
    // Drops the sheet, then leaves the manager's list.
    void release() override;

    // Tile index of a frame: truncated toward zero through 64 bits, NaN as 0, then wrapped to
    // the 32-bit tile index the grid arithmetic takes modulo the tile count.
    static uint32_t TileIndex( float frame );

    float m_frame = 0.0f; // its integer part selects the tile; the next tile goes along
    common::StrongHandle<SpriteInfo> m_info;
};

} // namespace lumo2d
