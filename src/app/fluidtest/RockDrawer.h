#pragma once
// The liquid's rock particles: each step's rock quads are splatted into "Rocks" and "RocksExt"
// and binarised into "RocksBW" (the wall mask the wall-field rebuild reads); the rock layer and
// its ice highlight bands are drawn over the scene at a script-chosen depth. Main thread only.

#include "engine/lib/common/StrongHandle.h"
#include "engine/lib/common/StrongHandledObject.h"
#include "engine/lib/glutils/OffscreenBits.h"
#include "engine/lib/maths/Vector.h"
#include "engine/lib/zon/TextureObject.h"
#include "engine/lib/zon/VramManager.h"
#include "lib/nimbus_display/NBufferedVertexArray.h"

namespace fluidtest
{

class TrivialFluidManager;

class RockDrawer : public common::StrongHandledObject<RockDrawer, true, false>
{
public:
    static void InitRockDrawer( const common::StrongHandle<zon::VramManager>& vram );
    static void Shutdown();

    RockDrawer( int capacity, float worldWidth, float worldHeight, int baseWidth, int baseHeight,
                const common::StrongHandle<zon::VramManager>& vram );
    ~RockDrawer() override;
    RockDrawer( const RockDrawer& ) = delete;
    RockDrawer& operator=( const RockDrawer& ) = delete;

    void setWorldOrigin( math::v2 origin ) { m_worldOrigin = origin; }
    math::v2 worldOrigin() const { return m_worldOrigin; }

    void begin();
    // One quad turned by w.x turns, corners 4 x radius from centre; nothing once full.
    void putCircle( math::v2 centre, float radius, const math::v4& colour, math::v2 w );
    void end();
    void render( TrivialFluidManager& manager, float unused );
    void drawOffscreen( float z );
    void drawHilites( float z );

    const common::StrongHandle<lumo2d::NBufferedVertexArray>& vertexArray() const { return m_vertices; }
    const glutils::OffscreenBits& rocksTarget() const { return m_rocks; }
    const glutils::OffscreenBits& rocksExtTarget() const { return m_rocksExt; }
    const glutils::OffscreenBits& rocksBWTarget() const { return m_rocksBW; }

private:
    math::v2 m_worldOrigin{ 0.0f, 0.0f };
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_vertices;
    glutils::OffscreenBits m_rocks;    // "Rocks"
    glutils::OffscreenBits m_rocksExt; // "RocksExt"
    glutils::OffscreenBits m_rocksBW;  // "RocksBW"
};

} // namespace fluidtest
