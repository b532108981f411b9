// The script type Shader on the recording null device: constructors, the render states bind
// applies, slots and the argument checks.

#include "ScriptRenderFixture.h"

#include <string>
#include <vector>

using lumo2d::Shader;

namespace
{

// Runs short scripts on a Shader held in the script global s and checks what they do to the
// wrapper and to the native object. SetUp makes s and puts m_wrap into a chosen state; a test then
// changes s by script, calls Bind and reads the state from m_wrap or the stored values through
// Get. RunScript returns the log of raised errors, so an empty string means that the script ran
// without one. Some state outlasts Unbind and some does not, which decides whether a test reads it
// before or after that call.
class ScriptShaderTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, since it binds the script types and makes the global vram that
        // NewShader is given.
        ScriptRenderFixture::SetUp();
        RunScript( "global s = Z.NewShader( vram, \"fx/glow\" );" );
        m_wrap.resetState();
        // The opposite of what a new shader applies: factors One and Zero, depth writes on,
        // blending off, depth test on. A Bind that applies its state changes all four, and one
        // that keeps the state leaves them visibly alone.
        m_wrap.blendFunc( kel::kBlendOne, kel::kBlendZero );
        m_wrap.depthMask( true );
        m_wrap.disable( zon::BLEND );
        m_wrap.enable( zon::DEPTH_TEST );
    }
    void TearDown() override
    {
        m_wrap.resetState();
        // Takes back the enable made in SetUp, so the depth test is not left on.
        m_wrap.disable( zon::DEPTH_TEST );
        ScriptRenderFixture::TearDown();
    }

    // The native object behind a script global, or null when the global holds another type. The
    // script object keeps ownership, so the pointer is good only while a script still refers to
    // it.
    Shader* Get( const char* global )
    {
        return static_cast<Shader*>( Global( global ).GetUserSafe( StrongWrapper<Shader>::s_type_id ) );
    }
    // Reads one capability from the packed enable word: translate_to_bit gives the shift, so with
    // shift 3 a word of 0b1000 yields 1.
    bool Enabled( int cap )
    {
        return ( m_wrap.currentEnableWord() >> zon::GlWrap::translate_to_bit( cap ) ) & 1;
    }
};

// Copies a vector in x, y, z, w order so that one EXPECT_EQ compares all four parts and prints
// them on failure.
std::vector<float> Components( const math::v4& v )
{
    return { v.x, v.y, v.z, v.w };
}

TEST_F( ScriptShaderTest, ConstructorsLoadTheNamedPrograms )
{
    EXPECT_EQ( RunScript( "global t = Z.NewShader( vram, \"a/vert.vpo\", \"b/frag.fpo\" );" ), "" );
    std::string loads;
    for ( const std::string& line : Calls( "Shader Load" ) )
        loads += line + "\n";
    // "vert.vpo" does not contain "vert.vp.", so a match means the given extension was replaced
    // and not passed through.
    EXPECT_NE( loads.find( "a/vert.vp." ), std::string::npos ) << loads;
    EXPECT_NE( loads.find( "b/frag.fp." ), std::string::npos ) << loads;

    // The two-argument form.
    RunScript( "global u = Z.NewShader( vram, \"fx/glow\" );" );
    loads.clear();
    for ( const std::string& line : Calls( "Shader Load" ) )
        loads += line + "\n";
    // One name serves both stages: "fx/glow" becomes "fx/glow.vp." and "fx/glow.fp.".
    EXPECT_NE( loads.find( "fx/glow.vp." ), std::string::npos ) << loads;
    EXPECT_NE( loads.find( "fx/glow.fp." ), std::string::npos ) << loads;

    // No script has called a setter on s, so these are the defaults of the constructor: blend mode
    // 1, depth mode 0, empty slots and zero vectors.
    const Shader* shader = Get( "s" );
    ASSERT_NE( shader, nullptr );
    EXPECT_EQ( shader->getBlendMode(), 1 );
    EXPECT_EQ( shader->getDepthMode(), 0 );
    for ( int slot = 0; slot < Shader::kSlotCount; ++slot )
    {
        EXPECT_FALSE( shader->getTexture( slot ) );
        EXPECT_EQ( Components( shader->getVertexVector( slot ) ), std::vector<float>( 4, 0.0f ) );
    }
}

