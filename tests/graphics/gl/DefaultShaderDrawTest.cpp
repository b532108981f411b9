/*
 * Draws a quad with the wrapper's default shader and reads back buffer pixels to see which program
 * ran, which matrix it used and what it sampled. The fixture first checks that both default
 * programs exist and sets the colour to yellow. A test then sets the texture state and matrices,
 * calls the default shader's begin(), draws and reads. begin() follows those changes so that the
 * draw takes them up. The last test also loads the shipped stages through two hand-written shader
 * classes and lets the fragment one supply the texture.
 */
#include "GlWrapTestContext.h"
#include "render/zon/CgShaderInternal.h"
#include "render/zon/GlWrap.h"

#include <memory>
#include <vector>

using namespace kel;

namespace default_internal
{
// Each macro line supplies the CGParamName type that a class below hands to CgShader1Internal,
// whose parameter member then goes by the same name.
ZON_CG_PARAM_NAME( ModelviewProjection )
ZON_CG_PARAM_NAME( Tex )

// The two stages of the shipped textured default program as generated classes.
class DefaultVert : public zon::CgVertexShader,
                    public zon::CgShader1Internal<zon::CgShaderNullClass<zon::CgVertexShader>, math::matrix,
                                                  CGParamNameModelviewProjection, 0>
{
public:
    explicit DefaultVert( const common::StrongHandle<zon::VramManager>& manager ) : CgVertexShader( manager )
    {
    }
    // The string is the constant's name in the program; the outcome of the lookup stays in the
    // parameter's index, which the last test expects to be -1.
    void initialise_parameters() override { ModelviewProjection.initialise( this, "ModelviewProjection" ); }
    void set_parameters() override { ModelviewProjection.begin(); }
    void unset_parameters() override { ModelviewProjection.end(); }
};

class DefaultFrag : public zon::CgFragmentShader,
                    public zon::CgShader1Internal<zon::CgShaderNullClass<zon::CgFragmentShader>,
                                                  common::StrongHandle<zon::TextureObject>, CGParamNameTex, 0>
{
public:
    explicit DefaultFrag( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override { Tex.initialise( this, "Tex" ); }
    void set_parameters() override { Tex.begin(); }
    void unset_parameters() override { Tex.end(); }
};
} // namespace default_internal

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };
const std::vector<unsigned> kYellow = { 255, 255, 0, 255 };

// The wrapper made and started on the real device, its default shader on the shipped
// programs; the shared quad is yellow.
class DefaultShaderDrawTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before m_wrap is used.
        if ( IsSkipped() || HasFatalFailure() )
            return;
        ASSERT_NE( m_wrap->getDefaultShader(), nullptr );
        ASSERT_TRUE( m_wrap->getDefaultShader()->getTexturedProgram() );
        ASSERT_TRUE( m_wrap->getDefaultShader()->getPlainColourProgram() );
        m_wrap->color( { 1, 1, 0, 1 } );
    }

    void TearDown() override
    {
        // Released while the wrapper and device still exist; the member itself would live on until
        // the fixture is destroyed.
        m_texture = nullptr;
        GlWrapTestContext::TearDown();
    }

    // A 2 x 2 green texture.
    common::StrongHandle<zon::TextureObject> MakeGreenTexture()
    {
        common::StrongHandle<zon::Texture2DObject> texture(
            new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE( texture->allocBuffer2D( 2, 2, 17, 1, 3, 1, {} ) );
        std::vector<u8> pixels;
        for ( int i = 0; i < 4; ++i )
            pixels.insert( pixels.end(), { 0, 255, 0, 255 } );
        EXPECT_TRUE( texture->texImage2D( 0, 2, 2, 1, 3, pixels.data() ) );
        return texture;
    }

    // Two opposite corners and the middle: a quad that stops short of an edge misses one of the
    // corners.
    void ExpectCovered( const std::vector<unsigned>& colour )
    {
        EXPECT_EQ( ReadPixel( 0, 0 ), colour );
        EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), colour );
        EXPECT_EQ( ReadPixel( m_width - 1, m_height - 1 ), colour );
    }

    common::StrongHandle<zon::TextureObject> m_texture;
};
} // namespace

TEST_F( DefaultShaderDrawTest, PlainColourQuadCoversTheViewportThroughTheMatrices )
{
    zon::DefaultShader& shader = *m_wrap->getDefaultShader();
    m_wrap->disable( zon::TEXTURE_2D );
    shader.begin();
    EXPECT_EQ( GfxContext_c::Get()->GetShaderProgram(), shader.getPlainColourProgram() );
    m_wrap->drawQuad();
    ExpectCovered( kYellow );

    // Half a viewport to the right through the model-view matrix.
    m_context->Clear( Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 1.0f, 0, kClearColour );
    m_wrap->matrixMode( zon::MODELVIEW );
    // Clip space is 2 wide, so a shift of 1 is half the viewport: at 200 pixels the left edge
    // moves from 0 to 100, between the samples at 50 and 150.
    m_wrap->translate( 1.0f, 0.0f, 0.0f );
    shader.begin();
    m_wrap->drawQuad();
    EXPECT_EQ( ReadPixel( m_width / 4, m_height / 2 ), kBlack );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height / 2 ), kYellow );
}

TEST_F( DefaultShaderDrawTest, TexturedQuadSamplesTheDefaultTexture )
{
    m_texture = MakeGreenTexture();
    m_texture->bind( *m_wrap );
    m_wrap->enable( zon::TEXTURE_2D );
    m_wrap->getDefaultShader()->begin();
    EXPECT_EQ( GfxContext_c::Get()->GetShaderProgram(), m_wrap->getDefaultShader()->getTexturedProgram() );
    m_wrap->drawQuad();
    ExpectCovered( kGreen ); // green texture times the yellow quad
}

TEST_F( DefaultShaderDrawTest, GeneratedStagesBindTheirTextureAtTheShippedSamplersUnit )
{
    common::StrongHandle<default_internal::DefaultVert> vert(
        new default_internal::DefaultVert( zon::DefaultVramManager::Get() ) );
    common::StrongHandle<default_internal::DefaultFrag> frag(
        new default_internal::DefaultFrag( zon::DefaultVramManager::Get() ) );
    ASSERT_TRUE( vert->load( "lib/zon/default.vpo" ) );
    ASSERT_TRUE( frag->load( "lib/zon/default.fpo" ) );
    // Constant layouts live on OpenGL programs, not on their shaders: numeric names miss and
    // writes through the missing index do nothing.
    EXPECT_EQ( vert->ModelviewProjection.index, -1 );
    vert->set_parameter( vert->ModelviewProjection.index, math::matrix::ZERO );
    EXPECT_EQ( frag->Tex.unit, 0 );

    m_texture = MakeGreenTexture();
    // Nothing here binds the texture by hand: frag's begin() puts it on unit 0, where the default
    // program samples it, so a green quad proves the unit is right.
    frag->Tex.set( m_texture );
    vert->begin( *m_wrap );
    frag->begin( *m_wrap );
    m_wrap->enable( zon::TEXTURE_2D );
    m_wrap->matrixMode( zon::MODELVIEW );
    m_wrap->translate( 1.0f, 0.0f, 0.0f );
    m_wrap->getDefaultShader()->begin();
    m_wrap->drawQuad();
    // Ended only after the draw, in the reverse order of the begins, so the texture is still in
    // place when the quad is drawn.
    frag->end();
    vert->end();

    EXPECT_EQ( ReadPixel( m_width / 4, m_height / 2 ), kBlack );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height / 2 ), kGreen );
}
