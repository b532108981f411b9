// Missile trails on the real device with the shipped program: a dying trail's strip fades frame
// by frame and shrinks from its tail, its opacity falling from head to tail, and of 33 trails in
// one frame the first 32 are drawn, each in its own colour.

#include <GL/glew.h>

#include "GlWrapTestContext.h"
#include "TextureReadBack.h"
#include "core/maths/Matrix.h"
#include "effects/particles/MissileTrail.h"
#include "render/glutils/OffscreenBits.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using windmere::MissileTrail;
using windmere::MissileTrailDrawer;

namespace
{

using Pixel = std::vector<int>; // red, green, blue, alpha bytes

class MissileTrailGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        ASSERT_TRUE( MissileTrail::GetMissileTrailDrawer()->program() );
        m_vram = zon::VramManager::Create( "" );
    }
    void TearDown() override
    {
        MissileTrail::Shutdown();
        m_vram = nullptr;
        GlWrapTestContext::TearDown();
    }

    // An offscreen of width x height, one pixel a world unit, with blending off so that the
    // strip's colour and opacity are stored as the program writes them.
    void StartScene( int width, int height )
    {
        glutils::OffscreenBits::Args args;
        ASSERT_TRUE( m_scene.init( m_vram, "Scene", width, height, args ) );
        m_sceneWidth = width;
        m_wrap->matrixMode( zon::PROJECTION );
        m_wrap->loadMatrix( math::matrix::Ortho( 0.0f, float( width ), 0.0f, float( height ), -1.0f, 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
        m_wrap->disable( zon::BLEND );
        m_wrap->disable( zon::DEPTH_TEST );
    }

    // Lock, draw each trail, unlock: the scene cleared and drawn, read back rows bottom first.
    std::vector<uint8_t> Frame( const std::vector<MissileTrail*>& trails )
    {
        MissileTrailDrawer& drawer = *MissileTrail::GetMissileTrailDrawer();
        m_scene.begin( nullptr, nullptr );
        m_wrap->colorMask( true, true, true, true );
        m_wrap->clearColor( 0.0f, 0.0f, 0.0f, 0.0f );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        drawer.lock();
        for ( MissileTrail* trail : trails )
            trail->draw( false );
        drawer.drawAll();
        m_scene.end();

        return ReadTextureRgba( *m_scene.getColourTexture() );
    }

    Pixel At( const std::vector<uint8_t>& bytes, int x, int y ) const
    {
        const uint8_t* p = &bytes[std::size_t( y * m_sceneWidth + x ) * 4];
        return { p[0], p[1], p[2], p[3] };
    }

    static void ExpectNear( const Pixel& actual, const Pixel& expected, const std::string& where )
    {
        for ( int i = 0; i < 4; ++i )
            EXPECT_LE( std::abs( actual[i] - expected[i] ), 2 ) << where << " channel " << i;
    }

    common::StrongHandle<zon::VramManager> m_vram;
    glutils::OffscreenBits m_scene;
    int m_sceneWidth = 0;
};

TEST_F( MissileTrailGlTest, ADyingTrailFadesFrameByFrameAndShrinksFromItsTail )
{
    StartScene( 64, 32 );
    ASSERT_FALSE( HasFatalFailure() );
    // Nodes at x = 4, 12, .. 36, the head last; the ribbon spans y 8 .. 24.
    common::StrongHandle<MissileTrail> trail( new MissileTrail( 8 ) );
    for ( int x = 4; x <= 36; x += 8 )
        trail->pushNode( { float( x ), 8.0f }, { float( x ), 24.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
    trail->setColour( { 1.0f, 0.5f, 0.25f, 0.4f } );
    trail->setDeath();
    const int markers = kel::GfxContext_c::Get()->GetMarkerNames().Size();

    const float fades[] = { 5.0f / 4, 4.0f / 4, 3.0f / 4, 2.0f / 4 };
    for ( int frame = 0; frame < 4; ++frame )
    {
        SCOPED_TRACE( "frame " + std::to_string( frame ) );
        const float tailX = float( 4 + 8 * frame );
        const float span = 36.0f - tailX;
        const std::vector<uint8_t> scene = Frame( { trail.get() } );
        // Opacity: alpha times the fade times 1 - t, t 0 at the head.
        const auto alpha = [&]( int x )
        {
            return int( std::lround( 0.4f * fades[frame] *
                                     ( 1.0f - ( 36.0f - ( float( x ) + 0.5f ) ) / span ) * 255.0f ) );
        };
        ExpectNear( At( scene, 35, 16 ), { 255, 128, 64, alpha( 35 ) }, "by the head" );
        ExpectNear( At( scene, 30, 16 ), { 255, 128, 64, alpha( 30 ) }, "towards the tail" );
        ExpectNear( At( scene, int( tailX ) - 2, 16 ), { 0, 0, 0, 0 }, "behind the tail" );
        ExpectNear( At( scene, 38, 16 ), { 0, 0, 0, 0 }, "ahead of the head" );
        ExpectNear( At( scene, 30, 4 ), { 0, 0, 0, 0 }, "beside the ribbon" );
    }
    EXPECT_EQ( trail->length(), 1 );
    const std::vector<uint8_t> gone = Frame( { trail.get() } );
    EXPECT_EQ( gone, std::vector<uint8_t>( gone.size(), 0 ) );
    EXPECT_EQ( kel::GfxContext_c::Get()->GetMarkerNames().Size(), markers );
}

TEST_F( MissileTrailGlTest, OfThirtyThreeTrailsInAFrameTheFirstThirtyTwoAreDrawn )
{
    constexpr int kTrails = MissileTrailDrawer::MAX_TRAILS + 1;
    StartScene( 4 * kTrails + 4, 16 );
    ASSERT_FALSE( HasFatalFailure() );
    // Trail i is a ribbon over x 4i .. 4i + 3 from y 2 to 14, its red ( i + 1 ) / 40.
    std::vector<common::StrongHandle<MissileTrail>> trails;
    std::vector<MissileTrail*> frame;
    for ( int i = 0; i < kTrails; ++i )
    {
        common::StrongHandle<MissileTrail> trail( new MissileTrail( 4 ) );
        const float x = float( 4 * i );
        trail->pushNode( { x, 2.0f }, { x + 3.0f, 2.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
        trail->pushNode( { x, 14.0f }, { x + 3.0f, 14.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f } );
        trail->setColour( { float( i + 1 ) / 40.0f, 1.0f, 0.0f, 1.0f } );
        trails.push_back( trail );
        frame.push_back( trail.get() );
    }
    const std::vector<uint8_t> scene = Frame( frame );
    for ( int i = 0; i < kTrails; ++i )
    {
        const Pixel pixel = At( scene, 4 * i + 1, 8 );
        if ( i < MissileTrailDrawer::MAX_TRAILS )
        {
            EXPECT_LE( std::abs( pixel[0] - int( std::lround( float( i + 1 ) / 40.0f * 255.0f ) ) ), 1 ) << i;
            EXPECT_EQ( pixel[1], 255 ) << i;
            EXPECT_GT( pixel[3], 0 ) << i;
        }
        else
            ExpectNear( pixel, { 0, 0, 0, 0 }, "the 33rd trail" );
    }
}

} // namespace
