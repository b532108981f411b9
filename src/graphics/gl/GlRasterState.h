#pragma once
// A raster state translated once into OpenGL terms. The context culls front faces, so the
// front face names the winding that is removed; 0 means nothing is culled.

#include "core/common/Types.h"
#include "graphics/RasterState.h"

namespace kel
{

class GlRasterState_c : public RasterState_c
{
public:
    explicit GlRasterState_c( const RasterStateDesc_c& desc );

    u32 GetFrontFace() const { return m_frontFace; }
    u32 GetPolygonMode() const { return m_polygonMode; }
    bool GetScissorTest() const { return m_scissorTest; }
    bool GetLineSmooth() const { return m_lineSmooth; }

private:
    u32 m_frontFace;   // GL_CW, GL_CCW or 0 for no culling
    u32 m_polygonMode; // GL_POINT, GL_LINE or GL_FILL
    bool m_scissorTest;
    bool m_lineSmooth;
};

} // namespace kel
