/*
 * Draws a 2 x 2 checker across the frame through sampler objects and through texture parameters,
 * and compares the red channels byte for byte. The fixture's SetUp makes the program, the quad and
 * the texture anew for each test, once the base has a current context and has set the
 * capabilities. DrawWith then binds a sampler on unit 0, draws and reads the frame back. The
 * capabilities are global, so a test that changes them puts m_driverCaps back before it goes on.
 * The second test draws nothing and asks the driver for the binding and the parameters instead.
 */
#include "graphics/gl/GlSamplerState.h"
#include "GlObjectTestContext.h"
#include "GlTestProgram.h"
#include "core/container/IntrusivePtr.h"
#include "graphics/gl/GlBuffer.h"
#include "graphics/gl/GlTexture.h"
#include "graphics/gl/GlVertexArray.h"
#include "graphics/gl/GlVertexDeclaration.h"

#include <algorithm>
#include <vector>

using namespace kel;

namespace
{
// Equal to the side of the hidden 64 x 64 window, so the viewport fills it and glReadPixels stays
// inside it.
constexpr int kSide = 64;

// An RGBA texture with empty levels; the test writes its texels.
class TestTexture_c : public GlTexture_c
{
public:
    ~TestTexture_c() override { glDeleteTextures( 1, &m_glObject ); }

    s32 GetId() const override { return -1; }
    bool Create( int width, int height, int mipLevels, SurfaceFormat_e format, int type, int ) override
    {
        glGenTextures( 1, &m_glObject );
        glBindTexture( GL_TEXTURE_2D, m_glObject );
        // Level sides halve and stop at 1: 256 x 256 with 9 levels runs 256, 128 and so on down to
        // 1. The null pointer reserves storage and leaves the texels undefined.
        for ( int level = 0; level < mipLevels; ++level )
            glTexImage2D( GL_TEXTURE_2D, level, GL_RGBA8, std::max( width >> level, 1 ),
                          std::max( height >> level, 1 ), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr );
        glBindTexture( GL_TEXTURE_2D, 0 );
        // The base's Create is not called, so the inherited description has to be filled here.
        m_surface = Surface_c{ width, height, format, 0 };
        m_mipLevelCount = mipLevels;
        m_type = type;
        return true;
    }
    bool Load( const char* ) override { return false; }
    bool Lock( TextureLockInfo_c&, int, TextureLockMode_e ) override { return false; }
    void Unlock( int ) override {}
};

const char* const kVertexSource = "#version 120\n"
                                  "attribute vec4 inPosition;\n"
                                  "attribute vec4 inTexCoord;\n"
                                  "varying vec2 uv;\n"
                                  "void main() { gl_Position = inPosition; uv = inTexCoord.xy; }\n";
const char* const kFragmentSource = "#version 120\n"
                                    "uniform sampler2D picture;\n"
                                    "varying vec2 uv;\n"
                                    "void main() { gl_FragColor = texture2D( picture, uv ); }\n";
} // namespace

class GlSamplerStateTest : public GlObjectTestContext
{
protected:
    void SetUp() override
    {
        GlObjectTestContext::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it is asked
        // about before any call that needs a context.
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_program = MakeTestProgram( kVertexSource, kFragmentSource );
        ASSERT_NE( m_program, 0u );
        // In strip order: lower left, lower right, upper left, upper right. With u and v from 0 to
        // 1 each texel spreads over 32 x 32 pixels.
        const float quad[] = { -1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1 }; // x, y, u, v
        IntrusivePtr_c<GlVertexDeclaration_c> declaration( new GlVertexDeclaration_c() );
        // Two floats feed a vec4 attribute; OpenGL fills z with 0 and w with 1, which makes a
        // valid position.
        declaration->AddAttribute( 0, VertexDeclaration_c::kPosition, VertexDeclaration_c::kFloat32, 2, 0 );
        declaration->AddAttribute( 0, VertexDeclaration_c::kTexCoord, VertexDeclaration_c::kFloat32, 2, 0 );
        ASSERT_TRUE( declaration->Create() );
        m_quad.declaration = declaration;
        m_quad.buffers[0] =
            new GlBuffer_c( GfxBufferDesc_c( kBufferVertex, kUsageStatic, sizeof( quad ), quad ) );

        // A 2 x 2 black and white checker.
        m_texture = new TestTexture_c();
        ASSERT_TRUE( m_texture->Create( 2, 2, 1, kFormatA8R8G8B8, kTexture2d, 0 ) );
        const u8 texels[] = { 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255 };
        glBindTexture( GL_TEXTURE_2D, m_texture->GetGlObject() );
        glTexSubImage2D( GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, texels );
        glBindTexture( GL_TEXTURE_2D, 0 );
    }

    void TearDown() override
    {
        // Still 0 when SetUp stopped early; the entry points may not be loaded then, so nothing is
        // called.
        if ( m_program != 0 )
            glDeleteProgram( m_program );
        GlObjectTestContext::TearDown();
    }

