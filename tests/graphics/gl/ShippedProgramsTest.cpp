/*
 * Loads vertex and pixel program pairs from the mounted pack, checks that they link and expose the
 * names drawing looks up, then draws with the textured, plain colour and blit pairs and reads
 * pixels back. StartQuad comes first in a drawing test, because it binds the program and the
 * constants are reserved from whichever program is bound. The matrix and the texture follow where
 * the program takes them, and DrawQuad issues the draw. The suite runs twice, with uniform buffers
 * allowed and with them turned off.
 */
#include "GlDataPackTestContext.h"
#include "core/maths/Matrix.h"
#include "graphics/gl/GlShaderProgram.h"

#include <string>
#include <vector>

using namespace kel;

namespace
{
// A program the render layer loads, as its files sit in the build's pack of data/.
struct ShippedProgram_s
{
    const char* name; // under data-win32/, without ".vp.gl" and ".fp.gl"
    bool transformed; // takes "_ModelviewProjection" among its vertex constants
    bool sampled;     // samples texture unit 0
};
const ShippedProgram_s kTextured = { "lib/zon/default", true, true };
const ShippedProgram_s kPlainColour = { "lib/zon/defaultPC", true, false };
// Takes no matrix, so the quad's corners must already be in clip space, as StartQuad writes them.
const ShippedProgram_s kBlit = { "blit", false, true };
const ShippedProgram_s kSprite = { "sprite", true, true };
// The link test walks this table; a program added here gets its names checked there but no pixel
// test.
const ShippedProgram_s kShippedPrograms[] = { kTextured, kPlainColour, kBlit, kSprite };

const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };

// Vertex position, colour and texture coordinate, as the drawing code hands them.
struct Vertex_s
{
    float xy[2];
    float rgba[4];
    float uv[2];
};

