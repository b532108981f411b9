// The liquid drawer's frame on the recording null device: the order of its passes, the
// particle quads it draws and the per-frame constants it hands the programs.

#include "liquid/TrivialFluidManager.h"
#include "liquid/drawers/FluidDrawer.h"
#include "render/zon/GlWrap.h"
#include "render/zon/NullDeviceFixture.h"
#include "render/zon/VertexLayout.h"

#include <cmath>
#include <string>
#include <string_view>

using fluidtest::FluidDrawer;

namespace
{

class FluidDrawerPassesTest : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        m_drawer = common::StrongHandle<FluidDrawer>(
            new FluidDrawer( 16, 512.0f, 256.0f, 512, 256, zon::DefaultVramManager::Get() ) );
        zon::GlWrap& wrap = *zon::GlWrap::_context;
        wrap.matrixMode( zon::PROJECTION );
        wrap.pushMatrix();
        wrap.loadMatrix( math::matrix::Ortho( 0.0f, 512.0f, 0.0f, 256.0f, -1.0f, 1.0f ) );
        wrap.matrixMode( zon::MODELVIEW );
        TakeLog();
    }

    void TearDown() override
    {
        zon::GlWrap& wrap = *zon::GlWrap::_context;
        wrap.matrixMode( zon::PROJECTION );
        wrap.popMatrix();
        wrap.matrixMode( zon::MODELVIEW );
        m_drawer = nullptr;
        FluidDrawer::Shutdown();
        zon::VertexArraySpec::Shutdown();
    }

    // One particle's quad in the vertex array.
    void OneQuad()
    {
        lumo2d::NBufferedVertexArray& array = *m_drawer->vertexArray();
        array.begin();
        ASSERT_TRUE( array.setCount( 4 ) );
        array.end();
    }

    void Render()
    {
        fluidtest::TrivialFluidManager manager( 16 );
        m_drawer->render( manager );
    }

    common::StrongHandle<FluidDrawer> m_drawer;
};

// Without per-target blending the quads are drawn twice: particle image, then velocity image.
TEST_F( FluidDrawerPassesTest, RenderRunsItsPassesInOrderWithBalancedMarkers )
{
    OneQuad();
    Render();
    std::string order;
    int depth = 0;
    int quadDraws = 0;
    for ( const std::string& line : TakeLog() )
    {
        if ( line.starts_with( "PushMarker " ) )
        {
            order += line.substr( 11, line.rfind( ' ' ) - 11 ) + ";";
            ++depth;
        }
        else if ( line == "PopMarker" )
            --depth;
        quadDraws += line == "Draw 6 0 4" ? 1 : 0;
        ASSERT_GE( depth, 0 );
    }
    EXPECT_EQ( depth, 0 );
    EXPECT_EQ( order, "fluid generate;fluid blur;screen haze feedback;fluid velocity;fluid resample;"
                      "fluid stream;fluid final shading;" );
    EXPECT_EQ( quadDraws, 2 );
}

TEST_F( FluidDrawerPassesTest, FrameConstantsMapTheScreenIntoTheWorldAndAreFinite )
{
    m_drawer->setThickness( { 1.0f, 2.0f, 1.0f, 3.0f }, { 1.0f, 0.5f, 1.0f, 2.0f } );
    m_drawer->attenuate( { 0.1f, 0.1f, 0.1f, 0.1f }, 0.5f );
    m_drawer->addDistortionEffect( { 10.0f, 10.0f }, 4.0f, 1.0f, 1.0f );
    const int hazeIndex = m_drawer->hazeIndex();
    Render();

    // The camera shows the world exactly; an orthographic camera's z and w are 0 / 0 and
    // -1 / 0, given as 0.
    const math::v4 expected[6] = { { 0, 0, 0, 0 }, { 1, 1, 1, 1 }, { 0, 0, 0, 0 },
                                   { 1, 1, 0, 0 }, { 1, 2, 1, 3 }, { 0, -2, 0, 6 } };
    for ( int i = 0; i < 6; ++i )
    {
        SCOPED_TRACE( i );
        const math::v4& k = m_drawer->frameConstant( i );
        EXPECT_FLOAT_EQ( k.x, expected[i].x );
        EXPECT_FLOAT_EQ( k.y, expected[i].y );
        EXPECT_FLOAT_EQ( k.z, expected[i].z );
        EXPECT_FLOAT_EQ( k.w, expected[i].w );
    }
    EXPECT_EQ( m_drawer->hazeIndex(), 1 - hazeIndex );
    EXPECT_EQ( m_drawer->attenuationAmount(), 0.0f );
    EXPECT_EQ( m_drawer->attenuationColour().x, 0.0f );
    EXPECT_EQ( m_drawer->attenuationColour().w, 0.0f );
    EXPECT_TRUE( m_drawer->distortionEffects().empty() );

    // A second render without a step draws the same quads with no attenuation.
    OneQuad();
    Render();
    Render();
    EXPECT_EQ( m_drawer->hazeIndex(), 1 - hazeIndex );
    EXPECT_EQ( CountCalls( "Draw 6 0 4" ), 4 );
}

} // namespace
