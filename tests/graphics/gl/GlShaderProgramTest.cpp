/*
 * Compiles small shaders from files in memory, links them and checks what the driver and the
 * program object report, once with uniform buffers allowed and once without. SetUp sets the
 * capabilities first, then makes the file system, then the resource system and the class ids; Make
 * needs them all, since it writes a source to a path and loads it back by that path. FindConstant
 * looks a constant up by its parameter name in the templates a program builds at construction. The
 * tests of compile errors load shader objects directly and capture what is printed to stderr.
 */
#include "GlTestContext.h"

#include "core/file/FileSystem.h"
#include "core/file/FileSystemFiles.h"
#include "core/resource/ResourceSystem.h"
#include "graphics/NullBuffer.h"
#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlShader.h"
#include "graphics/gl/GlShaderProgram.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace kel;

namespace
{
// The comment line gives the uniform _World[0] the name World, while offsets has no such line.
// Every array element is used in the sum, as a driver may leave unused uniforms out or report a
// shorter array.
const char kVertexSource[] =
    "//var float4x4 World :  : _World[0], 4 : 1 : 1\n"
    "uniform mat4 _World[4];\n"
    "uniform vec4 offsets[2];\n"
    "in vec4 inPosition;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = ( _World[0] + _World[1] + _World[2] + _World[3] ) * inPosition\n"
    "                  + offsets[0] + offsets[1];\n"
    "}\n";
// The two comment lines end in CR LF, where the vertex source has LF alone, so both endings get
// parsed. Only _tex has its unit in a comment line; layer3 has nothing but the digit in its name.
const char kPixelSource[] =
    "//var sampler2D tex : TEXUNIT2 : _tex 2 : 2 : 1\r\n"
    "//var float4 tint :  : _tint : 3 : 1\r\n"
    "uniform sampler2D _tex;\n"
    "uniform sampler2D layer3;\n"
    "uniform vec4 _tint;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = ( texture2D( _tex, vec2( 0.5 ) ) + texture2D( layer3, vec2( 0.5 ) ) ) * _tint;\n"
    "}\n";

// The driver's shading-language version as major x 100 + minor x 10.
int ReadShadingLanguageVersion()
{
    const char* text = reinterpret_cast<const char*>( glGetString( GL_SHADING_LANGUAGE_VERSION ) );
    if ( !text )
        return 0;
    const char* dot = std::strchr( text, '.' );
    // Only the first digit after the dot counts: "4.60" gives 4 x 100 + 6 x 10 = 460 and "1.20"
    // gives 120. Without a digit there the minor part is 0.
    const int minor = dot && dot[1] >= '0' && dot[1] <= '9' ? dot[1] - '0' : 0;
    return std::atoi( text ) * 100 + minor * 10;
}

// A current context with the driver's features, uniform buffers on or off as the parameter
// says, shader sources in memory and the two shader classes registered.
class GlShaderProgramTest : public GlTestContext, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        GlTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        GlCaps_s caps = GlCaps_s::FromDriver();
        caps.shadingLanguageVersion = ReadShadingLanguageVersion();
        // The parameter can only turn the feature off; where the driver lacks it, both runs go
        // without.
        caps.uniformBuffers = caps.uniformBuffers && GetParam();
        SetGlCaps( caps );
        FileSystem_c* files = FileSystem_c::Create();
        ASSERT_TRUE( files );
        ASSERT_TRUE( files->CreateDirectoryTree( "memory:shaders" ) );
        m_resources = ResourceSystem_c::Create();
        // The ids are static members of the shader classes but come from this test's resource
        // system, so TearDown sets them back to -1 when that system goes.
        GlVertexShader_c::SetClassId( m_resources->RegisterResourceClass( "GlVertexShader_c" ) );
        GlPixelShader_c::SetClassId( m_resources->RegisterResourceClass( "GlPixelShader_c" ) );
    }

    void TearDown() override
    {
        // Comes before the base ends the context, so that a shader released with it can still
        // delete its GL object. After an early return from SetUp the pointer is null and the
        // delete does nothing.
        delete m_resources;
        GlVertexShader_c::SetClassId( -1 );
        GlPixelShader_c::SetClassId( -1 );
        SetGlCaps( GlCaps_s() );
        GlTestContext::TearDown();
    }

    // The shader of class T compiled from source, null when it does not load.
    template <typename T> IntrusivePtr_c<Shader_c> Make( const char* name, const std::string& source )
    {
        const std::string path = std::string( "memory:shaders/" ) + name;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The write comes first: names such as "v" recur from test to test with other
        // sources.
        EXPECT_TRUE( WriteFile( *FileSystem_c::Get(), path.c_str(), source ) );
        return m_resources->LoadPtr<T>( path.c_str(), false );
    }

    static const ConstantInfo_c* FindConstant( const Vector_c<ConstantBuffer_c>& templates, int place,
                                               const char* name )
    {
        // Place 0 is the default block and BEGIN_BUFFER(n) is place n + 1. A missing place, a
        // place without a layout and an unknown name all give null. The pointer returned leads
        // into the layout, so the program has to outlive it.
        if ( templates.Size() <= place || !templates[place].GetLayout() )
            return nullptr;
        const ConstantLayout_c& layout = *templates[place].GetLayout();
        const int index = layout.GetIndex( MakeStrId( name ) );
        return index >= 0 ? &layout.GetConstants()[index] : nullptr;
    }

    ResourceSystem_c* m_resources = nullptr;
};

