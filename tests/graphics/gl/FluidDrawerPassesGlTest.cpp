// The liquid drawer's passes on the real device with the shipped programs: particle image and
// velocity image from the particle quads, the one-draw and two-draw paths giving the same
// images, FillScreen's blending, the haze map's distortion effects, the final pass's constants
// and the state each pass leaves.

#include "GlWrapTestContext.h"
#include "graphics/gl/GlTexture.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/drawers/FluidDrawer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using fluidtest::FluidDrawer;

namespace
{

constexpr float kWorldWidth = 512.0f;
constexpr float kWorldHeight = 256.0f;

struct Particle
{
    float x;
    float y;
    float kind;
    float speed;
};

// Gives the device's per-target blending flag a value, as a device without the extension has.
struct PerTargetBlending : kel::GfxDevice_c
{
    static void Set( kel::GfxDevice_c& device, bool on )
    {
        device.*( &PerTargetBlending::m_hasPerTargetBlending ) = on;
    }
};

class FluidDrawerPassesGlTest : public GlWrapTestContext
{
protected:
    void TearDown() override
    {
        m_drawer = nullptr;
        // The drawers' and the liquid manager's shared programs, made on this test's device.
        fluidtest::ShutdownFluidTest();
        GlWrapTestContext::TearDown();
    }

