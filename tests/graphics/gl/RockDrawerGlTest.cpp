// The rock drawer's passes on the real device with the shipped programs: what "Rocks",
// "RocksExt" and "RocksBW" hold after render, the rock layer and its highlight bands.

#include "GlWrapTestContext.h"

#include "effects/liquid/RockDrawer.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidManager.h"
#include "render/glutils/TextureObjectHelper.h"

#include <cstdlib>
#include <vector>

using fluidtest::RockDrawer;

namespace
{

// A 256 x 128 world at (100, 50): one world unit a texel of the 256 x 128 targets.
constexpr float kOriginX = 100.0f;
constexpr float kOriginY = 50.0f;
constexpr int kWidth = 256;
constexpr int kHeight = 128;
// Red byte at least this where the mask is set.
constexpr int kSet = 250;

struct Pixel
{
    int r, g, b, a;
};

class RockDrawerGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_manager =
            common::StrongHandle<fluidtest::TrivialFluidManager>( new fluidtest::TrivialFluidManager( 8 ) );
        m_drawer = common::StrongHandle<RockDrawer>( new RockDrawer(
            8, float( kWidth ), float( kHeight ), 256, 128, zon::DefaultVramManager::Get() ) );
        m_drawer->setWorldOrigin( { kOriginX, kOriginY } );
        ASSERT_TRUE( RockDrawer::s_res.render && RockDrawer::s_res.renderExt && RockDrawer::s_res.binarize &&
                     RockDrawer::s_res.offscreen && RockDrawer::s_res.iceHilite );
    }
    void TearDown() override
    {
        m_drawer = nullptr;
        m_manager = nullptr;
        // The drawers' and the liquid manager's shared programs, made on this test's device.
        fluidtest::ShutdownFluidTest();
        GlWrapTestContext::TearDown();
    }

    // Rocks (x, y, radius) in world units from the origin, then render.
    void RenderRocks( const std::vector<math::v4>& rocks,
                      const math::v4& colour = { 0.5f, 0.0f, 1.0f, 0.25f } )
    {
        m_drawer->begin();
        for ( const math::v4& rock : rocks )
            m_drawer->putCircle( { kOriginX + rock.x, kOriginY + rock.y }, rock.z, colour, { 0.1f, 0.0f } );
        m_drawer->end();
        m_drawer->render( *m_manager, 0.0f );
    }

    // Every pixel of the target, rows bottom first; an active target stays active.
    static std::vector<Pixel> ReadAll( const glutils::OffscreenBits& constTarget )
    {
        auto& target = const_cast<glutils::OffscreenBits&>( constTarget );
        std::vector<unsigned char> bytes( size_t( target.getWidth() * target.getHeight() * 4 ) );
        const bool active = target.isActive();
        target.begin( nullptr, nullptr );
        glReadBuffer( GL_COLOR_ATTACHMENT0 );
        glPixelStorei( GL_PACK_ALIGNMENT, 1 );
        glReadPixels( 0, 0, target.getWidth(), target.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data() );
        if ( !active )
            target.end();
        std::vector<Pixel> pixels( bytes.size() / 4 );
        for ( size_t i = 0; i < pixels.size(); ++i )
            pixels[i] = { bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3] };
        return pixels;
    }
    static const Pixel& At( const std::vector<Pixel>& pixels, int x, int y )
    {
        return pixels[size_t( y * kWidth + x )];
    }

    common::StrongHandle<fluidtest::TrivialFluidManager> m_manager;
    common::StrongHandle<RockDrawer> m_drawer;
};

TEST_F( RockDrawerGlTest, RocksHoldTheDensityUprightAndTheMaskFlipped )
{
    RenderRocks( { { 64.5f, 32.5f, 4.0f, 0.0f } } ); // on the centre of texel (64, 32)
    const std::vector<Pixel> rocks = ReadAll( m_drawer->rocksTarget() );
    const std::vector<Pixel> extended = ReadAll( m_drawer->rocksExtTarget() );
    const std::vector<Pixel> mask = ReadAll( m_drawer->rocksBWTarget() );

    // Density (variant 0.5, ice 0.25, flag 1) at the centre, nothing on the mirrored row.
    const Pixel& centre = At( rocks, 64, 32 );
    EXPECT_GE( centre.a, 240 );
    EXPECT_NEAR( centre.r, centre.a / 2, 2 );
    EXPECT_NEAR( centre.g, centre.a / 4, 2 );
    EXPECT_NEAR( centre.b, centre.a, 1 );
    EXPECT_EQ( At( rocks, 64, kHeight - 1 - 32 ).a, 0 );
    EXPECT_EQ( At( rocks, 64 + 20, 32 ).a, 0 );
    // The extended density reaches further than the plain one.
    EXPECT_GT( At( extended, 64 + 6, 32 ).a, At( rocks, 64 + 6, 32 ).a );

    // The mask: set within the radius of the mirrored place, clear outside it and at the upright one.
    const int flipped = kHeight - 1 - 32;
    for ( int dx : { -2, 0, 2 } )
        EXPECT_GE( At( mask, 64 + dx, flipped ).r, kSet ) << dx;
    EXPECT_EQ( At( mask, 64, flipped ).a, 255 );
    EXPECT_EQ( At( mask, 64 + 6, flipped ).r, 0 );
    EXPECT_EQ( At( mask, 64, 32 ).r, 0 );
    int set = 0;
    for ( const Pixel& pixel : mask )
        set += pixel.r >= kSet ? 1 : 0;
    EXPECT_NEAR( set, 3.14159f * 16.0f, 14.0f ); // a disc of the rock's radius
}

