// The script type Texture and the texture functions of Z on the recording null device.

#include "ScriptRenderFixture.h"
#include "host/ScriptLibraries.h"
#include "render/TextureLoading.h"
#include "script/support/ScriptHost.h"

#include <string>

using zon::Texture2DObject;

namespace
{

// Runs scripts on the Texture type and on the texture functions of Z, then checks the native
// texture, the wrapper state or the calls the device recorded. SetUp makes a render target in the
// global t and empties the log, so that a test counts its own calls alone. The last test stands
// apart from the fixture: it sets up a bare machine through the host's library functions and
// checks only that the texture and shader functions are registered.
class TextureBindingTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        RunScript( "global t = Z.NewTexture( vram, \"Temp\" );" );
        TakeLog();
    }
    void TearDown() override
    {
        // RenderStateMethods leaves a partial write mask and its own clear colour in the wrapper,
        // so both are put back here.
        m_wrap.colorMask( true, true, true, true );
        m_wrap.clearColor( 1, 1, 1, 1 );
        ScriptRenderFixture::TearDown();
    }

    // Null when the global is not a Texture. The script object keeps ownership of what is
    // returned.
    Texture2DObject* Get( const char* global )
    {
        return static_cast<Texture2DObject*>(
            Global( global ).GetUserSafe( StrongWrapper<Texture2DObject>::s_type_id ) );
    }
};

TEST_F( TextureBindingTest, RenderTargetsTakeTheirSizeFromTheArguments )
{
    // "Temp" and "TempMain" give render targets instead of loading images. Width and height are
    // parameters 7 and 8 counted from 0, and the table form passes the same arguments by name.
    EXPECT_EQ(
        RunScript(
            "global main = Z.NewTexture( vram, \"TempMain\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 64, 32 );"
            "global wide = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 640 );"
            "global fromTable = Z.NewTexture( { vram = vram, path = \"Temp\" } );"
            "global size = t.GetSize(); global missing = Z.NewTexture( vram, \"none\", 0, 0, 0, 1 );" ),
        "" );
    const Texture2DObject* target = Get( "t" );
    ASSERT_NE( target, nullptr );
    // No size was given for t in SetUp, so it takes the default of 1920 by 1080.
    EXPECT_EQ( target->getWidth(), 1920u );
    EXPECT_EQ( target->getHeight(), 1080u );
    EXPECT_TRUE( target->isColourTarget() );
    EXPECT_EQ( target->getSamplerDesc().addressU, 1 );
    EXPECT_EQ( Get( "main" )->getWidth(), 64u );
    EXPECT_EQ( Get( "main" )->getHeight(), 32u );
    // Eight arguments give the width alone.
    EXPECT_EQ( Get( "wide" )->getWidth(), 640u );
    EXPECT_EQ( Get( "wide" )->getHeight(), 1080u );
    EXPECT_EQ( Get( "fromTable" )->getWidth(), 1920u );
    const gmVariable size = Global( "size" );
    ASSERT_EQ( size.m_type, GM_VEC3 );
    EXPECT_EQ( size.m_value.m_vec3[0], 1920.0f );
    EXPECT_EQ( size.m_value.m_vec3[1], 1080.0f );
    // The size travels as a vector3 whose third part is unused and 0.
    EXPECT_EQ( size.m_value.m_vec3[2], 0.0f );
    // Channels of images that are not there: no texture.
    EXPECT_TRUE( Global( "missing" ).IsNull() );
}