    // A new drawer over a 512 x 256 world at the origin, with the shared resources built for a
    // device with or without per-target blending.
    void MakeDrawer( bool perTarget )
    {
        m_drawer = nullptr;
        FluidDrawer::Shutdown();
        ChangeCaps( [&]( kel::GlCaps_s& caps ) { caps.drawBuffersBlend = perTarget; } );
        PerTargetBlending::Set( *m_device, perTarget );
        m_drawer = common::StrongHandle<FluidDrawer>(
            new FluidDrawer( 64, kWorldWidth, kWorldHeight, 512, 256, zon::DefaultVramManager::Get() ) );
        m_wrap->matrixMode( zon::PROJECTION );
        m_wrap->loadMatrix( math::matrix::Ortho( 0.0f, kWorldWidth, 0.0f, kWorldHeight, -1.0f, 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
    }

    // Fills the vertex array as the liquid's generate does: one quad of half size h per particle.
    void Splat( const std::vector<Particle>& particles, float h = 8.0f )
    {
        lumo2d::NBufferedVertexArray& array = *m_drawer->vertexArray();
        array.begin();
        auto* out = reinterpret_cast<float*>( array.data() );
        const float corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
        for ( const Particle& p : particles )
            for ( const auto& corner : corners )
            {
                const float vertex[12] = { p.x + ( corner[0] * 2.0f - 1.0f ) * h,
                                           p.y + ( corner[1] * 2.0f - 1.0f ) * h,
                                           0.0f,
                                           1.0f,
                                           p.kind,
                                           p.speed,
                                           0.2f,
                                           0.0f,
                                           corner[0],
                                           corner[1],
                                           0.3f,
                                           0.7f };
                out = std::copy( std::begin( vertex ), std::end( vertex ), out );
            }
        ASSERT_TRUE( array.setCount( int( particles.size() ) * 4 ) );
        array.end();
    }

    void Render()
    {
        fluidtest::TrivialFluidManager manager( 16 );
        m_drawer->render( manager );
    }

    // The target's colour texture, 4 bytes a texel, rows from the bottom.
    static std::vector<uint8_t> Read( const glutils::OffscreenBits& target )
    {
        const auto* texture =
            dynamic_cast<const kel::GlTexture_c*>( target.getColourTexture()->getTexture().Get() );
        std::vector<uint8_t> bytes( std::size_t( target.getWidth() ) * std::size_t( target.getHeight() ) *
                                    4 );
        if ( texture != nullptr )
            glGetTextureImage( texture->GetGlObject(), 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei( bytes.size() ),
                               bytes.data() );
        return bytes;
    }

    static const uint8_t* Texel( const std::vector<uint8_t>& bytes, int width, int x, int y )
    {
        return &bytes[( std::size_t( y ) * std::size_t( width ) + std::size_t( x ) ) * 4];
    }

    common::StrongHandle<FluidDrawer> m_drawer;
};

TEST_F( FluidDrawerPassesGlTest, OneParticleSplatsAtItsPlaceInBothPaths )
{
    for ( bool perTarget : { true, false } )
    {
        SCOPED_TRACE( perTarget ? "one draw" : "two draws" );
        MakeDrawer( perTarget );
        EXPECT_EQ( bool( FluidDrawer::s_res.mrtBlend ), perTarget );
        Splat( { { 100.5f, 60.5f, 0.0f, 0.5f } } );
        Render();

        const std::vector<uint8_t> gen = Read( m_drawer->generationTarget() );
        const int width = m_drawer->generationWidth();
        int peakX = -1;
        int peakY = -1;
        int peak = 0;
        for ( int y = 0; y < m_drawer->generationHeight(); ++y )
            for ( int x = 0; x < width; ++x )
                if ( Texel( gen, width, x, y )[0] > peak )
                {
                    peak = Texel( gen, width, x, y )[0];
                    peakX = x;
                    peakY = y;
                }
        EXPECT_NEAR( peakX, 100, 1 );
        EXPECT_NEAR( peakY, 60, 1 );
        EXPECT_NEAR( peak, 210, 3 ); // the falloff's centre
        const uint8_t* centre = Texel( gen, width, peakX, peakY );
        EXPECT_EQ( centre[1], 0 ); // kind 0 is red alone
        EXPECT_EQ( centre[2], 0 );
        EXPECT_EQ( centre[3], centre[0] );
        EXPECT_EQ( Texel( gen, width, 300, 200 )[0], 0 );
        EXPECT_EQ( Texel( gen, width, 300, 200 )[3], 0 );

        const std::vector<uint8_t> velocity = Read( m_drawer->velocityTarget() );
        const uint8_t* far = Texel( velocity, width, 300, 200 );
        EXPECT_NEAR( far[0], 128, 1 );
        EXPECT_NEAR( far[1], 128, 1 );
        EXPECT_EQ( far[2], 0 );
        EXPECT_GT( Texel( velocity, width, 100, 60 )[2], 20 ); // the speed
    }
}

// Two frames with attenuation between them and the screen haze drawn last (which leaves the
// blend factors (One, Zero)): the particle and velocity images agree on both paths.
TEST_F( FluidDrawerPassesGlTest, OneDrawAndTwoDrawsGiveTheSameImages )
{
    const std::vector<Particle> particles = {
        { 100.0f, 60.0f, 0.0f, 0.3f }, { 110.0f, 64.0f, 1.0f, 0.9f }, { 300.0f, 150.0f, 2.0f, 0.1f } };
    std::vector<uint8_t> images[2][2];
    for ( int path = 0; path < 2; ++path )
    {
        MakeDrawer( path == 0 );
        Splat( particles );
        Render();
        m_drawer->renderScreenHaze( m_drawer->finalTarget().getColourTexture() );
        m_drawer->attenuate( { 0.1f, 0.1f, 0.1f, 0.1f }, 0.3f );
        Splat( { particles[0], { 400.0f, 100.0f, 1.0f, 0.6f } } );
        Render();
        images[path][0] = Read( m_drawer->generationTarget() );
        images[path][1] = Read( m_drawer->velocityTarget() );
    }
    for ( int image = 0; image < 2; ++image )
    {
        SCOPED_TRACE( image == 0 ? "FluidGen" : "FluidVelocity" );
        ASSERT_EQ( images[0][image].size(), images[1][image].size() );
        int differing = 0;
        for ( std::size_t i = 0; i < images[0][image].size(); ++i )
            differing += std::abs( int( images[0][image][i] ) - int( images[1][image][i] ) ) > 1 ? 1 : 0;
        EXPECT_EQ( differing, 0 );
    }
    // The second frame faded the first frame's velocity toward neutral, not replaced it.
    const uint8_t* faded = Texel( images[0][1], m_drawer->generationWidth(), 300, 150 );
    EXPECT_GT( faded[2], 0 );
}

TEST_F( FluidDrawerPassesGlTest, FillScreenDrawsAndBlendsAsAsked )
{
    struct Case
    {
        math::v4 colour;
        bool force;
        std::vector<unsigned> expected;
    };
    // The factors in effect keep the target: a blended fill changes nothing.
    const Case cases[] = {
        { { 1, 0, 0, 0 }, false, { 0, 0, 255, 255 } },   // nothing drawn
        { { 1, 0, 0, 1 }, false, { 255, 0, 0, 255 } },   // opaque: blending off
        { { 1, 0, 0, 1 }, true, { 0, 0, 255, 255 } },    // forced: blended
        { { 1, 0, 0, 0.5f }, false, { 0, 0, 255, 255 } } // translucent: blended
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.colour.w ) + ( c.force ? " forced" : "" ) );
        m_wrap->colorMask( true, true, true, true );
        m_wrap->clearColor( 0.0f, 0.0f, 1.0f, 1.0f );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        m_wrap->enable_from_enum( zon::BLEND, false );
        m_wrap->blendFunc( zon::ZERO, zon::ONE );
        m_wrap->depthMask( true );
        fluidtest::FillScreen( c.colour, c.force );
        EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), c.expected );
        const bool drew = c.colour.w > 0.0f || c.force;
        EXPECT_EQ( m_wrap->m_blendDesc.blendEnabled, drew );
        EXPECT_EQ( m_wrap->m_depthStencilDesc.depthWriteEnabled, !drew );
    }
    m_wrap->blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
    fluidtest::FillScreen( { 1, 0, 0, 0.5f }, true );
    const std::vector<unsigned> half = ReadPixel( m_width / 2, m_height / 2 );
    EXPECT_NEAR( half[0], 128, 1 );
    EXPECT_NEAR( half[2], 127, 1 );
}

