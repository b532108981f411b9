// A texture made by a script from a TGA file, drawn with a script shader over the shipped
// default programs on the real device and read back in the file's colours.

#include "GlDataPackTestContext.h"
#include "render/ScriptShaderBinding.h"
#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "render/textures/RasterImage.h"
#include "render/zon/GlWrap.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };
const std::vector<unsigned> kWhite = { 255, 255, 255, 255 };

// The script machine's wrapper on the real device, identity matrices, a black frame.
class ScriptTextureDrawTest : public GlDataPackTestContext, public ScriptRunner
{
protected:
    void SetUp() override
    {
        GlDataPackTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_wrap = common::StrongHandle<zon::GlWrap>( new zon::GlWrap );
        m_savedWrap = std::exchange( zon::GlWrap::_context, m_wrap.get() );
        m_wrap->init();
        m_wrap->viewport( 0, 0, m_width, m_height );
        StartDrawing();
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::gm_shader_init( m_machine );
        lumo2d::gm_texture_init( m_machine );
    }

    void TearDown() override
    {
        if ( m_wrap )
        {
            m_machine.ResetAndFreeMemory();
            zon::GlWrap::_context = m_savedWrap;
            m_wrap = nullptr;
        }
        GlDataPackTestContext::TearDown();
    }

    // A TGA of side x side pixels, rows bottom first, given as bytes red, green, blue, alpha and
    // repeated to fill it; the path to name it by, without extension.
    std::string WriteTga( const std::string& name, int side, const std::vector<unsigned char>& pixels )
    {
        textures::RasterImage image;
        EXPECT_TRUE( image.make( side, side, textures::ABGR32 ) );
        for ( std::size_t i = 0; i < std::size_t( side * side * 4 ); ++i )
            image.pixels()[i] = pixels[i % pixels.size()];
        const std::string folder = ( m_folder.Path() / "data-win32" ).string();
        std::filesystem::create_directories( folder );
        EXPECT_TRUE( image.saveTga( folder + "/" + name + ".tga" ) );
        return folder + "/" + name;
    }

    // The script text of a quad over window pixels x0 .. x1, y0 .. y1, white, texture 0 .. 1.
    std::string QuadOver( int x0, int y0, int x1, int y1 ) const
    {
        const auto x = [&]( int px )
        { return std::to_string( float( px ) / float( m_width ) * 2.0f - 1.0f ); };
        const auto y = [&]( int py )
        { return std::to_string( float( py ) / float( m_height ) * 2.0f - 1.0f ); };
        const std::string white = "vector4( 1, 1, 1, 1 ), ";
        return "vector3( " + x( x0 ) + ", " + y( y0 ) + ", 0 ), vector3( " + x( x1 ) + ", " + y( y0 ) +
               ", 0 ), vector3( " + x( x1 ) + ", " + y( y1 ) + ", 0 ), vector3( " + x( x0 ) + ", " + y( y1 ) +
               ", 0 ), " + white + white + white + white +
               "vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 )";
    }

    common::StrongHandle<zon::GlWrap> m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
};
} // namespace

TEST_F( ScriptTextureDrawTest, AScriptShaderDrawsAScriptTextureInItsOwnColours )
{
    SetGlobal( "path", gmVariable( m_machine.AllocStringObject(
                           WriteTga( "checker", 2,
                                     { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 } )
                               .c_str() ) ) );
    EXPECT_EQ(
        RunScript(
            "global vram = Z.NewVramManager();"
            "global tex = Z.NewTexture( vram, path );"
            "global size = tex.GetSize();"
            "Z.SetTextureParameters( tex, 2 );"
            "global shader = Z.NewShader( vram, \"lib/zon/default\" );"
            "shader.SetTexture( 0, tex );"
            "Z.DrawTexturedQuadShader( shader,"
            "  vector3( -1, -1, 0 ), vector3( 1, -1, 0 ), vector3( 1, 1, 0 ), vector3( -1, 1, 0 ),"
            "  vector4( 1, 1, 1, 1 ), vector4( 1, 1, 1, 1 ), vector4( 1, 1, 1, 1 ), vector4( 1, 1, 1, 1 ),"
            "  vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ) );" ),
        "" );
    ASSERT_EQ( Global( "size" ).m_type, GM_VEC3 );
    EXPECT_EQ( Global( "size" ).m_value.m_vec3[0], 2.0f );
    EXPECT_EQ( kel::GfxContext_c::Get()->GetShaderProgram(),
               m_wrap->getDefaultShader()->getTexturedProgram() );
    EXPECT_EQ( ReadPixel( m_width / 4, m_height / 4 ), kRed );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height / 4 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width / 4, m_height * 3 / 4 ), kBlue );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height * 3 / 4 ), kWhite );
}

TEST_F( ScriptTextureDrawTest, TheDefaultShaderDrawsARedTextureRedAndAMipmappedOneAtEveryLevel )
{
    const std::string red = WriteTga( "red", 16, { 255, 0, 0, 255 } );
    SetGlobal( "path", gmVariable( m_machine.AllocStringObject( red.c_str() ) ) );
    // Whole window: level 0 magnified. 2 x 2 pixels: the 16 x 16 texture is minified to its
    // lower levels, which sample black unless they were uploaded.
    EXPECT_EQ( RunScript( "global vram = Z.NewVramManager();"
                          "global tex = Z.NewTexture( vram, path );"
                          "global mipmapped = Z.NewTexture( vram, path, 1 );"
                          "Z.DrawTexturedQuadTexture( tex, " +
                          QuadOver( 0, 0, m_width, m_height ) + " );" ),
               "" );
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kRed );
    m_context->Clear( kel::Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 1.0f, 0, kel::kClearColour );
    EXPECT_EQ( RunScript( "Z.DrawTexturedQuadTexture( mipmapped, " + QuadOver( 0, 0, 2, 2 ) + " );" ), "" );
    EXPECT_EQ( ReadPixel( 0, 0 ), kRed );
    EXPECT_EQ( ReadPixel( 1, 1 ), kRed );
    EXPECT_EQ( ReadPixel( 2, 2 ), ( std::vector<unsigned>{ 0, 0, 0, 255 } ) );
}