TEST_F( RockDrawerGlTest, ARenderWithoutRocksClearsAllThreeTargets )
{
    RenderRocks( { { 64.5f, 32.5f, 4.0f, 0.0f }, { 200.5f, 100.5f, 6.0f, 0.0f } } );
    ASSERT_GT( At( ReadAll( m_drawer->rocksBWTarget() ), 200, kHeight - 1 - 100 ).r, 0 );
    RenderRocks( {} );
    for ( const glutils::OffscreenBits* target :
          { &m_drawer->rocksTarget(), &m_drawer->rocksExtTarget(), &m_drawer->rocksBWTarget() } )
    {
        int lit = 0;
        for ( const Pixel& pixel : ReadAll( *target ) )
            lit += pixel.r | pixel.g | pixel.b | pixel.a ? 1 : 0;
        EXPECT_EQ( lit, 0 ) << target->getName().c_str();
    }
}

TEST_F( RockDrawerGlTest, LayerAndHighlightsDrawOverRocksOnlyAndKeepTheModelView )
{
    RenderRocks( { { 128.5f, 64.5f, 8.0f, 0.0f } } );
    // Body red at half strength; coverage from density 0.1 to 0.2; no rim or tint.
    for ( int c = 0; c < 3; ++c )
        m_drawer->setColour( 0, c, { 0.5f, 0.0f, 0.0f, 1.0f } );
    m_drawer->setColour( 1, 1, { 0.1f, 0.2f, 0.0f, 0.0f } );
    m_drawer->setColour( 1, 2, { 1.0f, 1.0f, 1.0f, 1.0f } );
    // Highlights: white, masked by the rock density.
    m_drawer->setColour( 2, 0, { 1.0f, 1.0f, 1.0f, 1.0f } );
    m_drawer->setColour( 3, 0, { 0.0f, 0.0f, 0.0f, 1.0f } );

    glutils::OffscreenBits scene;
    ASSERT_TRUE(
        scene.init( zon::DefaultVramManager::Get(), "Scene", kWidth, kHeight, false, true, false, 0 ) );
    scene.begin( nullptr, nullptr );
    m_wrap->clearColor( 0.0f, 0.0f, 0.0f, 1.0f );
    m_wrap->clear( zon::COLOR_BUFFER_BIT );
    m_wrap->matrixMode( zon::PROJECTION );
    m_wrap->pushMatrix();
    m_wrap->loadMatrix(
        math::matrix::Ortho( kOriginX, kOriginX + kWidth, kOriginY, kOriginY + kHeight, -1, 1 ) );
    m_wrap->matrixMode( zon::MODELVIEW );
    m_wrap->pushMatrix();
    m_wrap->loadIdentity();
    m_wrap->translate( 0.0f, 0.0f, 0.25f );
    const math::matrix found = m_wrap->getStack( zon::MODELVIEW ).top().matrix;
    const int depth = m_wrap->getStack( zon::MODELVIEW ).getDepth();
    auto expectModelViewKept = [&]( const char* after )
    {
        EXPECT_EQ( m_wrap->getStack( zon::MODELVIEW ).getDepth(), depth ) << after;
        for ( int i = 0; i < 16; ++i )
            EXPECT_EQ( m_wrap->getStack( zon::MODELVIEW ).top().matrix.m[i], found.m[i] )
                << after << " " << i;
        EXPECT_EQ( m_wrap->getMatrixMode(), zon::MODELVIEW ) << after;
    };

    m_drawer->drawOffscreen( 0.0f );
    expectModelViewKept( "drawOffscreen" );
    const std::vector<Pixel> layer = ReadAll( scene );
    EXPECT_NEAR( At( layer, 128, 64 ).r, 128, 2 );
    EXPECT_EQ( At( layer, 128, 64 ).g, 0 );
    EXPECT_EQ( At( layer, 20, 20 ).r, 0 );

    // Without a highlight texture nothing is drawn.
    m_drawer->drawHilites( 0.0f );
    expectModelViewKept( "drawHilites without a texture" );
    ASSERT_EQ( m_drawer->bands().size(), 4u );
    const std::vector<Pixel> unchanged = ReadAll( scene );
    int changed = 0;
    for ( size_t i = 0; i < layer.size(); ++i )
        changed += layer[i].r != unchanged[i].r || layer[i].g != unchanged[i].g ? 1 : 0;
    EXPECT_EQ( changed, 0 );

    m_drawer->setIceHiliteTexture(
        glutils::CreateUnicolorTexture( zon::DefaultVramManager::Get(), 0xffffffffu, 4, 4, {} ) );
    m_drawer->drawHilites( 0.0f );
    expectModelViewKept( "drawHilites" );
    const std::vector<Pixel> lit = ReadAll( scene );
    EXPECT_GT( At( lit, 128, 64 ).g, 200 ); // a band crosses the world's centre
    const std::vector<Pixel> rocks = ReadAll( m_drawer->rocksTarget() );
    int outside = 0;
    for ( size_t i = 0; i < lit.size(); ++i )
        outside += rocks[i].a == 0 && lit[i].g > 0 ? 1 : 0;
    EXPECT_EQ( outside, 0 ); // highlights show over rock only

    m_wrap->popMatrix();
    m_wrap->matrixMode( zon::PROJECTION );
    m_wrap->popMatrix();
    m_wrap->matrixMode( zon::MODELVIEW );
    scene.end();
}

} // namespace
