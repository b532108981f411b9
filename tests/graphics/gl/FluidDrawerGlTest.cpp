// The fluid drawer's targets and shared textures on the real device: which targets its clears
// reach, the haze targets' border, the second colour target of the generation pass and the
// bytes of the CPU-built textures as the GPU holds them.

#include <GL/glew.h>

#include "GlTestProgram.h"
#include "GlWrapTestContext.h"
#include "graphics/gl/GlTexture.h"
#include "liquid/drawers/FluidDrawer.h"

#include <cstdlib>
#include <string>
#include <vector>

using fluidtest::FluidDrawer;

namespace
{

// Four different values, none of them 0, 128 or 255, so a clear to zero or to the neutral
// velocity, or a swap of channels, shows up in a comparison.
const std::vector<uint8_t> kFill = { 51, 102, 153, 204 };

// Makes a fresh drawer for each test. The static helpers fill and read textures with plain GL
// calls, so the checks do not depend on the drawer's own passes.
class FluidDrawerGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_drawer = common::StrongHandle<FluidDrawer>(
            new FluidDrawer( 64, 2000.0f, 1000.0f, 512, 256, zon::DefaultVramManager::Get() ) );
    }
    void TearDown() override
    {
        // The order matters: the drawer goes first, then the resources shared by all drawers, and
        // the base takes the device down last. Shared textures kept past this point would belong
        // to a device that is gone when the next test starts.
        m_drawer = nullptr;
        FluidDrawer::Shutdown();
        GlWrapTestContext::TearDown();
    }

    static GLuint GlName( const zon::Texture2DObject& texture )
    {
        // The cast is unchecked and relies on the textures coming from the OpenGL device.
        return static_cast<const kel::GlTexture_c*>( texture.getTexture().Get() )->GetGlObject();
    }

    // Every texel of texture set to the four bytes.
    static void Fill( const zon::Texture2DObject& texture, const std::vector<uint8_t>& rgba )
    {
        // Writes level 0 directly, without a frame buffer, so colour mask and scissor have no
        // effect on it. The vector must hold at least four bytes.
        glClearTexImage( GlName( texture ), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data() );
    }

    // Level 0 of texture in the format, one byte per channel.
    static std::vector<uint8_t> Read( const zon::Texture2DObject& texture, GLenum format = GL_RGBA )
    {
        // Other formats than GL_RGBA count as one channel, so pass only single-channel ones such
        // as GL_ALPHA.
        const std::size_t channels = format == GL_RGBA ? 4 : 1;
        std::vector<uint8_t> bytes( std::size_t( texture.getWidth() ) * texture.getHeight() * channels );
        glBindTexture( GL_TEXTURE_2D, GlName( texture ) );
        // With the default alignment of 4, GL pads rows: a one-channel row of 5 texels would take
        // 8 bytes, and the data would no longer fit the tightly sized vector.
        glPixelStorei( GL_PACK_ALIGNMENT, 1 );
        glGetTexImage( GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data() );
        glBindTexture( GL_TEXTURE_2D, 0 );
        return bytes;
    }

    // True when every texel of texture is within one step of rgba on each channel.
    static bool AllNear( const zon::Texture2DObject& texture, const std::vector<uint8_t>& rgba )
    {
        const std::vector<uint8_t> bytes = Read( texture );
        for ( std::size_t i = 0; i < bytes.size(); ++i )
            if ( std::abs( int( bytes[i] ) - int( rgba[i % 4] ) ) > 1 )
                return false;
        // The loop finds no mismatch in an empty read, so that case has to fail here.
        return !bytes.empty();
    }

    common::StrongHandle<FluidDrawer> m_drawer;
};

TEST_F( FluidDrawerGlTest, ClearOffscreenClearsResampleStreamAndBothHazesOnly )
{
    const struct
    {
        const glutils::OffscreenBits* target;
        const char* name;
        bool cleared;
    } targets[] = {
        { &m_drawer->generationTarget(), "FluidGen", false },
        { &m_drawer->blurTarget(), "FluidBlur", false },
        { &m_drawer->velocityTarget(), "FluidVelocity", false },
        { &m_drawer->finalTarget(), "FluidFinal", false },
        { &m_drawer->resampleTarget(), "FluidResample", true },
        { &m_drawer->streamTarget(), "FluidStream", true },
        { &m_drawer->hazeTarget( 0 ), "Haze 0", true },
        { &m_drawer->hazeTarget( 1 ), "Haze 1", true },
    };
    // All targets are filled before the single clear, so a clear that reaches a neighbour is
    // caught as well as one that misses its own target.
    for ( const auto& t : targets )
        Fill( *t.target->getColourTexture(), kFill );
    m_drawer->clearOffscreen();
    for ( const auto& t : targets )
        EXPECT_TRUE(
            AllNear( *t.target->getColourTexture(), t.cleared ? std::vector<uint8_t>( 4, 0 ) : kFill ) )
            << t.name;
}