TEST_F( ScriptShaderTest, ANewShaderBlendsByAlphaWithoutDepthAndUnbindRestoresDepthWrites )
{
    EXPECT_EQ( RunScript( "s.Bind();" ), "" );
    EXPECT_TRUE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_EQ( m_wrap.m_blendDesc.srcColour, kel::kBlendSrcAlpha );
    EXPECT_EQ( m_wrap.m_blendDesc.destColour, kel::kBlendInvSrcAlpha );
    EXPECT_EQ( m_wrap.m_blendDesc.srcAlpha, kel::kBlendSrcAlpha );
    EXPECT_EQ( m_wrap.m_blendDesc.destAlpha, kel::kBlendInvSrcAlpha );
    EXPECT_FALSE( m_wrap.m_depthStencilDesc.depthTestEnabled );
    EXPECT_FALSE( m_wrap.m_depthStencilDesc.depthWriteEnabled );
    EXPECT_TRUE( Enabled( zon::TEXTURE_2D ) );
    // Expected on although the offset factor of a new shader is 0.
    EXPECT_TRUE( Enabled( zon::POLYGON_OFFSET_FILL ) );
    EXPECT_TRUE( m_wrap.m_vertexStageActive );
    EXPECT_TRUE( m_wrap.m_fragmentStageActive );

    // The int 0 does not ask to keep the state, so the depth writes that Bind switched off come
    // back and both stages end.
    EXPECT_EQ( RunScript( "s.Unbind( 0 );" ), "" );
    EXPECT_TRUE( m_wrap.m_depthStencilDesc.depthWriteEnabled );
    EXPECT_FALSE( m_wrap.m_vertexStageActive );
    EXPECT_FALSE( m_wrap.m_fragmentStageActive );
}

TEST_F( ScriptShaderTest, OnlyAnIntKeepsTheState )
{
    EXPECT_EQ( RunScript( "s.BlendMode( 2 ); s.Bind( 1 );" ), "" );
    // Bind( 1 ) leaves blending and depth as SetUp put them: blending stays off in spite of mode
    // 2, and the depth test stays on.
    EXPECT_FALSE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_TRUE( m_wrap.m_depthStencilDesc.depthTestEnabled );
    EXPECT_TRUE( m_wrap.m_fragmentStageActive ); // the stages start all the same
    // The same number as a float is not taken as the request to keep the state, so mode 2 is
    // applied now. Its destination factor One differs from the Zero of SetUp, which shows that the
    // factors were really written.
    RunScript( "s.Unbind( 1 ); s.Bind( 1.0 );" );
    EXPECT_TRUE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_EQ( m_wrap.m_blendDesc.destColour, kel::kBlendOne );
    EXPECT_FALSE( m_wrap.m_depthStencilDesc.depthTestEnabled );
    RunScript( "s.Unbind();" );
}

TEST_F( ScriptShaderTest, BlendModesSetTheFactorsOfTheTable )
{
    using namespace kel;
    // Rows 0 and 9 equal the values preset in the loop, so those modes must leave factors and
    // functions as they are and blending off. Modes 1 to 4 must turn the preset kBlendMax into
    // kBlendAdd, and modes 5 to 7 use other factors for alpha than for colour.
    const struct
    {
        int mode;
        bool enabled;
        int factors[4]; // colour source, destination, alpha source, destination
        int function;   // of colour and alpha
    } cases[] = {
        { 0, false, { kBlendOne, kBlendZero, kBlendOne, kBlendZero }, kBlendMax },
        { 1, true, { kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha }, kBlendAdd },
        { 2, true, { kBlendSrcAlpha, kBlendOne, kBlendSrcAlpha, kBlendOne }, kBlendAdd },
        { 3, true, { kBlendZero, kBlendSrcColour, kBlendZero, kBlendSrcColour }, kBlendAdd },
        { 4, true, { kBlendInvSrcAlpha, kBlendSrcColour, kBlendInvSrcAlpha, kBlendSrcColour }, kBlendAdd },
        { 5, true, { kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendZero, kBlendInvSrcAlpha }, kBlendMax },
        { 6, true, { kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendInvDestAlpha, kBlendOne }, kBlendMax },
        { 7, true, { kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendSrcColour, kBlendZero }, kBlendMax },
        { 9, false, { kBlendOne, kBlendZero, kBlendOne, kBlendZero }, kBlendMax },
    };
    for ( const auto& c : cases )
    {
        // Starts each row from the same values. Without this, row 9 would find the factors of row
        // 7 still in the descriptor and fail.
        m_wrap.disable( zon::BLEND );
        m_wrap.m_blendDesc.SetBlendModes( kBlendOne, kBlendZero, kBlendOne, kBlendZero, kBlendMax,
                                          kBlendMax );
        EXPECT_EQ( RunScript( "s.BlendColor( vector3( 0.5, 0.25, 1 ) ); s.BlendMode( " +
                              std::to_string( c.mode ) + " ); s.Bind(); s.Unbind();" ),
                   "" );
        // Read after Unbind, so the blend state has to outlast it.
        const BlendStateDesc_c& desc = m_wrap.m_blendDesc;
        EXPECT_EQ( desc.blendEnabled, c.enabled ) << c.mode;
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ( ( std::vector<int>{ desc.srcColour, desc.destColour, desc.srcAlpha, desc.destAlpha } ),
                   ( std::vector<int>( c.factors, c.factors + 4 ) ) )
            << c.mode;
        EXPECT_EQ( desc.colourFunction, c.function ) << c.mode;
        EXPECT_EQ( desc.alphaFunction, c.function ) << c.mode;
        if ( c.mode == 7 )
        {
            // The vector3 has no fourth part, so the constant's alpha is 0.
            EXPECT_EQ( desc.constantColour, Colour_c( 0.5f, 0.25f, 1.0f, 0.0f ) );
        }
    }
}