TEST_P( GlShaderProgramTest, PreambleVariantsCompileAndLink )
{
    struct Case_s
    {
        const char* vertex;
        const char* pixel;
        bool builtInAttributes;
    };
    // One source brings #version 120 and the built-in attributes, one has no #version and uses in
    // and out, and one brings #version 130. The first adds up all three built-ins so that none is
    // dropped as unused before its location is asked for.
    const Case_s cases[] = {
        { "#version 120\nvoid main() { gl_Position = gl_Vertex + gl_MultiTexCoord0 + gl_Color; }\n",
          "#version 120\nvoid main() { gl_FragColor = vec4( 1.0 ); }\n", true },
        { "in vec4 inPosition;\nin vec4 inColour;\nout vec4 colour;\n"
          "void main() { colour = inColour; gl_Position = inPosition; }\n",
          "in vec4 colour;\nvoid main() { gl_FragColor = colour; }\n", false },
        { "#version 130\nin vec4 inPosition;\nvoid main() { gl_Position = inPosition; }\n",
          "#version 130\nvoid main() { gl_FragColor = vec4( 1.0 ); }\n", false },
    };
    int number = 0;
    for ( const Case_s& c : cases )
    {
        // Gives v0 and p0 up to v2 and p2, so no case can be handed a stage that was loaded for an
        // earlier one.
        const std::string suffix = std::to_string( number++ );
        const IntrusivePtr_c<Shader_c> vertex = Make<GlVertexShader_c>( ( "v" + suffix ).c_str(), c.vertex );
        const IntrusivePtr_c<Shader_c> pixel = Make<GlPixelShader_c>( ( "p" + suffix ).c_str(), c.pixel );
        ASSERT_TRUE( vertex && pixel ) << c.vertex << c.pixel;
        const GlShaderProgram_c program( vertex, pixel );
        GLint linked = GL_FALSE;
        glGetProgramiv( program.GetGlObject(), GL_LINK_STATUS, &linked );
        EXPECT_EQ( linked, GL_TRUE ) << c.vertex;
        if ( !c.builtInAttributes )
            continue;
        // They became attributes under the names bound to fixed locations.
        EXPECT_EQ( glGetAttribLocation( program.GetGlObject(), "POSITION" ), 0 );
        // The same locations as MakeTestProgram binds: 0 for the position, 3 for the texture
        // coordinate and 6 for the colour.
        EXPECT_EQ( glGetAttribLocation( program.GetGlObject(), "TEXCOORD0" ), 3 );
        EXPECT_EQ( glGetAttribLocation( program.GetGlObject(), "COLOR" ), 6 );
    }
}