TEST_F( FluidDrawerGlTest, ClearMakesTheVelocityNeutral )
{
    const zon::Texture2DObject& velocity = *m_drawer->velocityTarget().getColourTexture();
    EXPECT_TRUE( AllNear( velocity, { 128, 128, 0, 0 } ) ); // from the constructor
    Fill( velocity, kFill );
    // The velocity texture can also be attached to the generation target's frame buffer, so this
    // fill shows that clear() leaves the particle image alone.
    Fill( *m_drawer->generationTarget().getColourTexture(), kFill );
    m_drawer->attenuate( { 1.0f, 1.0f, 1.0f, 1.0f }, 0.5f );
    m_drawer->clear();
    EXPECT_TRUE( AllNear( velocity, { 128, 128, 0, 0 } ) );
    EXPECT_TRUE( AllNear( *m_drawer->generationTarget().getColourTexture(), kFill ) );
    EXPECT_EQ( m_drawer->attenuationColour().y, 1.0f );
}

TEST_F( FluidDrawerGlTest, HazeSampledOutsideItsAreaGivesTheBorderColour )
{
    // The vertices pass through untransformed and uv is a uniform, so every fragment samples the
    // same point and one pixel is enough to judge it.
    const GLuint program = MakeTestProgram( "void main() { gl_Position = gl_Vertex; }\n",
                                            "uniform sampler2D picture;\n"
                                            "uniform vec2 uv;\n"
                                            "void main() { gl_FragColor = texture2D( picture, uv ); }\n" );
    ASSERT_NE( program, 0u );
    // Haze 0 is sampled through its texture's own parameters, haze 1 through a sampler object.
    for ( int i = 0; i < 2; ++i )
    {
        ChangeCaps( [&]( kel::GlCaps_s& caps ) { caps.samplerObjects = i == 1; } );
        // A bound sampler object overrides the texture's own parameters; one left on unit 0 would
        // hide what haze 0 is meant to show.
        glBindSampler( 0, 0 );
        const common::StrongHandle<zon::Texture2DObject>& haze = m_drawer->hazeTarget( i ).getColourTexture();
        // Red with full alpha differs from the expected border colour in all four channels.
        Fill( *haze, { 255, 0, 0, 255 } );
        haze->bind_to_unit( 0 );
        glUseProgram( program );
        glUniform1i( glGetUniformLocation( program, "picture" ), 0 );
        glBindFramebuffer( GL_FRAMEBUFFER, 0 );
        glDrawBuffer( GL_BACK );
        // One pixel in size, so the quad covers just the pixel that is read back.
        glViewport( 0, 0, 1, 1 );
        glDisable( GL_BLEND );
        glDisable( GL_SCISSOR_TEST );
        glDisable( GL_DEPTH_TEST );
        glColorMask( GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE );
        const struct
        {
            float u, v;
            std::vector<unsigned> rgba;
        } samples[] = {
            { -0.5f, 0.5f, { 0, 128, 128, 0 } },
            { 0.5f, 1.75f, { 0, 128, 128, 0 } },
            { 0.5f, 0.5f, { 255, 0, 0, 255 } },
        };
        for ( const auto& s : samples )
        {
            glUniform2f( glGetUniformLocation( program, "uv" ), s.u, s.v );
            glBegin( GL_QUADS );
            glVertex2f( -1.0f, -1.0f );
            glVertex2f( 1.0f, -1.0f );
            glVertex2f( 1.0f, 1.0f );
            glVertex2f( -1.0f, 1.0f );
            glEnd();
            const std::vector<unsigned> pixel = ReadPixel( 0, 0 );
            for ( int c = 0; c < 4; ++c )
                EXPECT_LE( std::abs( int( pixel[c] ) - int( s.rgba[c] ) ), 1 )
                    << "haze " << i << " at " << s.u << ", " << s.v << " channel " << c;
        }
        glUseProgram( 0 );
        zon::TextureObject::unbind_unit( 0 );
    }
    // The program is no longer current after the loop, so GL can delete it at once.
    glDeleteProgram( program );
}

TEST_F( FluidDrawerGlTest, VelocityIsTheGenerationTargetsSecondColourTarget )
{
    // The checks below hold only on the one-draw path, which needs blending set per target.
    ASSERT_TRUE( m_device->HasPerTargetBlending() );
    ASSERT_TRUE( FluidDrawer::s_res.mrtBlend );
    const zon::FrameBufferObject::FrameDetails& details =
        m_drawer->generationTarget().getFrameBufferObject()->getDetails();
    // Compares the object pointers: the attachments must be the targets' own textures, not others
    // with equal contents.
    EXPECT_EQ( details.textures[zon::FrameBufferObject::COLOR_ATTACHMENT0].get(),
               m_drawer->generationTarget().getColourTexture().get() );
    EXPECT_EQ( details.textures[zon::FrameBufferObject::COLOR_ATTACHMENT1].get(),
               m_drawer->velocityTarget().getColourTexture().get() );
    EXPECT_FALSE( FluidDrawer::s_res.velocity ); // the generation pass draws the velocity too
}

TEST_F( FluidDrawerGlTest, SharedTexturesHoldTheirBytesInMemoryOrder )
{
    // Filled by the time SetUp has made a drawer. The comparisons are exact and cover the length
    // too, so a texture of another size fails, as does one with red and blue exchanged where those
    // bytes differ.
    const FluidDrawer::DrawResources& res = FluidDrawer::s_res;
    EXPECT_EQ( Read( *res.falloff, GL_ALPHA ), FluidDrawer::FalloffBytes() );
    EXPECT_EQ( Read( *res.tooningRamp ), FluidDrawer::TooningRampBytes() );
    for ( int i = 0; i < 3; ++i )
        EXPECT_EQ( Read( *res.lattice[i] ), FluidDrawer::LatticeBytes( i ) ) << "table " << i;
}

} // namespace