TEST_F( TextureBindingTest, TexParameterMatchesNamesAndWords )
{
    // The numbers are the sampler after the call, which starts from 1, 1 and 2. CLAMP keeps an
    // address at 1, while REPEAT, MIRRORED_REPEAT and CLAMP_TO_BORDER give 0. A name that is not
    // known acts on addressU, so SOMETHING_ELSE with REPEAT takes it from 1 to 0.
    // NEAREST_MIPMAP_LINEAR counts as nearest, filter 1, although LINEAR is in it too. The LOD
    // bias changes none of the three.
    const struct
    {
        const char* call;
        int addressU;
        int addressV;
        int magFilter;
    } cases[] = {
        { "t.TexParameter( \"TEXTURE_MAG_FILTER\", \"LINEAR\" );", 1, 1, 2 },
        { "t.TexParameter( \"TEXTURE_MAG_FILTER\", \"NEAREST_MIPMAP_LINEAR\" );", 1, 1, 1 },
        { "t.TexParameter( \"TEXTURE_WRAP_T\", \"CLAMP_TO_BORDER\" );", 1, 0, 2 },
        { "t.TexParameter( \"SOMETHING_ELSE\", \"REPEAT\" );", 0, 1, 2 },
        { "t.TexParameter( \"SOMETHING_ELSE\", \"CLAMP\" );", 1, 1, 2 },
        { "t.TexParameter( \"TEXTURE_WRAP_S_AND_MORE\", \"MIRRORED_REPEAT\" );", 0, 1, 2 },
        { "t.TexParameter( \"TEXTURE_LOD_BIAS\", 2 );", 1, 1, 2 },
    };
    Texture2DObject* texture = Get( "t" );
    for ( const auto& c : cases )
    {
        // Mode 1 restores 1, 1 and 2 before each row; otherwise the addressV of 0 from the
        // CLAMP_TO_BORDER row would fail the row after it.
        lumo2d::setTextureParameters( common::StrongHandle<Texture2DObject>( texture ), 1 );
        EXPECT_EQ( RunScript( c.call ), "" ) << c.call;
        EXPECT_EQ( texture->getSamplerDesc().addressU, c.addressU ) << c.call;
        EXPECT_EQ( texture->getSamplerDesc().addressV, c.addressV ) << c.call;
        EXPECT_EQ( texture->getSamplerDesc().magFilter, c.magFilter ) << c.call;
    }
    EXPECT_EQ( RunScript( "Z.SetTextureParameters( t, 2 );" ), "" );
    // Mode 2 takes the filter to 1, where mode 1 in the loop had set 2.
    EXPECT_EQ( texture->getSamplerDesc().minFilter, 1 );
}

TEST_F( TextureBindingTest, RenderStateMethods )
{
    EXPECT_EQ( RunScript( "t.SetMask( 1, 0.5, 1, 1 );" ), "" );
    // Red is the lowest bit and alpha the highest. The 0.5 for green is cut to 0, which leaves
    // 0b1101.
    EXPECT_EQ( m_wrap.m_blendDesc.writeMask, 0b1101u );
    EXPECT_EQ( RunScript( "t.SetMask( 3000000000.0, -0.75, -3000000000.0, 0 );" ), "" );
    // Values beyond the range of a 32-bit int still count as on, whatever their sign, and -0.75 is
    // cut to 0: red and blue remain, 0b0101.
    EXPECT_EQ( m_wrap.m_blendDesc.writeMask, 0b0101u );
    EXPECT_EQ( RunScript( "t.Clear( vector3( 0.25, 0.5, 1 ) );" ), "" );
    EXPECT_EQ( m_wrap.m_clearColour.x, 0.25f );
    // The colour came as a vector3, so its alpha is 0.
    EXPECT_EQ( m_wrap.m_clearColour.w, 0.0f );
    EXPECT_EQ( CountCalls( "Clear" ), 1 );

    // Odd numbers that no texture here has as its size, so the checks at the end can tell that
    // this very viewport came back.
    m_wrap.viewport( 3, 4, 500, 400 );
    const int depth = m_wrap.getFBOStackIndex();
    EXPECT_EQ(
        RunScript( "global main = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 64, 32 );"
                   "main.BindAsFramebuffer();" ),
        "" );
    EXPECT_EQ( m_wrap.getBoundTexture( 0 ).get(), Get( "main" ) );
    // Binding as the framebuffer also fits viewport and scissor to the 64 by 32 target.
    EXPECT_EQ( m_wrap.m_viewport.width, 64 );
    EXPECT_EQ( m_wrap.m_scissor.height, 32 );
    // Called on t although main is bound: the call ends the current framebuffer, whichever texture
    // it is made on.
    EXPECT_EQ( RunScript( "t.UnbindAsFramebuffer();" ), "" );
    EXPECT_EQ( m_wrap.getCurrentFBO(), nullptr );
    EXPECT_EQ( m_wrap.getFBOStackIndex(), depth );
    EXPECT_EQ( m_wrap.m_viewport.x, 3 );
    EXPECT_EQ( m_wrap.m_viewport.height, 400 );
}

TEST_F( TextureBindingTest, QuadsDrawFourVerticesWithTheirShader )
{
    // Four vectors, four colours and four more vectors follow the texture or shader. The colours
    // mix vector4 and vector3 because both are accepted.
    const std::string corners =
        "vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ),"
        "vector4( 1, 1, 1, 1 ), vector4( 1, 1, 1, 1 ), vector3( 1, 1, 1 ), vector3( 1, 1, 1 ),"
        "vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 )";
    m_wrap.init();
    TakeLog();
    EXPECT_EQ( RunScript( "Z.DrawTexturedQuadTexture( t, " + corners + " );" ), "" );
    EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw 6 0 4" } );
    // The next check compares the whole list of draws, so the first quad must be out of the log.
    TakeLog();
    EXPECT_EQ( RunScript( "global s = Z.NewShader( vram, \"fx/glow\" ); s.BlendMode( 0 );"
                          "Z.DrawTexturedQuadShader( s, " +
                          corners + " );" ),
               "" );
    EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw 6 0 4" } );
    EXPECT_FALSE( m_wrap.m_blendDesc.blendEnabled ); // the shader's own blend mode
    // A new shader has depth mode 0, which turns depth writes off while bound. Finding them on
    // shows that the draw also unbinds the shader.
    EXPECT_TRUE( m_wrap.m_depthStencilDesc.depthWriteEnabled );
}