TEST_P( GlShaderProgramTest, UniformsBecomeConstantsUnderTheirParameterNames )
{
    const GlShaderProgram_c program( Make<GlVertexShader_c>( "v", kVertexSource ),
                                     Make<GlPixelShader_c>( "p", kPixelSource ) );
    const ConstantInfo_c* world = FindConstant( program.GetVertexTemplates(), 0, "World" );
    ASSERT_NE( world, nullptr );
    // The uniform is an array of four matrices, and the count is of matrices, not of their rows.
    EXPECT_EQ( world->elementCount, 4 );
    EXPECT_EQ( world->type, kConstantFloat4x4 );
    const ConstantInfo_c* offsets = FindConstant( program.GetVertexTemplates(), 0, "offsets" );
    ASSERT_NE( offsets, nullptr ); // no comment line: the uniform's own name, cut at "["
    EXPECT_EQ( offsets->elementCount, 2 );
    EXPECT_NE( FindConstant( program.GetPixelTemplates(), 0, "tint" ), nullptr );
    EXPECT_EQ( FindConstant( program.GetVertexTemplates(), 0, "_tex" ),
               nullptr ); // samplers are not constants
    // Default blocks live in CPU memory of the layout's size.
    const ConstantBuffer_c& block = program.GetVertexTemplates()[0];
    ASSERT_NE( dynamic_cast<NullBuffer_c*>( block.GetBuffer().Get() ), nullptr );
    EXPECT_EQ( block.GetBuffer()->GetSize(), block.GetLayout()->GetSize() );

    // Samplers point at the unit of their comment line, else of the digits in their name.
    GLint unit = -1;
    // A sampler uniform's value is its texture unit. If the name were missing, the query would
    // fail and leave unit as it was: -1 here and the 2 from this query below.
    glGetUniformiv( program.GetGlObject(), glGetUniformLocation( program.GetGlObject(), "_tex" ), &unit );
    EXPECT_EQ( unit, 2 );
    glGetUniformiv( program.GetGlObject(), glGetUniformLocation( program.GetGlObject(), "layer3" ), &unit );
    EXPECT_EQ( unit, 3 );
}

TEST_P( GlShaderProgramTest, ConstantsUploadOnlyWhenTheirBufferChanged )
{
    GlShaderProgram_c program( Make<GlVertexShader_c>( "v", kVertexSource ),
                               Make<GlPixelShader_c>( "p", kPixelSource ) );
    // glUniform calls act on the program in use, so it stays current for the whole test.
    glUseProgram( program.GetGlObject() );
    IntrusivePtr_c<GfxBuffer_c> places[GlShaderProgram_c::kConstantPlaceCount];
    const ConstantBuffer_c& block = program.GetPixelTemplates()[0];
    // The pixel stage's places start at this index, and its default block is the first of them.
    // The other places stay empty.
    places[GlShaderProgram_c::kPixelPlaceBase] = block.GetBuffer();
    // Constant offsets count 4-byte words, while DeviceMap takes bytes.
    const int offset = FindConstant( program.GetPixelTemplates(), 0, "tint" )->offset * 4;
    const GLint location = glGetUniformLocation( program.GetGlObject(), "_tint" );

    const auto write = [&]( float value )
    {
        // Maps the 16 bytes of one float4. The ASSERT leaves only the lambda, not the test.
        float* tint = static_cast<float*>( block.GetBuffer()->DeviceMap( kMapWriteDiscard, offset, 16 ) );
        ASSERT_NE( tint, nullptr );
        for ( int i = 0; i < 4; ++i )
            tint[i] = value + float( i );
    };
    const auto uploaded = [&]()
    {
        float tint[4] = {};
        glGetUniformfv( program.GetGlObject(), location, tint );
        return tint[0] + tint[3];
    };

    write( 1.0f );
    program.BindConstants( places );
    EXPECT_EQ( uploaded(), 1.0f + 4.0f );
    // A marker that the buffer knows nothing of: 9 + 9 = 18 survives while BindConstants skips the
    // upload, and a needless upload would bring back 5.
    glUniform4f( location, 9.0f, 9.0f, 9.0f, 9.0f ); // behind the program's back
    program.BindConstants( places );
    EXPECT_EQ( uploaded(), 18.0f ); // unchanged buffer: nothing uploaded
    write( 5.0f );
    program.BindConstants( places );
    EXPECT_EQ( uploaded(), 5.0f + 8.0f );
    glUseProgram( 0 );
}