// A hot particle under an effect: the effect bends green and blue, red stays the feedback's.
TEST_F( FluidDrawerPassesGlTest, DistortionEffectsLeaveHazeRedAndEmptyTheQueue )
{
    std::vector<uint8_t> haze[2];
    for ( int withEffect = 0; withEffect < 2; ++withEffect )
    {
        MakeDrawer( true );
        m_drawer->setHazeParam( 1.0f, 1.6f );
        Splat( { { 200.0f, 100.0f, 2.0f, 0.0f } }, 20.0f );
        Render();
        if ( withEffect )
            m_drawer->addDistortionEffect( { 205.0f, 100.0f }, 30.0f, 1.0f, 1.0f );
        Render();
        EXPECT_TRUE( m_drawer->distortionEffects().empty() );
        haze[withEffect] = Read( m_drawer->hazeTarget( m_drawer->hazeIndex() ) );
    }
    const int width = m_drawer->generationWidth();
    EXPECT_GT( Texel( haze[0], width, 200, 100 )[0], 100 ); // hot
    int redChanged = 0;
    int offsetChanged = 0;
    for ( std::size_t i = 0; i < haze[0].size(); i += 4 )
    {
        redChanged += haze[0][i] != haze[1][i] ? 1 : 0;
        offsetChanged += haze[0][i + 1] != haze[1][i + 1] || haze[0][i + 2] != haze[1][i + 2] ? 1 : 0;
    }
    EXPECT_EQ( redChanged, 0 );
    EXPECT_GT( offsetChanged, 100 );
    // Away from the effect the offsets come from the feedback alone.
    EXPECT_EQ( Texel( haze[1], width, 450, 30 )[1], Texel( haze[0], width, 450, 30 )[1] );
}