// The device on a window with the pack of data/ mounted over the files, uniform buffers on
// or off as the parameter says.
class ShippedProgramsTest : public GlDataPackTestContext, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base only returns from the base's own SetUp, so both are
        // tested for before the device is used.
        GlDataPackTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        // The parameter can only take uniform buffers away: on a device without them the On run
        // also goes without.
        ChangeCaps( [&]( GlCaps_s& caps ) { caps.uniformBuffers = caps.uniformBuffers && GetParam(); } );
    }

    // The program of the shipped stage files; null when either does not compile.
    IntrusivePtr_c<ShaderProgram_c> Load( const ShippedProgram_s& program )
    {
        // For kBlit this gives data-win32/blit.vp.gl and data-win32/blit.fp.gl.
        const std::string path = std::string( "data-win32/" ) + program.name;
        return m_device->GetShaderProgram( m_device->GetVertexShader( ( path + ".vp.gl" ).c_str() ),
                                           m_device->GetPixelShader( ( path + ".fp.gl" ).c_str() ) );
    }

    // Binds program on a cleared black frame with no depth test and a full-viewport quad of
    // one colour whose texture coordinates span the texture.
    void StartQuad( const IntrusivePtr_c<ShaderProgram_c>& program, const float ( &rgba )[4] )
    {
        GfxContext_c* context = GfxContext_c::Get();
        context->BindShaderProgram( program );
        StartDrawing();

        std::vector<Vertex_s> quad;
        // The corners run round the rectangle from the lower left, the order kQuads needs;
        // swapping two would cross the quad over itself.
        const float corners[4][2] = { { -1.0f, -1.0f }, { 1.0f, -1.0f }, { 1.0f, 1.0f }, { -1.0f, 1.0f } };
        // Texture coordinates map -1..1 to 0..1: the corner (1, -1) gets (1, 0).
        for ( const auto& corner : corners )
            quad.push_back( { { corner[0], corner[1] },
                              { rgba[0], rgba[1], rgba[2], rgba[3] },
                              { ( corner[0] + 1.0f ) * 0.5f, ( corner[1] + 1.0f ) * 0.5f } } );
        IntrusivePtr_c<VertexDeclaration_c> declaration = m_device->CreateVertexDeclaration();
        // The float counts 2, 4 and 2 follow the fields of Vertex_s in order, so a change to the
        // struct has to be made here too.
        declaration->AddAttribute( 0, VertexDeclaration_c::kPosition, VertexDeclaration_c::kFloat32, 2, 0 );
        declaration->AddAttribute( 0, VertexDeclaration_c::kColour, VertexDeclaration_c::kFloat32, 4, 0 );
        declaration->AddAttribute( 0, VertexDeclaration_c::kTexCoord, VertexDeclaration_c::kFloat32, 2, 0 );
        ASSERT_TRUE( declaration->Create() );
        VertexArrayDesc_c desc;
        desc.declaration = declaration;
        desc.buffers[0] = m_device->CreateBuffer( GfxBufferDesc_c(
            kBufferVertex, kUsageStatic, int( quad.size() * sizeof( Vertex_s ) ), quad.data() ) );
        context->BindVertexArray( m_device->CreateVertexArray( desc ) );
    }

    // Sets the model-view-projection constant as the drawing code does: transposed.
    void SetModelviewProjection( const math::matrix& matrix )
    {
        // The block belongs to the bound program, so StartQuad has to run before this.
        ConstantBuffer_c& block = GfxContext_c::Get()->ReserveVertexConstants( -1, -1 );
        const int index = block.GetIndex( MakeStrId( "_ModelviewProjection" ) );
        // A program without the matrix, such as kBlit, stops here before a negative index can
        // reach Set.
        ASSERT_GE( index, 0 );
        const math::matrix transposed = matrix.transpose();
        block.Set( index, transposed.m, sizeof( transposed.m ) );
    }

    // A 2 x 2 texture of one colour (red, green, blue, alpha) on pixel unit 0.
    void BindTexture( u8 red, u8 green, u8 blue )
    {
        m_texture = m_device->CreateTexture();
        ASSERT_TRUE( m_texture && m_texture->Create( 2, 2, 1, kFormatA8R8G8B8, kTexture2d, 0 ) );
        // 2 x 2 pixels of 4 bytes, so i steps through 0, 4, 8 and 12.
        u8 pixels[16];
        for ( int i = 0; i < 16; i += 4 )
        {
            pixels[i] = red;
            pixels[i + 1] = green;
            pixels[i + 2] = blue;
            pixels[i + 3] = 255;
        }
        m_texture->CopyData( 0, pixels );
        GfxContext_c::Get()->BindPixelSampler(
            0, m_device->CreateSamplerState( SamplerStateDesc_c( m_texture, kAddressClamp, kFilterPoint ) ) );
    }

    void DrawQuad()
    {
        // Comes after the program, vertices, constants and sampler are set, directly before the
        // draw of the quad's 4 vertices.
        GfxContext_c::Get()->PrepareDraw();
        m_context->Draw( kQuads, 0, 4 );
    }

    // Keeps the texture referenced for as long as the fixture lives; another BindTexture replaces
    // it.
    IntrusivePtr_c<Texture_c> m_texture;
};

// The identity with x moved right by a half of the viewport's width.
const math::matrix kRightHalf( { 1.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f, 0.0f },
                               { 0.0f, 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f, 1.0f } );
const math::matrix kIdentity( { 1.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f, 0.0f },
                              { 0.0f, 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 1.0f } );

