// The vapour drawer on the real device with the shipped programs: quads splatted into "Vapor"
// keep the per-channel maximum of the atlas cells they pick, in screen orientation, and the
// composite shows them where the liquid leaves room, leaving the wrapper's state as found.

#include <GL/glew.h>

#include "GlWrapTestContext.h"
#include "TextureReadBack.h"
#include "core/maths/Matrix.h"
#include "effects/liquid/VaporDrawer.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidManager.h"
#include "render/glutils/TextureObjectHelper.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using fluidtest::TrivialFluidManager;
using fluidtest::VaporDrawer;

namespace
{

constexpr int kWidth = 64; // "Vapor" and the scene, one pixel a world unit
constexpr int kHeight = 32;

using Pixel = std::vector<int>; // red, green, blue, alpha bytes

class VaporDrawerGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_vram = zon::VramManager::Create( "" );
        m_manager = common::StrongHandle<TrivialFluidManager>( new TrivialFluidManager( 16 ) );
        m_drawer =
            common::StrongHandle<VaporDrawer>( new VaporDrawer( 8, 1920, 1016, kWidth, kHeight, m_vram ) );
        ASSERT_TRUE( VaporDrawer::s_res.render && VaporDrawer::s_res.offscreen );
        m_drawer->setVaporTexture( Atlas() );
        glutils::OffscreenBits::Args args;
        ASSERT_TRUE( m_scene.init( m_vram, "Scene", kWidth, kHeight, args ) );
        // The camera: world units onto "Vapor" pixels, y up.
        m_wrap->matrixMode( zon::PROJECTION );
        m_wrap->loadMatrix(
            math::matrix::Ortho( 0.0f, float( kWidth ), 0.0f, float( kHeight ), -1.0f, 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
    }
    void TearDown() override
    {
        m_drawer = nullptr;
        m_manager = nullptr;
        // The drawers' and the liquid manager's shared programs, made on this test's device.
        fluidtest::ShutdownFluidTest();
        m_vram = nullptr;
        GlWrapTestContext::TearDown();
    }

    // 2 x 4 cells of one texel, sampled by point: the cell of column c and row g from the top
    // has red 30 + 60 g + 20 c, and full green, blue and alpha.
    common::StrongHandle<zon::Texture2DObject> Atlas() const
    {
        std::vector<unsigned> words( 8 );
        for ( int g = 0; g < 4; ++g )
            for ( int c = 0; c < 2; ++c )
                words[( 3 - g ) * 2 + c] = 0xffffff00u | unsigned( 30 + 60 * g + 20 * c );
        return PointSampled( glutils::CreateTexture<unsigned int>( m_vram, 2, 4, words.data(), {}, 1 ) );
    }

    // The liquid's final picture: clear on the left half, opaque on the right.
    common::StrongHandle<zon::Texture2DObject> HalfLiquid() const
    {
        const unsigned words[2] = { 0x00000000u, 0xff808080u };
        return PointSampled( glutils::CreateTexture<unsigned int>( m_vram, 2, 1, words, {}, 1 ) );
    }

    static common::StrongHandle<zon::Texture2DObject>
    PointSampled( const common::StrongHandle<zon::Texture2DObject>& texture )
    {
        texture->texParameter( zon::TextureObject::PARAM_MIN_FILTER, 1 );
        texture->texParameter( zon::TextureObject::PARAM_MAG_FILTER, 1 );
        return texture;
    }

    static Pixel At( const std::vector<uint8_t>& bytes, int x, int y )
    {
        const uint8_t* p = &bytes[std::size_t( y * kWidth + x ) * 4];
        return { p[0], p[1], p[2], p[3] };
    }

    static void ExpectNear( const Pixel& actual, const Pixel& expected, const std::string& where )
    {
        for ( int i = 0; i < 4; ++i )
            EXPECT_LE( std::abs( actual[i] - expected[i] ), 1 ) << where << " channel " << i;
    }

    // The scene cleared to colour, with the composite of the last render drawn over it.
    std::vector<uint8_t> Composite( const common::StrongHandle<zon::Texture2DObject>& liquid,
                                    const math::v4& colour = { 0, 0, 0, 1 } )
    {
        m_scene.begin( nullptr, nullptr );
        m_wrap->colorMask( true, true, true, true );
        m_wrap->clearColor( colour.x, colour.y, colour.z, colour.w );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        m_drawer->drawOffscreen( liquid, 0.0f );
        m_scene.end();
        return ReadTextureRgba( *m_scene.getColourTexture() );
    }

    void Put( math::v2 at, const math::v4& colour, float random )
    {
        m_drawer->putCircle( at, 4.0f, colour, { 0.0f, random }, 1 );
    }

    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<TrivialFluidManager> m_manager;
    common::StrongHandle<VaporDrawer> m_drawer;
    glutils::OffscreenBits m_scene;
};

TEST_F( VaporDrawerGlTest, OverlappingQuadsKeepTheMaximumOfTheirCellsInScreenOrientation )
{
    m_drawer->begin();
    Put( { 12.0f, 8.0f }, { 1.0f, 0.2f, 1.0f, 0.4f }, 0.0f ); // row 0: red 50
    Put( { 18.0f, 8.0f }, { 0.1f, 1.0f, 0.2f, 0.8f }, 1.0f ); // row 2: red 170
    m_drawer->end();
    m_drawer->render( *m_manager );

    const std::vector<uint8_t> vapor = ReadTextureRgba( *m_drawer->vaporTarget().getColourTexture() );
    ExpectNear( At( vapor, 10, 8 ), { 50, 51, 255, 102 }, "first quad alone" );
    ExpectNear( At( vapor, 20, 8 ), { 17, 255, 51, 204 }, "second quad alone" );
    ExpectNear( At( vapor, 15, 8 ), { 50, 255, 255, 204 }, "overlap" );
    ExpectNear( At( vapor, 10, 24 ), { 0, 0, 0, 0 }, "mirror of the first quad" );
    ExpectNear( At( vapor, 40, 8 ), { 0, 0, 0, 0 }, "nothing drawn" );
}

TEST_F( VaporDrawerGlTest, TheCompositeColoursVapourWhereTheLiquidLeavesRoomAndRestoresTheWrapper )
{
    for ( int column = 0; column < 2; ++column )
    {
        m_drawer->setColour( 0, column, { 1.0f, 0.0f, 0.0f, 1.0f } );
        m_drawer->setColour( 1, column, { 0.0f, 0.0f, 1.0f, 1.0f } );
    }
    m_drawer->begin();
    Put( { 12.0f, 8.0f }, { 1.0f, 1.0f, 0.0f, 1.0f }, 0.0f );  // clear liquid: red
    Put( { 48.0f, 8.0f }, { 1.0f, 1.0f, 0.0f, 1.0f }, 0.0f );  // under the opaque liquid
    Put( { 12.0f, 24.0f }, { 1.0f, 1.0f, 1.0f, 1.0f }, 0.0f ); // hot vapour: blue
    m_drawer->end();
    m_drawer->render( *m_manager );

    m_wrap->translate( 3.0f, 4.0f, 0.0f );
    math::matrix modelView;
    math::matrix projection;
    m_wrap->getStateMatrix( modelView, zon::MODELVIEW_MATRIX, zon::MATRIX_PLAIN );
    m_wrap->getStateMatrix( projection, zon::PROJECTION_MATRIX, zon::MATRIX_PLAIN );
    const uint32_t enables = m_wrap->currentEnableWord();
    const int enableIndex = m_wrap->getEnableIndex();
    const int markers = kel::GfxContext_c::Get()->GetMarkerNames().Size();

    const std::vector<uint8_t> scene = Composite( HalfLiquid() );
    ExpectNear( At( scene, 12, 8 ), { 255, 0, 0, 255 }, "vapour over clear liquid" );
    ExpectNear( At( scene, 48, 8 ), { 0, 0, 0, 255 }, "vapour under opaque liquid" );
    ExpectNear( At( scene, 12, 24 ), { 0, 0, 255, 255 }, "hot vapour" );
    ExpectNear( At( scene, 40, 24 ), { 0, 0, 0, 255 }, "no vapour" );

    math::matrix modelViewAfter;
    math::matrix projectionAfter;
    m_wrap->getStateMatrix( modelViewAfter, zon::MODELVIEW_MATRIX, zon::MATRIX_PLAIN );
    m_wrap->getStateMatrix( projectionAfter, zon::PROJECTION_MATRIX, zon::MATRIX_PLAIN );
    EXPECT_EQ( std::memcmp( modelView.m, modelViewAfter.m, sizeof( modelView.m ) ), 0 );
    EXPECT_EQ( std::memcmp( projection.m, projectionAfter.m, sizeof( projection.m ) ), 0 );
    EXPECT_EQ( m_wrap->getMatrixMode(), int( zon::MODELVIEW ) );
    EXPECT_EQ( m_wrap->currentEnableWord(), enables );
    EXPECT_EQ( m_wrap->getEnableIndex(), enableIndex );
    EXPECT_EQ( kel::GfxContext_c::Get()->GetMarkerNames().Size(), markers );
}

TEST_F( VaporDrawerGlTest, AStepWithoutVapourClearsVaporAndSkipsTheComposite )
{
    m_drawer->setColour( 0, 0, { 1.0f, 1.0f, 1.0f, 1.0f } );
    m_drawer->setColour( 0, 1, { 1.0f, 1.0f, 1.0f, 1.0f } );
    m_drawer->begin();
    Put( { 12.0f, 8.0f }, { 1.0f, 1.0f, 0.0f, 1.0f }, 0.0f );
    m_drawer->end();
    m_drawer->render( *m_manager );
    ASSERT_NE( At( ReadTextureRgba( *m_drawer->vaporTarget().getColourTexture() ), 12, 8 )[3], 0 );

    // No vapour this step: "Vapor" still holds the last picture, yet nothing is composited.
    m_drawer->begin();
    m_drawer->end();
    ExpectNear( At( Composite( HalfLiquid(), { 0.0f, 0.5f, 0.0f, 1.0f } ), 12, 8 ), { 0, 128, 0, 255 },
                "scene under skipped composite" );

    m_drawer->render( *m_manager );
    const std::vector<uint8_t> vapor = ReadTextureRgba( *m_drawer->vaporTarget().getColourTexture() );
    EXPECT_EQ( vapor, std::vector<uint8_t>( vapor.size(), 0 ) );
}

TEST_F( VaporDrawerGlTest, WithoutAVapourTextureRenderOnlyClears )
{
    m_drawer->begin();
    Put( { 12.0f, 8.0f }, { 1.0f, 1.0f, 1.0f, 1.0f }, 0.0f );
    m_drawer->end();
    m_drawer->render( *m_manager );
    m_drawer->setVaporTexture( nullptr );
    m_drawer->render( *m_manager );
    const std::vector<uint8_t> vapor = ReadTextureRgba( *m_drawer->vaporTarget().getColourTexture() );
    EXPECT_EQ( vapor, std::vector<uint8_t>( vapor.size(), 0 ) );
}

} // namespace