TEST_F( TextureBindingTest, WrongArgumentsRaiseAndDrawNothing )
{
    // The 7 stands where parameter 7, the colour c2, belongs. Rows with a wrong first argument
    // carry this fault too, yet must report parameter 0, so arguments are checked from the front.
    const std::string rest = "vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ),"
                             "vector3( 1, 1, 1 ), vector3( 1, 1, 1 ), 7, vector3( 1, 1, 1 ),"
                             "vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 )";
    const struct
    {
        // A std::string, because some rows are joined with rest and a bare pointer into such a
        // temporary would dangle.
        std::string script;
        const char* message;
    } cases[] = {
        { "Z.NewTexture( 1, \"x\" );", "Expecting param 0 (pvrm) as zon::VramManager" },
        { "Z.NewTexture( vram, \"x\", 0, 0, 0, 1, 5 );",
          "expecting param 6 (mask_param) as vector3 or vector4" },
        { "Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 99999, 4 );",
          "expecting param 7 (width) as int from 0 to 16384" },
        { "Z.NewTexture( { vram = vram } );", "expecting param 0 (path) as string" },
        { "Z.DrawTexturedQuadTexture( vram, " + rest + " );",
          "Expecting param 0 (tex) as zon::Texture2DObject" },
        { "Z.DrawTexturedQuadTexture( t, " + rest + " );", "expecting param 7 (c2) as vector3 or vector4" },
        { "Z.DrawTexturedQuadShader( t, " + rest + " );", "Expecting param 0 (shader) as lumo2d::Shader" },
        { "Z.CopyScreenToTexture( 1 );", "Expecting param 0 (tex) as zon::Texture2DObject" },
        { "Z.SetTextureParameters( null, 1 );", "Expecting param 0 (tex) as zon::Texture2DObject" },
        { "t.Clear( 1 );", "expecting param 0 (col) as vector3 or vector4" },
        { "t.SetMask( 1, 1, \"b\", 1 );", "expecting param 2 (B) as float or int" },
        { "t.TexParameter( \"TEXTURE_LOD_BIAS\", \"LINEAR\" );",
          "expecting param 1 (value) as float or int" },
        { "t.TexParameter( \"TEXTURE_WRAP_S\", 1 );", "expecting param 1 (value) as string" },
        { "t.TexParameter( 3, \"LINEAR\" );", "expecting param 0 (pname) as string" },
    };
    for ( const auto& c : cases )
        EXPECT_NE( RunScript( c.script ).find( c.message ), std::string::npos ) << c.script;
    // The quad calls had good corners before the bad colour, and still nothing may reach the
    // device.
    EXPECT_EQ( CountCalls( "Draw" ), 0 );

    gmTableObject* methods = m_machine.GetTypeTable( StrongWrapper<Texture2DObject>::s_type_id );
    for ( const char* name : { "GetSize", "BindAsFramebuffer", "TexParameter" } )
    {
        SetGlobal( "Method", methods->Get( &m_machine, name ) );
        // The arguments suit TexParameter, so only the this value, vram, is left to complain
        // about.
        const std::string log = RunScript( "vram:Method( \"TEXTURE_WRAP_S\", \"CLAMP\" );" );
        EXPECT_TRUE( log.ends_with( ": Expecting param (tex) as zon::Texture2DObject\n" ) ) << name << log;
    }
    // BindAsFramebuffer was among the methods called on vram and must not have left a framebuffer
    // bound.
    EXPECT_EQ( m_wrap.getCurrentFBO(), nullptr );
}

} // namespace

TEST( ScriptHostRenderResourcesTest, TheHostLibrariesBringTheShaderAndTextureTypes )
{
    gmMachine machine;
    gmInitLibsStandard( &machine );
    gmInitLibsCustom( &machine );
    // Null if Z is missing or not a table, hence the assertion before it is used.
    gmTableObject* z = machine.GetGlobals()->Get( &machine, "Z" ).GetTableObjectSafe();
    ASSERT_NE( z, nullptr );
    for ( const char* name : { "NewShader", "NewTexture", "DrawTexturedQuadTexture", "DrawTexturedQuadShader",
                               "CopyScreenToTexture", "SetTextureParameters" } )
        EXPECT_EQ( z->Get( &machine, name ).m_type, GM_FUNCTION ) << name;
}
