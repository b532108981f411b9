// A texture made by a script from a TGA file, drawn with a script shader over the shipped
// default programs on the real device and read back in the file's colours.

#include "GlDataPackTestContext.h"
#include "binds/gmStandardLibraries.h"
#include "engine/lib/textures/RasterImage.h"
#include "engine/lib/zon/GlWrap.h"
#include "lib/misc/ScriptRunner.h"
#include "lib/misc/ScriptShaderBinding.h"
#include "lib/misc/TextureBinding.h"
#include "lib/misc/VramManagerBinding.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// The four colours differ from one another, so a mirrored or turned picture puts a wrong colour at
// some point that is read.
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
        // The static pointer does not decide how long the wrapper lives; m_wrap holds it until
        // TearDown has put the old pointer back.
        m_savedWrap = std::exchange( zon::GlWrap::_context, m_wrap.get() );
        m_wrap->init();
        m_wrap->viewport( 0, 0, m_width, m_height );
        StartDrawing();
        // The script reaches Z and its functions through these bindings, so all of them have to be
        // registered before RunScript.
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        lumo2d::gm_shader_init( m_machine );
        lumo2d::gm_texture_init( m_machine );
    }

    void TearDown() override
    {
        if ( m_wrap )
        {
            // The script's globals still hold the texture, the shader and the memory manager. They
            // are freed first, while the wrapper and the OpenGL context their release may need are
            // still there.
            m_machine.ResetAndFreeMemory();
            zon::GlWrap::_context = m_savedWrap;
            m_wrap = nullptr;
        }
        GlDataPackTestContext::TearDown();
    }

    // A 2 x 2 TGA: red, green along the bottom row, blue, white along the top.
    std::string WriteCheckerTga()
    {
        textures::RasterImage image;
        EXPECT_TRUE( image.make( 2, 2, textures::ABGR32 ) );
        // Four bytes per pixel and the bottom row first: red and green, then blue and white, 16
        // bytes in all.
        const unsigned char pixels[] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };
        std::copy( std::begin( pixels ), std::end( pixels ), image.pixels() );
        const std::string folder = ( m_folder.Path() / "data-win32" ).string();
        std::filesystem::create_directories( folder );
        EXPECT_TRUE( image.saveTga( folder + "/checker.tga" ) );
        // The path is returned without the .tga ending, the form in which the script passes it to
        // Z.NewTexture.
        return folder + "/checker";
    }

    common::StrongHandle<zon::GlWrap> m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
};
} // namespace

TEST_F( ScriptTextureDrawTest, AScriptShaderDrawsAScriptTextureInItsOwnColours )
{
    // Set before the run, because the script reads the global path in its second statement.
    SetGlobal( "path", gmVariable( m_machine.AllocStringObject( WriteCheckerTga().c_str() ) ) );
    // With identity matrices the corners from -1 to 1 fill the whole viewport. Texture coordinate
    // (0, 0) is at the bottom left corner, so the file's bottom row lands at the bottom, and white
    // at all four corners leaves the texture's colours as they are.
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
    // The type is asserted first, because m_vec3 has a meaning only in a variable of type GM_VEC3.
    ASSERT_EQ( Global( "size" ).m_type, GM_VEC3 );
    EXPECT_EQ( Global( "size" ).m_value.m_vec3[0], 2.0f );
    // The script's shader has to resolve to the wrapper's own textured program, which is still the
    // current one after the draw.
    EXPECT_EQ( kel::GfxContext_c::Get()->GetShaderProgram(),
               m_wrap->getDefaultShader()->getTexturedProgram() );
    // Each texel covers a quarter of the frame. The points at one and three quarters lie in the
    // middle of the texels, away from the seams where filtering could mix colours.
    EXPECT_EQ( ReadPixel( m_width / 4, m_height / 4 ), kRed );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height / 4 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width / 4, m_height * 3 / 4 ), kBlue );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height * 3 / 4 ), kWhite );
}