TEST_P( GlShaderProgramTest, FailuresGiveNoShaderAndAProgramWithoutConstants )
{
    EXPECT_FALSE( Make<GlVertexShader_c>( "broken", "void main() { gl_Position = nothing; }\n" ) );
    // Loads the file Make has just written, this time without the resource system, so the refusal
    // is seen to come from the shader itself.
    GlPixelShader_c direct;
    EXPECT_FALSE( direct.Load( "memory:shaders/broken" ) );

    // A vertex stage without main compiles but does not link.
    const GlShaderProgram_c program(
        Make<GlVertexShader_c>( "mainless", "vec4 helper() { return vec4( 1.0 ); }\n" ),
        Make<GlPixelShader_c>( "shaded", "uniform vec4 shade;\n"
                                         "void main() { gl_FragColor = shade; }\n" ) );
    // The program object exists even after a failed link, so its id does not tell success from
    // failure; the empty lists do.
    EXPECT_NE( program.GetGlObject(), 0u );
    EXPECT_TRUE( program.GetVertexTemplates().IsEmpty() );
    // The pixel stage has a uniform that would be a constant in a linked program, so this list is
    // not empty for want of one.
    EXPECT_TRUE( program.GetPixelTemplates().IsEmpty() );
    EXPECT_TRUE( program.GetUploadList().IsEmpty() );
}

// A stage loaded again, as a script may every frame, prints its compile log once.
TEST_P( GlShaderProgramTest, ACompileLogIsPrintedOnce )
{
    // The loop below shows that a printed log is remembered beyond one shader object. A name for
    // each run keeps the second run from depending on what the first has printed.
    const std::string name = std::string( "memory:shaders/broken_again_" ) + ( GetParam() ? "1" : "0" );
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), name.c_str(), "void main() { nothing; }\n" ) );
    testing::internal::CaptureStderr();
    for ( int load = 0; load < 2; ++load )
    {
        // A new object each time round, so nothing kept in the object itself can silence the
        // second load.
        GlPixelShader_c shader;
        EXPECT_FALSE( shader.Load( name.c_str() ) ) << load;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    // rfind from position 0 can match only at the start, so this asks whether the output begins
    // with the text.
    EXPECT_EQ( errors.rfind( "Shader " + name + " does not compile:\n", 0 ), 0u ) << errors;
    // The inner find gives the first occurrence and the outer one starts just past it, so npos
    // means there is no second.
    EXPECT_EQ( errors.find( "does not compile", errors.find( "does not compile" ) + 1 ), std::string::npos )
        << errors;
}

// The numbers in a compile error are the file's own lines, whatever is put in front of the text
// and spliced into it; an error inside an include has the include's number before its line, and
// the log is followed by what each number is.
TEST_P( GlShaderProgramTest, ACompileErrorNumbersTheLinesOfItsFile )
{
    const std::string suffix = GetParam() ? "_1" : "_0";
    std::string ten;
    for ( int line = 1; line <= 10; ++line )
        ten += "// line " + std::to_string( line ) + " of ten.h\n";
    // The error is on the third line, which the last case expects as "1:3(".
    std::string broken = "// line 1\n// line 2\nfloat broken = ;\n";
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:shaders/ten.h", ten ) );
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:shaders/broken.h", broken ) );
    // Line 4 holds the directive when there is one; line 13 the error when it is in the file.
    const auto source = []( const std::string& lineFour, const std::string& lineThirteen )
    {
        std::string text = "in vec4 inPosition;\n";
        for ( int line = 2; line <= 10; ++line )
            text += line == 4 ? lineFour + "\n" : "// line " + std::to_string( line ) + "\n";
        return text + "void main()\n{\n" + lineThirteen + "\n}\n";
    };
    const std::string vertexError = "    gl_Position = inPosition * thisIsAnError;";
    const std::string pixelError = "    gl_FragColor = vec4( thisIsAnError );";
    const std::string fine = "    gl_Position = inPosition;";
    struct Case_s
    {
        const char* what;
        bool vertex;
        std::string source;
        std::string where; // the error's "source:line(" in the log
        std::string key;   // what follows the log
    };
    // Source 0 is the shader's own file and 1 its first include. The expected line stays 13
    // whether or not an include comes before it.
    const Case_s cases[] = {
        { "vertex program", true, source( "// line 4", vertexError ), "0:13(", "" },
        { "vertex program with an include", true, source( "#include \"ten.h\"", vertexError ), "0:13(",
          "source 1 is memory:shaders/ten.h\n" },
        { "fragment program", false, source( "// line 4", pixelError ), "0:13(", "" },
        { "inside an include", true, source( "#include \"broken.h\"", fine ), "1:3(",
          "source 1 is memory:shaders/broken.h\n" },
    };
    int number = 0;
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.what );
        const std::string name = "memory:shaders/error" + std::to_string( ++number ) + suffix;
        ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), name.c_str(), c.source ) );
        // Taken and dropped, so that the fault read after the load is not one left from before.
        Shader_c::TakeLoadFault();
        testing::internal::CaptureStderr();
        if ( c.vertex )
        {
            GlVertexShader_c shader;
            EXPECT_FALSE( shader.Load( name.c_str() ) );
        }
        else
        {
            GlPixelShader_c shader;
            EXPECT_FALSE( shader.Load( name.c_str() ) );
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        const ShaderLoadFault_s fault = Shader_c::TakeLoadFault(); // for the stage's line
        EXPECT_EQ( fault.kind, ShaderLoadFault_s::kNotCompiled );
        EXPECT_STREQ( fault.reason.c_str(), "does not compile" );
        const std::string head = "Shader " + name + " does not compile:\n";
        ASSERT_EQ( errors.rfind( head, 0 ), 0u ) << errors;
        // The search includes the newline that ends the head, so the match has to be at that
        // newline: the first line of the log must already name the right source and line.
        EXPECT_EQ( errors.find( "\n" + c.where ), head.size() - 1 ) << errors;
        // The last occurrence of the key must reach exactly to the end of the output. An empty key
        // is found at the very end, giving 0 == 0, so those cases ask nothing of the ending.
        EXPECT_EQ( errors.size() - errors.rfind( c.key ), c.key.size() ) << errors;
    }
}

