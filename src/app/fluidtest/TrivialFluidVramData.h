#pragma once
// The GPU-side record of one liquid manager: its drawers, the rock collision detector, the jump
// flooding, the wall textures and targets with their read-back buffers, the combined wall field
// the update samples (null: no walls) and the last read-back picture of wall-material bytes, one
// per cell of that field. Main thread only.

#include "app/fluidtest/FluidDrawer.h"
#include "app/fluidtest/MappedDistanceFieldAllocatable.h"
#include "app/fluidtest/RockCollisionDetector.h"
#include "app/fluidtest/RockDecoDrawer.h"
#include "app/fluidtest/RockDrawer.h"
#include "app/fluidtest/VaporDrawer.h"
#include "engine/lib/common/StrongHandle.h"
#include "engine/lib/common/StrongHandledObject.h"
#include "engine/lib/glutils/JumpFlooding.h"
#include "engine/lib/glutils/OffscreenBits.h"
#include "engine/lib/maths/Vector.h"
#include "engine/lib/zon/TextureObject.h"
#include "engine/lib/zon/VramManager.h"

#include <cstdint>
#include <vector>

namespace fluidtest
{

class TrivialFluidVramData : public common::StrongHandledObject<TrivialFluidVramData, true, false>
{
public:
    using WallField = MappedDistanceFieldAllocatable<unsigned char>;

    // The user byte (0..255) at world point p: cell floor( ( p - origin ) x scale ), clamped to
    // the picture on each axis; 0 while there is no picture.
    int32_t pickUserData( math::v2 p ) const;

    // Takes a read-back picture of width x height bytes, row by row; origin is the world point
    // of cell (0, 0) and scale the cells per world unit. A picture whose size does not match its
    // bytes is dropped, leaving none.
    void setUserDataPick( std::vector<uint8_t> cells, int width, int height, math::v2 origin,
                          math::v2 scale );
    // Ends picking: no picture.
    void endUserDataPick() { setUserDataPick( {}, 0, 0, {}, {} ); }

    const WallField* wallField() const { return m_wallField.get(); }
    WallField* wallField() { return m_wallField.get(); }
    void setWallField( const common::StrongHandle<WallField>& field ) { m_wallField = field; }

    // The GPU side of one liquid manager, made by initVramStuff; members are released in the
    // reverse of this order.
    common::StrongHandle<zon::VramManager> vramManager;
    common::StrongHandle<FluidDrawer> fluidDrawer;
    common::StrongHandle<RockDrawer> rockDrawer;
    common::StrongHandle<RockDecoDrawer> rockDecoDrawer;
    common::StrongHandle<RockCollisionDetector> rockCollisionDetector;
    common::StrongHandle<VaporDrawer> vaporDrawer;
    common::StrongHandle<glutils::JumpFlooding> jumpFlooding;
    common::StrongHandle<WallField> combinedField;
    common::StrongHandle<zon::Texture2DObject> staticWallSnapshot; // 256 x 256
    common::StrongHandle<zon::Texture2DObject> staticWallTexture;
    common::StrongHandle<zon::Texture2DObject> dynamicWallTexture;
    glutils::OffscreenBits distField; // "DistField"
    glutils::OffscreenBits walls;     // "Walls"
    int readBackIndex = 0;
    common::StrongHandle<glutils::OffscreenBits::PixelBuffer> readBack[2];

private:
    common::StrongHandle<WallField> m_wallField;
    std::vector<uint8_t> m_cells; // width x height bytes, cell (i, j) at i + j x width
    int m_width = 0;
    int m_height = 0;
    math::v2 m_origin{}; // world point of cell (0, 0)
    math::v2 m_scale{};  // cells per world unit
};

} // namespace fluidtest
