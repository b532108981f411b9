// The script types VertexProgram and FragmentProgram on the recording null device.

#include "display/ShaderProgramBinding.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/VramManagerBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <string>

using cg_internal::FragmentProgram;
using cg_internal::VertexProgram;

namespace
{

// Joins the null device fixture to a script runner, so a test can drive the types through script
// text and then check the native objects or the recorded device calls.
class ShaderProgramBindingTest : public VertexArrayDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        // The registrations must come before the script at the end, which already calls
        // Z.NewVramManager. The vram global it leaves is what the tests pass as the first argument
        // when they create programs.
        VertexArrayDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        gm_vram_manager_init( m_machine );
        cg_internal::RegisterShaderPrograms( m_machine );
        RunScript( "global vram = Z.NewVramManager();" );
    }

    template <class Program> Program* Get( const char* global )
    {
        // GetUserSafe compares the type id and gives null for a value of another type, so a global
        // holding the wrong stage shows up as null rather than as a miscast pointer.
        return static_cast<Program*>( Global( global ).GetUserSafe( StrongWrapper<Program>::s_type_id ) );
    }
};

TEST_F( ShaderProgramBindingTest, NamesStartEmptyAndAreStoredWithAnUnderscore )
{
    // The counts after vram are vectors, matrices and textures, in that order. An empty result
    // from RunScript means that the script raised no error.
    EXPECT_EQ( RunScript( "global v = Z.NewVertexProgram( vram, 2, 1, 0 );"
                          "global f = Z.NewFragmentProgram( vram, 0, 0, 3 );"
                          "v.SetNameVector4( 0, \"Colour\" ); v.SetNameMatrix( 0, \"World\" );"
                          "f.SetNameTexture( 2, \"Mask\" );" ),
               "" );
    const VertexProgram* vertex = Get<VertexProgram>( "v" );
    const FragmentProgram* fragment = Get<FragmentProgram>( "f" );
    ASSERT_NE( vertex, nullptr );
    ASSERT_NE( fragment, nullptr );
    ASSERT_EQ( vertex->m_vectorNames.size(), 2u );
    ASSERT_EQ( vertex->m_matrixNames.size(), 1u );
    EXPECT_TRUE( vertex->m_textureNames.empty() );
    EXPECT_EQ( vertex->m_vectorNames[0].id, kel::MakeStrId( "_Colour" ) );
    // Index 1 was sized by the constructor but never named, so it must still equal a default id.
    EXPECT_EQ( vertex->m_vectorNames[1].id, kel::StrId_c() );
    EXPECT_EQ( vertex->m_matrixNames[0].id, kel::MakeStrId( "_World" ) );
    ASSERT_EQ( fragment->m_textureNames.size(), 3u );
    EXPECT_EQ( fragment->m_textureNames[0].id, kel::StrId_c() );
    EXPECT_EQ( fragment->m_textureNames[2].id, kel::MakeStrId( "_Mask" ) );
    EXPECT_TRUE( vertex->isVertex() );
    EXPECT_FALSE( fragment->isVertex() );
}

TEST_F( ShaderProgramBindingTest, LoadReadsTheProgramFileOfTheStage )
{
    // The extension passed by the script is not the one opened: glow.vpo has to lead to a path
    // with glow.vp. in it, and glow.fpo to one with glow.fp. instead.
    EXPECT_EQ( RunScript( "global v = Z.NewVertexProgram( vram, 0, 0, 0 ); v.Load( \"fx/glow.vpo\" );"
                          "global f = Z.NewFragmentProgram( vram, 0, 0, 0 ); f.Load( \"fx/glow.fpo\" );" ),
               "" );
    std::string loads;
    for ( const std::string& line : Calls( "Shader Load" ) )
        loads += line + "\n";
    EXPECT_NE( loads.find( "fx/glow.vp." ), std::string::npos ) << loads;
    EXPECT_NE( loads.find( "fx/glow.fp." ), std::string::npos ) << loads;
}

TEST_F( ShaderProgramBindingTest, WrongArgumentsRaiseWithoutWritingOutsideTheArrays )
{
    // With one entry in each array the valid range is 0 to 0, so the indices 1 and -1 below fall
    // just past either end.
    RunScript( "global v = Z.NewVertexProgram( vram, 1, 1, 1 );" );
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        { "Z.NewVertexProgram( 3, 1, 1, 1 );", "Expecting param 0 (Pvrm) as zon::VramManager" },
        { "Z.NewFragmentProgram( null, 1, 1, 1 );", "Expecting param 0 (Pvrm) as zon::VramManager" },
        { "Z.NewVertexProgram( vram, -1, 0, 0 );", "expecting param 1 (vectors) as int from 0 to 256" },
        { "Z.NewVertexProgram( vram, 0, 1.5, 0 );", "expecting param 2 (matrices) as int from 0 to 256" },
        { "Z.NewVertexProgram( vram, 0, 0, 100000000 );",
          "expecting param 3 (textures) as int from 0 to 256" },
        { "v.SetNameVector4( 1, \"A\" );", "expecting param 0 (index) as int from 0 to 0" },
        { "v.SetNameMatrix( -1, \"A\" );", "expecting param 0 (index) as int from 0 to 0" },
        { "v.SetNameTexture( 0, 7 );", "expecting param 1 (name) as string" },
        { "v.Load( null );", "expecting param 0 (name) as string" },
    };
    for ( const auto& c : cases )
        EXPECT_NE( RunScript( c.script ).find( c.message ), std::string::npos ) << c.script;
    // The refused SetNameTexture call had a valid index and a wrong name, so this proves that the
    // slot is not touched before the name is checked.
    EXPECT_EQ( Get<VertexProgram>( "v" )->m_textureNames[0].id, kel::StrId_c() );

    // Takes Load from the fragment type and calls it with the colon form, which makes v its this.
    // The method must notice that this is a vertex program before it uses the pointer.
    gmTableObject* methods = m_machine.GetTypeTable( StrongWrapper<FragmentProgram>::s_type_id );
    SetGlobal( "FragmentLoad", methods->Get( &m_machine, "Load" ) );
    const std::string log = RunScript( "v:FragmentLoad( \"x.fpo\" );" );
    EXPECT_NE( log.find( "Expecting param (pointer) as cg_internal::FragmentProgram" ), std::string::npos )
        << log;
}

} // namespace