TEST_F( ScriptShaderTest, DepthModesAndAlphaTest )
{
    const struct
    {
        int mode;
        bool test;
        bool write;
    } cases[] = { { 0, false, false }, { 1, true, false }, { 2, true, true }, { 5, false, true } };
    for ( const auto& c : cases )
    {
        // With writes on and the test off, mode 0 has to clear the writes and modes 1 and 2 have
        // to set the test. Mode 5 expects exactly this starting state.
        m_wrap.depthMask( true );
        m_wrap.disable( zon::DEPTH_TEST );
        RunScript( "s.DepthTest( " + std::to_string( c.mode ) + " ); s.Bind();" );
        // Checked before Unbind, which turns depth writes on again: modes 0 and 1 would read true
        // afterwards.
        EXPECT_EQ( m_wrap.m_depthStencilDesc.depthTestEnabled, c.test ) << c.mode;
        EXPECT_EQ( m_wrap.m_depthStencilDesc.depthWriteEnabled, c.write ) << c.mode;
        RunScript( "s.Unbind();" );
    }
    RunScript( "s.AlphaTest( 1 ); s.Bind(); s.Unbind();" );
    // The alpha test, unlike the depth writes, is read after Unbind and must still be as Bind set
    // it.
    EXPECT_TRUE( Enabled( zon::ALPHA_TEST ) );
    RunScript( "s.AlphaTest( 0 ); s.Bind(); s.Unbind();" );
    EXPECT_FALSE( Enabled( zon::ALPHA_TEST ) );
}

TEST_F( ScriptShaderTest, VectorsTexturesAndStoredValues )
{
    EXPECT_EQ(
        RunScript( "s.SetVertVec( 2, vector3( 1, 2, 3 ) ); s.SetFragVec( 3, vector4( 4, 5, 6, 7 ) );"
                   "s.PolygonOffset( 2, 0.5 ); s.AlphaFunc( 5 );"
                   "global empty = s.GetTexture( 1 );"
                   "global tex = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector4( 0, 0, 0, 0 ), 4, 2 );"
                   "s.SetTexture( 1, tex ); global same = s.GetTexture( 1 ).Equal( tex );"
                   "s.SetTexture( 2, tex ); s.SetTexture( 2, null );"
                   "s.CreateTexture( 0, 1, 8, 4 ); global made = s.GetTexture( 0 ).GetSize();" ),
        "" );
    // Stays valid through the later scripts because the global s still holds the object.
    const Shader* shader = Get( "s" );
    // A vector3 fills the first three parts and leaves w at 0.
    EXPECT_EQ( Components( shader->getVertexVector( 2 ) ), ( std::vector<float>{ 1, 2, 3, 0 } ) );
    EXPECT_EQ( Components( shader->getFragmentVector( 3 ) ), ( std::vector<float>{ 4, 5, 6, 7 } ) );
    EXPECT_EQ( shader->getPolygonOffsetFactor(), 2.0f );
    EXPECT_EQ( shader->getPolygonOffsetUnits(), 0.5f );
    EXPECT_EQ( shader->getAlphaFunction(), 5 );
    EXPECT_TRUE( Global( "empty" ).IsNull() );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    EXPECT_FALSE( shader->getTexture( 2 ) );
    const gmVariable made = Global( "made" );
    // The value is a union, so its type must be known before m_vec3 is read.
    ASSERT_EQ( made.m_type, GM_VEC3 );
    EXPECT_EQ( made.m_value.m_vec3[0], 8.0f );
    EXPECT_EQ( made.m_value.m_vec3[1], 4.0f );
    EXPECT_TRUE( shader->getTexture( 0 )->isColourTarget() );

    // Bind hands the textures and vectors to the stages.
    RunScript( "s.Bind();" );
    EXPECT_EQ( shader->getFragmentProgram()->Tex1.get().get(), shader->getTexture( 1 ).get() );
    EXPECT_FALSE( shader->getFragmentProgram()->Tex2.get() );
    EXPECT_EQ( Components( shader->getVertexProgram()->Vec2.value ), ( std::vector<float>{ 1, 2, 3, 0 } ) );
    // Script slots end at 3, so SetFragVec cannot reach Vec4; after Bind it holds ones.
    EXPECT_EQ( Components( shader->getFragmentProgram()->Vec4.value ), ( std::vector<float>( 4, 1.0f ) ) );
    EXPECT_FALSE( shader->getVertexProgram()->MVP.explicitValue );
    RunScript( "s.Unbind();" );

    // The largest texture side is taken.
    EXPECT_EQ( RunScript( "s.CreateTexture( 3, 0, 16384, 2 );" ), "" );
    ASSERT_TRUE( shader->getTexture( 3 ) );
    EXPECT_EQ( shader->getTexture( 3 )->getWidth(), 16384u );
}

