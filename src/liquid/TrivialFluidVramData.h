#pragma once
// The GPU data of one liquid manager: its drawers, the jump flooding, the combined wall field the
// update samples (null: no walls) with the wall textures and targets it is rebuilt from, and the
// read-back buffers of the wall picture. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "effects/liquid/RockDrawer.h"
#include "effects/liquid/VaporDrawer.h"
#include "liquid/RockCollisionDetector.h"
#include "liquid/drawers/FluidDrawer.h"
#include "liquid/drawers/RockDecoDrawer.h"
#include "render/glutils/JumpFlooding.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

namespace fluidtest
{

class TrivialFluidVramData : public common::StrongHandledObject<TrivialFluidVramData, true, false>
{
public:
    using WallField = MappedDistanceFieldAllocatable<unsigned char>;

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
};

} // namespace fluidtest
