/*
 * Checks what ShowTexture leaves behind in the wrapper. A snapshot of its enables, blend and depth
 * switches and two matrix stacks is taken before the call and compared with one taken after it.
 * The matrix mode stays out of the snapshot, because a completed draw leaves MODELVIEW current
 * while a refused call must leave the mode alone.
 */
#include "OwnWrapFixture.h"
#include "render/glutils/TextureObjectHelper.h"

#include <cstring>
#include <string>
#include <vector>

using namespace glutils;

namespace
{
// What ShowTexture promises to leave as it found it.
struct WrapState
{
    uint32_t enableWord;
    int enableIndex;
    bool blend;
    bool depthTest;
    int projectionDepth;
    int modelViewDepth;
    std::vector<float> projectionTop;
    std::vector<float> modelViewTop;

    static WrapState Of( zon::GlWrap& wrap )
    {
        const auto top = [&]( zon::MatrixMode mode )
        {
            const math::matrix& m = wrap.getStack( mode ).top().matrix;
            return std::vector<float>( m.m, m.m + 16 );
        };
        return { wrap.currentEnableWord(),
                 wrap.getEnableIndex(),
                 wrap.m_blendDesc.blendEnabled != 0,
                 wrap.m_depthStencilDesc.depthTestEnabled,
                 wrap.getStack( zon::PROJECTION ).getDepth(),
                 wrap.getStack( zon::MODELVIEW ).getDepth(),
                 top( zon::PROJECTION ),
                 top( zon::MODELVIEW ) };
    }
    bool operator==( const WrapState& ) const = default;
};

class ShowTextureTest : public OwnWrapFixture
{
protected:
    void SetUp() override
    {
        OwnWrapFixture::SetUp();
        m_wrap.enable( zon::BLEND );
        m_wrap.enable( zon::DEPTH_TEST );
        m_wrap.matrixMode( zon::PROJECTION );
        // The translation marks the top projection matrix, so a matrix replaced and not put back
        // changes the compared floats.
        m_wrap.translate( 3, 4, 0 );
        // TEXTURE is neither of the modes whose stacks are compared, so a refused call that
        // touched the mode is noticed.
        m_wrap.matrixMode( zon::TEXTURE );
        m_texture = CreateTexture<unsigned int>( zon::DefaultVramManager::Get(), 4, 2, nullptr, {}, 1 );
        // Drops what the setup recorded, so later counts and empty-log checks cover ShowTexture
        // alone.
        TakeLog();
    }

    common::StrongHandle<zon::TextureObject> m_texture;
};
} // namespace

TEST_F( ShowTextureTest, RestoresEnablesBlendDepthAndBothStacksAndLeavesModelViewCurrent )
{
    const WrapState before = WrapState::Of( m_wrap );
    ShowTexture( m_texture, { 1, 1, 1 }, { 0, 0, 0 }, true, true, false );
    EXPECT_EQ( WrapState::Of( m_wrap ), before );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::MODELVIEW );
    EXPECT_EQ( m_wrap.getDefaultTexture(), nullptr );
    // The texture's own sampler id and id 0 must each be bound to slot 0 exactly once; the counts
    // do not check their order.
    const std::string bound = "BindPixelSampler 0 " + std::to_string( m_texture->getSamplerState()->GetId() );
    EXPECT_EQ( CountCalls( bound ), 1 );
    EXPECT_EQ( CountCalls( "BindPixelSampler 0 0" ), 1 );
}

TEST_F( ShowTextureTest, NullTextureOrFullStacksChangeNothing )
{
    const WrapState before = WrapState::Of( m_wrap );
    ShowTexture( nullptr, { 1, 1, 1 }, { 0, 0, 0 }, false, false, false );
    EXPECT_EQ( WrapState::Of( m_wrap ), before );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::TEXTURE );
    EXPECT_EQ( TakeLog(), Log_t{} );

    // A full projection stack: nothing is pushed, so nothing of the caller's is popped.
    zon::TransformStack& projection = m_wrap.getStack( zon::PROJECTION );
    m_wrap.matrixMode( zon::PROJECTION );
    while ( projection.getDepth() < projection.getCapacity() )
        m_wrap.pushMatrix();
    m_wrap.matrixMode( zon::TEXTURE );
    // The pushes changed the projection depth, so the first snapshot no longer serves.
    const WrapState full = WrapState::Of( m_wrap );
    ShowTexture( m_texture, { 1, 1, 1 }, { 0, 0, 0 }, false, false, false );
    EXPECT_EQ( WrapState::Of( m_wrap ), full );
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::TEXTURE );
    EXPECT_EQ( TakeLog(), Log_t{} );
}