TEST_P( GlShaderProgramTest, ReleasingAStageDeletesItsShaderObject )
{
    GlVertexShader_c shader;
    // The GL object exists from construction, before anything is compiled.
    const GLuint object = shader.GetGlObject();
    ASSERT_EQ( glIsShader( object ), GL_TRUE );
    // The shader is attached to no program, so OpenGL deletes it at once; an attached one would
    // only be marked for deletion and glIsShader would still be true.
    shader.ReleaseResources();
    EXPECT_EQ( shader.GetGlObject(), 0u );
    EXPECT_EQ( glIsShader( object ), GL_FALSE );
    // 14 is the length of the text. The source is valid, so the refusal comes from the missing
    // object.
    EXPECT_FALSE( shader.Compile( "void main() {}", 14 ) );
}

TEST_P( GlShaderProgramTest, BlockConstantsTakeTheirBlocksAndWordOffsets )
{
    // Without uniform buffers there are no blocks to look up, so the run with the feature off ends
    // here.
    if ( !GetGlCaps().uniformBuffers )
        GTEST_SKIP() << "uniform buffers off";
    // BEGIN_BUFFER and END_BUFFER are not GLSL, so loading has to turn them into a block before
    // the driver sees the text.
    const GlShaderProgram_c program(
        Make<GlVertexShader_c>( "v", "BEGIN_BUFFER(0) vec4 blockA; vec4 blockB; END_BUFFER()\n"
                                     "in vec4 inPosition;\n"
                                     "void main() { gl_Position = inPosition + blockA + blockB; }\n" ),
        Make<GlPixelShader_c>( "p", "BEGIN_BUFFER(1) vec4 shade; END_BUFFER()\n"
                                    "void main() { gl_FragColor = shade; }\n" ) );
    const ConstantInfo_c* first = FindConstant( program.GetVertexTemplates(), 1, "blockA" );
    const ConstantInfo_c* second = FindConstant( program.GetVertexTemplates(), 1, "blockB" );
    ASSERT_TRUE( first && second );
    EXPECT_EQ( first->offset, 0 );
    // Offsets are in 4-byte words and the size below in bytes: the second vec4 starts at word 4,
    // byte 16, and two of them take 32 bytes.
    EXPECT_EQ( second->offset, 4 );
    EXPECT_EQ( program.GetVertexTemplates()[1].GetLayout()->GetSize(), 32 );
    EXPECT_NE( FindConstant( program.GetPixelTemplates(), 2, "shade" ), nullptr );

    // The block's name in the program is made of the stage and the number given to BEGIN_BUFFER.
    const GLuint block = glGetUniformBlockIndex( program.GetGlObject(), "PixelBuffer1" );
    GLint binding = -1;
    glGetActiveUniformBlockiv( program.GetGlObject(), block, GL_UNIFORM_BLOCK_BINDING, &binding );
    EXPECT_EQ( binding, 17 );
}

INSTANTIATE_TEST_SUITE_P( UniformBuffers, GlShaderProgramTest, ::testing::Bool(),
                          []( const ::testing::TestParamInfo<bool>& info )
                          { return info.param ? "On" : "Off"; } );
} // namespace
