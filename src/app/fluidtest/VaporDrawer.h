#pragma once
// The liquid's vapour particles: each step's vapour quads are splatted into "Vapor", which is
// composited over the scene with the fluid's final picture at a script-chosen depth. Main
// thread only.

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

class VaporDrawer : public common::StrongHandledObject<VaporDrawer, true, false>
{
public:
    static void InitVaporDrawer( const common::StrongHandle<zon::VramManager>& vram );
    static void Shutdown();

    VaporDrawer( int capacity, int referenceWidth, int referenceHeight, int offscreenWidth,
                 int offscreenHeight, const common::StrongHandle<zon::VramManager>& vram );
    ~VaporDrawer() override;
    VaporDrawer( const VaporDrawer& ) = delete;
    VaporDrawer& operator=( const VaporDrawer& ) = delete;

    void setWorldOrigin( math::v2 origin ) { m_worldOrigin = origin; }
    math::v2 worldOrigin() const { return m_worldOrigin; }

    void begin();
    // One quad; nothing once the array holds capacity quads.
    void putCircle( math::v2 position, float halfSize, const math::v4& colour, math::v2 random, int atlasColumn );
    void end();
    void render( TrivialFluidManager& manager );
    void drawOffscreen( const common::StrongHandle<zon::TextureObject>& texture, float depth );

    const common::StrongHandle<lumo2d::NBufferedVertexArray>& vertexArray() const { return m_vertices; }
    const glutils::OffscreenBits& vaporTarget() const { return m_vapor; }

private:
    math::v2 m_worldOrigin{ 0.0f, 0.0f };
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_vertices;
    glutils::OffscreenBits m_vapor; // "Vapor"
};

} // namespace fluidtest