// Every pass puts back the viewport, scissor, frame-buffer stack, enable stack and matrices.
TEST_F( FluidDrawerPassesGlTest, PassesRestoreTheWrapperState )
{
    MakeDrawer( true );
    Splat( { { 100.0f, 60.0f, 0.0f, 0.5f } } );
    m_wrap->viewport( 3, 4, 100, 50 );
    m_wrap->scissor( 3, 4, 100, 50 );
    const int fboIndex = m_wrap->getFBOStackIndex();
    const zon::FrameBufferObject* fbo = m_wrap->getCurrentFBO();
    const int enableIndex = m_wrap->getEnableIndex();
    const int modelviewDepth = m_wrap->getStack( zon::MODELVIEW ).getDepth();
    const int projectionDepth = m_wrap->getStack( zon::PROJECTION ).getDepth();
    fluidtest::TrivialFluidManager manager( 16 );
    m_drawer->render( manager );
    m_drawer->renderBack( manager, 0.5f );
    m_drawer->renderGlow( m_drawer->blurTarget().getColourTexture() );
    m_drawer->renderScreenHaze( m_drawer->finalTarget().getColourTexture() );
    EXPECT_EQ( m_wrap->m_viewport.x, 3 );
    EXPECT_EQ( m_wrap->m_viewport.y, 4 );
    EXPECT_EQ( m_wrap->m_viewport.width, 100 );
    EXPECT_EQ( m_wrap->m_viewport.height, 50 );
    EXPECT_EQ( m_wrap->m_scissor.x, 3 );
    EXPECT_EQ( m_wrap->m_scissor.width, 100 );
    EXPECT_EQ( m_wrap->getFBOStackIndex(), fboIndex );
    EXPECT_EQ( m_wrap->getCurrentFBO(), fbo );
    EXPECT_EQ( m_wrap->getEnableIndex(), enableIndex );
    EXPECT_EQ( m_wrap->getStack( zon::MODELVIEW ).getDepth(), modelviewDepth );
    EXPECT_EQ( m_wrap->getStack( zon::PROJECTION ).getDepth(), projectionDepth );
    EXPECT_EQ( m_wrap->getMatrixMode(), int( zon::MODELVIEW ) );
    EXPECT_EQ( kel::GfxContext_c::Get()->GetMarkerNames().Size(), 0 );
}

// A final program whose _Param1 has one element (as a driver trims an array used only at [0]):
// the 32 or 64 bytes written to it stay inside it, so _Param0 arrives whole.
TEST_F( FluidDrawerPassesGlTest, ConstantWritesStayInsideTrimmedConstants )
{
    MakeDrawer( true );
    const kel::IntrusivePtr_c<kel::ShaderProgram_c> trimmed =
        MakeProgram( "in vec4 inPosition;\n"
                     "void main() { gl_Position = vec4( inPosition.xy, 0.0, 1.0 ); }\n",
                     "//var float4 _Param1[4] :  : _Param1[0] : 1 : 1\n"
                     "//var float4 _Param0[4] :  : _Param0[0], 4 : 1 : 1\n"
                     "uniform vec4 _Param1[4];\n"
                     "uniform vec4 _Param0[4];\n"
                     "void main() { gl_FragColor = vec4( _Param1[0].x, _Param0[0].y + _Param0[1].y,\n"
                     "    _Param0[2].z + _Param0[3].z, 1.0 ); }\n" );
    ASSERT_TRUE( trimmed != nullptr );
    for ( int i = 0; i < 4; ++i )
    {
        m_drawer->setColour( 0, i, { 0.0f, 0.25f * float( i == 1 ), 0.5f * float( i == 3 ), 0.0f } );
        m_drawer->setColour( 1, i, { 0.75f, 1.0f, 1.0f, 1.0f } );
    }
    for ( int type : { 0, 1 } )
    {
        SCOPED_TRACE( type );
        ASSERT_TRUE( m_drawer->setFinalShaderType( type ) );
        FluidDrawer::s_res.final[type] = trimmed;
        m_drawer->finalizeFluid();
        const std::vector<uint8_t> final = Read( m_drawer->finalTarget() );
        EXPECT_NEAR( final[0], 191, 1 );
        EXPECT_NEAR( final[1], 64, 1 );
        EXPECT_NEAR( final[2], 128, 1 );
    }
}

} // namespace
