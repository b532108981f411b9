#pragma once
// The bindable of a vertex and a fragment program: five texture units, the programs' vector
// and matrix constants, and blend, depth, alpha-test and line-smoothing state. Sprite sheets,
// sprite fonts and prebuilt meshes derive from it. Main thread only.

#include "core/common/StrId.h"
#include "core/container/IntrusivePtr.h"
#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "display/BindableObject.h"
#include "display/ShaderProgram.h"
#include "graphics/ConstantLayout.h"
#include "graphics/ShaderProgram.h"
#include "render/zon/Caps.h"
#include "render/zon/TextureObject.h"

#include <cstdint>

namespace lumo2d
{

class SimpleBindableObject : public BindableObject
{
public:
    static constexpr int kTextureSlots = 5;
    static constexpr int kVertexVectors = 4;
    static constexpr int kFragmentVectors = 4;
    static constexpr int kVertexMatrices = 5;

    SimpleBindableObject() = default;
    // Every field, chain and depth mode included; the copy has no handles on it yet.
    SimpleBindableObject( const SimpleBindableObject& other ) = default;
    SimpleBindableObject& operator=( const SimpleBindableObject& ) = delete;

    // Binds the program of the two stages (linked again when either changed), the textures
    // (empty slots unbind their unit) and the constants the programs name. Names past the
    // stored values are skipped.
    void BindProgram() const;
    void UnbindProgram() const {}
    // Blending, polygon offset fill, line smoothing, depth by depth mode, alpha test.
    void setRenderState() const;
    // Slots outside 0..4 change nothing.
    void setTex( int slot, common::StrongHandle<zon::Texture2DObject> texture );

    // A cache of the program linked from the two stages; refreshed by BindProgram.
    mutable kel::IntrusivePtr_c<kel::ShaderProgram_c> m_program;
    common::StrongHandle<cg_internal::VertexProgram> m_vertProgram;
    common::StrongHandle<cg_internal::FragmentProgram> m_fragProgram;
    float m_blendColor[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // used with separate alpha factors only
    int32_t m_blendSrc = zon::SRC_ALPHA;
    int32_t m_blendDst = zon::ONE_MINUS_SRC_ALPHA;
    int32_t m_blendSrcAlpha = -1; // negative: alpha uses the colour factors
    int32_t m_blendDstAlpha = -1;
    int32_t m_blendEq = 0; // 0 turns blending off, else an equation code
    int32_t m_depthFunc = zon::GEQUAL;
    bool m_lineSmooth = false;
    bool m_alphaTest = false;
    int32_t m_alphaFunc = 0;            // stored for scripts, not applied
    float m_polygonOffsetFactor = 0.0f; // stored for scripts, not applied
    float m_polygonOffsetUnits = 0.0f;  // stored for scripts, not applied
    common::StrongHandle<zon::Texture2DObject> m_tex[kTextureSlots];
    math::v4 m_vertVec[kVertexVectors] = {};
    math::v4 m_fragVec[kFragmentVectors] = {};
    math::matrix m_vertMat[kVertexMatrices] = {};

    // Constant index of a parameter name in the block layout it was looked up in, so that a
    // bind looks names up again only after the program, the layout or the name changed.
    struct CachedIndex
    {
        const kel::ConstantLayout_c* layout = nullptr;
        kel::StrId_c id;
        int index = -1;
    };

private:
    mutable CachedIndex m_vertVecIndex[kVertexVectors];
    mutable CachedIndex m_fragVecIndex[kFragmentVectors];
    mutable CachedIndex m_vertMatIndex[kVertexMatrices];
};

} // namespace lumo2d