TEST_P( ShippedProgramsTest, EveryProgramLinksWithTheNamesTheDrawingCodeUses )
{
    for ( const ShippedProgram_s& shipped : kShippedPrograms )
    {
        const IntrusivePtr_c<ShaderProgram_c> program = Load( shipped );
        ASSERT_NE( program, nullptr ) << shipped.name;
        // The cast relies on the fixture's device being the OpenGL one, and on the null check
        // above.
        const GLuint object = static_cast<const GlShaderProgram_c*>( program.Get() )->GetGlObject();
        GLint linked = GL_FALSE;
        glGetProgramiv( object, GL_LINK_STATUS, &linked );
        EXPECT_EQ( linked, GL_TRUE ) << shipped.name;

        // Bound so that the constants reserved next are laid out for this program and not the
        // previous one in the loop.
        GfxContext_c::Get()->BindShaderProgram( program );
        const ConstantBuffer_c& block = GfxContext_c::Get()->ReserveVertexConstants( -1, -1 );
        const int index = block.GetIndex( MakeStrId( "_ModelviewProjection" ) );
        // Checked both ways: kBlit must lack the matrix just as the others must have it.
        EXPECT_EQ( index >= 0, shipped.transformed ) << shipped.name;
        if ( index >= 0 )
        {
            EXPECT_EQ( block.GetLayout()->GetConstants()[index].type, kConstantFloat4x4 ) << shipped.name;
        }

        // Texture holders look the sampler up by "_" + their name.
        EXPECT_EQ( program->GetPixelShader()->GetTextureUnit( MakeStrId( "_Tex" ) ),
                   shipped.sampled ? 0 : -1 )
            << shipped.name;
        if ( shipped.sampled )
        {
            // Starts at -1 because a failed query leaves the variable untouched; 0 would pass for
            // a sampler that is missing.
            GLint unit = -1;
            glGetUniformiv( object, glGetUniformLocation( object, "_Tex" ), &unit );
            EXPECT_EQ( unit, 0 ) << shipped.name;
        }
    }
    GfxContext_c::Get()->BindShaderProgram( nullptr );
}

TEST_P( ShippedProgramsTest, PlainColourDrawsTheVertexColourThroughTheMatrix )
{
    const float green[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
    StartQuad( Load( kPlainColour ), green );
    SetModelviewProjection( kIdentity );
    DrawQuad();
    // Two opposite corners, one pixel in from the edges, show that the quad fills the viewport.
    EXPECT_EQ( ReadPixel( 1, 1 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width - 2, m_height - 2 ), kGreen );

    // Clip space is 2 wide, so a shift of 1 moves the quad from -1..1 to 0..2: the left half is
    // left bare and the part beyond 1 is clipped.
    SetModelviewProjection( kRightHalf );
    // Without this clear the green of the first draw would still cover the left half. Program and
    // vertices stay bound from StartQuad.
    m_context->Clear( Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 1.0f, 0, kClearColour );
    DrawQuad();
    EXPECT_EQ( ReadPixel( m_width / 4, m_height / 2 ), kBlack );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height / 2 ), kGreen );
}

TEST_P( ShippedProgramsTest, TexturedDrawsTheTextureTimesTheVertexColour )
{
    const float cyan[4] = { 0.0f, 1.0f, 1.0f, 1.0f };
    StartQuad( Load( kTextured ), cyan );
    // Yellow (1, 1, 0) times cyan (0, 1, 1) is (0, 1, 0). Texture or vertex colour alone would not
    // give green, nor would red and blue swapped in the texture, which would leave cyan.
    BindTexture( 255, 255, 0 );
    SetModelviewProjection( kIdentity );
    DrawQuad();
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kGreen ) << "yellow times cyan";
    GfxContext_c::Get()->BindPixelSampler( 0, nullptr );
}

TEST_P( ShippedProgramsTest, BlitCopiesTheSampledColour )
{
    // Black vertices prove that the colour comes from the texture alone: multiplied in, they would
    // turn the result black.
    const float black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    StartQuad( Load( kBlit ), black );
    BindTexture( 0, 255, 0 );
    DrawQuad();
    EXPECT_EQ( ReadPixel( 1, 1 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width - 2, m_height - 2 ), kGreen );
    GfxContext_c::Get()->BindPixelSampler( 0, nullptr );
}

// Bool() yields false and true, and the lambda ends the test names in Off and On instead of an
// index.
INSTANTIATE_TEST_SUITE_P( UniformBuffers, ShippedProgramsTest, ::testing::Bool(),
                          []( const ::testing::TestParamInfo<bool>& info )
                          { return info.param ? "On" : "Off"; } );
} // namespace