TEST_F( ScriptShaderTest, WrongArgumentsRaiseAndChangeNothing )
{
    // The bad numbers lie just outside a range (-1 and 4 for slots, 16385 for a side) or far
    // outside it. 1073741824 by 536870912 would be 2 to the 59th pixels, too many for a 32-bit
    // int, so each side is checked by itself; the width comes first and is the one reported.
    const struct
    {
        const char* script;
        // Matched by case: object types are reported with "Expecting", plain values with
        // "expecting". Parameters count from 0.
        const char* message;
    } cases[] = {
        { "Z.NewShader( 1, \"x\" );", "Expecting param 0 (Pvrm) as zon::VramManager" },
        { "Z.NewShader( vram, 4 );", "expecting param 1 (name) as string" },
        { "s.SetTexture( 0, 5 );", "Expecting param 1 (texture) as zon::Texture2DObject" },
        { "s.SetTexture( 4, null );", "expecting param 0 (slot) as int from 0 to 3" },
        { "s.GetTexture( -1 );", "expecting param 0 (slot) as int from 0 to 3" },
        { "s.LoadImage( 0, \"a\", 0, 0.0, 1, 3 );", "expecting param 5 (mask_param) as vector3 or vector4" },
        { "s.LoadImage( 7, \"a\" );", "expecting param 0 (slot) as int from 0 to 3" },
        { "s.LoadImage( 0, null );", "expecting param 1 (path) as string" },
        { "s.CreateTexture( 0, 0, \"w\", 4 );", "expecting param 2 (width) as int from 0 to 16384" },
        { "s.CreateTexture( 0, 0, 16385, 4 );", "expecting param 2 (width) as int from 0 to 16384" },
        { "s.CreateTexture( 0, 0, 4, 2147483647 );", "expecting param 3 (height) as int from 0 to 16384" },
        { "s.CreateTexture( 0, 0, 1073741824, 536870912 );",
          "expecting param 2 (width) as int from 0 to 16384" },
        { "s.SetVertVec( 0, 1 );", "expecting param 1 (vec) as vector3 or vector4" },
        { "s.SetFragVec( 9, vector3( 1, 1, 1 ) );", "expecting param 0 (slot) as int from 0 to 3" },
        { "s.BlendColor( 1 );", "expecting param 0 (color) as vector3 or vector4" },
        { "s.PolygonOffset( \"a\", 1 );", "expecting param 0 (factor) as float or int" },
        { "s.PolygonOffset( 1 );", "expecting param 1 (units) as float or int" },
        { "s.BlendMode( 2.0 );", "expecting param 0 (mode) as int" },
        { "s.AlphaFunc( null );", "expecting param 0 (func) as int" },
    };
    for ( const auto& c : cases )
        EXPECT_NE( RunScript( c.script ).find( c.message ), std::string::npos ) << c.script;
    const Shader* shader = Get( "s" );
    EXPECT_FALSE( shader->getTexture( 0 ) );
    EXPECT_EQ( shader->getBlendMode(), 1 );
    // PolygonOffset( 1 ) had a good factor but no units. The factor is still 0, so both arguments
    // are checked before either is stored.
    EXPECT_EQ( shader->getPolygonOffsetFactor(), 0.0f );
    EXPECT_EQ( Components( shader->getVertexVector( 0 ) ), std::vector<float>( 4, 0.0f ) );

    // Takes Bind out of the type's method table and calls it with vram as its this, a call that
    // s.Bind() cannot produce. The method has to check the type of this before using it as a
    // shader.
    gmTableObject* methods = m_machine.GetTypeTable( StrongWrapper<Shader>::s_type_id );
    SetGlobal( "ShaderBind", methods->Get( &m_machine, "Bind" ) );
    const std::string log = RunScript( "vram:ShaderBind();" );
    EXPECT_NE( log.find( "Expecting param (pointer) as lumo2d::Shader" ), std::string::npos ) << log;
}

} // namespace