    // Draws the quad through sampler on unit 0 and reads the frame's red channel.
    std::vector<u8> DrawWith( SamplerState_c& sampler )
    {
        glViewport( 0, 0, kSide, kSide );
        // No red in the clear colour: a draw that leaves the frame untouched reads as zeroes and
        // fails the checks for grey and for white pixels.
        glClearColor( 0.0f, 0.0f, 1.0f, 1.0f );
        glClear( GL_COLOR_BUFFER_BIT );
        glUseProgram( m_program );
        sampler.Bind( 0 );
        const u32 enabled = SetupVertexAttributes( m_quad, 0 );
        glDrawArrays( GL_TRIANGLE_STRIP, 0, 4 );
        DisableVertexAttributes( enabled );
        // A sampler object left on the unit would override the texture's own parameters in the
        // next draw.
        glBindSampler( 0, 0 );
        glUseProgram( 0 );
        std::vector<u8> pixels( kSide * kSide * 4 );
        glReadPixels( 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() );
        std::vector<u8> red( kSide * kSide );
        for ( size_t i = 0; i < red.size(); ++i )
            red[i] = pixels[i * 4];
        return red;
    }

    GLuint m_program = 0;
    VertexArrayDesc_c m_quad;
    IntrusivePtr_c<TestTexture_c> m_texture;
};

TEST_F( GlSamplerStateTest, SamplerObjectsAndTextureParametersFilterAlike )
{
    if ( !m_driverCaps.samplerObjects )
        GTEST_SKIP() << "no sampler objects";
    const SamplerStateDesc_c linear( m_texture, kAddressClamp, kFilterLinear );
    const SamplerStateDesc_c point( m_texture, kAddressClamp, kFilterPoint );

    IntrusivePtr_c<Gl3SamplerState_c> objectLinear( new Gl3SamplerState_c( linear ) );
    const std::vector<u8> objectFrame = DrawWith( *objectLinear );
    // Only direct state access is turned off, so the same sampler object is bound along the
    // fallback path and must give the same frame.
    GlCaps_s bound = m_driverCaps;
    bound.directStateAccess = false;
    SetGlCaps( bound );
    EXPECT_EQ( DrawWith( *objectLinear ), objectFrame );
    SetGlCaps( m_driverCaps );

    IntrusivePtr_c<Gl2SamplerState_c> parameterLinear( new Gl2SamplerState_c( linear ) );
    EXPECT_EQ( DrawWith( *parameterLinear ), objectFrame );
    EXPECT_EQ( m_texture->GetLastSamplerId(), parameterLinear->GetId() );
    // Equal frames alone could both be unfiltered; linear filtering between black and white has to
    // leave some greys.
    EXPECT_TRUE(
        std::any_of( objectFrame.begin(), objectFrame.end(), []( u8 v ) { return v > 60 && v < 190; } ) );

    // Another sampler on the same texture applies its own parameters, and the first again.
    IntrusivePtr_c<Gl2SamplerState_c> parameterPoint( new Gl2SamplerState_c( point ) );
    const std::vector<u8> pointFrame = DrawWith( *parameterPoint );
    EXPECT_TRUE(
        std::all_of( pointFrame.begin(), pointFrame.end(), []( u8 v ) { return v == 0 || v == 255; } ) );
    // Two of the four texels are white, so half of the 4096 pixels, 2048, must be.
    EXPECT_EQ( std::count( pointFrame.begin(), pointFrame.end(), 255 ), kSide * kSide / 2 );
    // The texture now holds the point parameters. The linear sampler has to set its own again, or
    // this frame would have no greys.
    EXPECT_EQ( DrawWith( *parameterLinear ), objectFrame );
}

TEST_F( GlSamplerStateTest, TextureParametersFollowTheLevelsAndMissingTexturesUnbind )
{
    IntrusivePtr_c<TestTexture_c> mipmapped( new TestTexture_c() );
    ASSERT_TRUE( mipmapped->Create( 256, 256, 9, kFormatA8R8G8B8, kTexture2d, 0 ) );
    IntrusivePtr_c<Gl2SamplerState_c> sampler(
        new Gl2SamplerState_c( SamplerStateDesc_c( mipmapped, kAddressBorder, kFilterLinear ) ) );
    // Bind leaves unit 3 active, and the queries below read the active unit.
    sampler->Bind( 3 );
    GLint value = 0;
    glGetIntegerv( GL_TEXTURE_BINDING_2D, &value );
    EXPECT_EQ( GLuint( value ), mipmapped->GetGlObject() );
    glGetTexParameteriv( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value );
    EXPECT_EQ( value, GL_LINEAR_MIPMAP_LINEAR );
    glGetTexParameteriv( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value );
    EXPECT_EQ( value, GL_CLAMP_TO_BORDER );

    // With no texture to bind, the sampler must clear the unit, or the mipmapped texture would
    // stay on it.
    IntrusivePtr_c<Gl2SamplerState_c> empty(
        new Gl2SamplerState_c( SamplerStateDesc_c( nullptr, kAddressWrap, kFilterPoint ) ) );
    empty->Bind( 3 );
    glGetIntegerv( GL_TEXTURE_BINDING_2D, &value );
    EXPECT_EQ( value, 0 );
    glGetIntegerv( GL_ACTIVE_TEXTURE, &value );
    EXPECT_EQ( value, GL_TEXTURE3 );
    glActiveTexture( GL_TEXTURE0 );
}
