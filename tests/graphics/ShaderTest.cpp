#include "graphics/Shader.h"
#include "RecordingDevice.h"
#include "core/file/FileSystem.h"
#include "core/file/FileSystemFiles.h"
#include "graphics/ShaderIncludes.h"
#include "graphics/null/NullShader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace kel;

namespace
{
class ShaderSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileSystem_c* files = FileSystem_c::Create();
        ASSERT_TRUE( files );
        ASSERT_TRUE( files->CreateDirectoryTree( "memory:a/b" ) );
        ASSERT_TRUE( WriteFile( *files, "memory:a/b/common.h", "COMMON" ) );
        ASSERT_TRUE( WriteFile( *files, "memory:a/b/nested.h", "N #include \"common.h\" N" ) );
        ASSERT_TRUE( WriteFile( *files, "memory:a/b/plain.hlsl", "plain source" ) );
        ASSERT_TRUE( WriteFile( *files, "memory:a/b/empty.glsl", "" ) );
    }

    // source after include expansion for a shader at memory:a/b/s.glsl.
    static std::string Expand( const std::string& source )
    {
        String_c text( source.c_str() );
        EXPECT_STREQ( ExpandShaderIncludes( text, "memory:a/b/s.glsl" ).c_str(), "" );
        return std::string( text.c_str(), size_t( text.length() ) );
    }
};

const std::string kDefine = "#define KEL_OSX 1\r\n";
} // namespace

TEST_F( ShaderSourceTest, IncludesExpandOneLevelFromTheShadersFolder )
{
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:a/b/blank.h", "" ) );
    struct Case_s
    {
        const char* source;
        std::string expanded;
        std::string errors; // an include that does not load is left out with a line
    };
    const Case_s cases[] = {
        { "no includes\n", "no includes\n", "" }, // and no define line
        { "x\n#include \"common.h\"\ny", kDefine + "x\nCOMMON\ny", "" },
        { "#include \"common.h\"#include \"common.h\"", kDefine + "COMMONCOMMON", "" },
        { "#include \"nested.h\"", kDefine + "N #include \"common.h\" N", "" }, // not expanded again
        { "a#include \"blank.h\"b", kDefine + "ab", "" },                       // empty: no line
        { "a#include \"missing.h\"b", kDefine + "ab",
          "shader include \"missing.h\" did not load: memory:a/b/missing.h is missing; "
          "memory:a/b/s.glsl is compiled without it\n" },
        { "a#include \"\"b", kDefine + "ab",
          "shader include \"\" did not load: memory:a/b/ is missing; memory:a/b/s.glsl is compiled without "
          "it\n" },
        { "#include \"common.h", "#include \"common.h", "" }, // unpaired quote stays
        { "#include <common.h>\nx", "#include <common.h>\nx", "" },
        // The name must close on the directive's line; the later directive still expands.
        { "#include \"a\nb\" #include \"common.h\"", kDefine + "#include \"a\nb\" COMMON", "" },
    };
    for ( const Case_s& c : cases )
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ( Expand( c.source ), c.expanded ) << c.source;
        EXPECT_EQ( testing::internal::GetCapturedStderr(), c.errors ) << c.source;
    }
}

// Each include is read into its place once: a long run of them gives every piece in order.
TEST_F( ShaderSourceTest, ManyIncludesSpliceInOrder )
{
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:a/b/long.h", "a longer text than its directive" ) );
    std::string source;
    std::string expanded = kDefine;
    for ( int i = 0; i < 40000; ++i )
    {
        const bool longer = i % 3 == 0;
        source += longer ? "#include \"long.h\"" : "#include \"common.h\"";
        source += std::to_string( i ) + "\n";
        expanded += ( longer ? "a longer text than its directive" : "COMMON" ) + std::to_string( i ) + "\n";
    }
    EXPECT_TRUE( Expand( source ) == expanded ); // not printed: megabytes of text
}

TEST_F( ShaderSourceTest, LoadRetriesNamesWithoutAnExtension )
{
    const std::unique_ptr<NullDevice_c> device( NullDevice_c::Create() );
    NullShader_c shader;
    EXPECT_TRUE( shader.Load( "memory:a/b/plain" ) ); // the device's extension, ".hlsl"
    EXPECT_STREQ( shader.GetSource().c_str(), "plain source" );
    EXPECT_FALSE( shader.Load( "memory:a/b/plain.glsl" ) ); // has an extension: no retry
    EXPECT_FALSE( shader.Load( "memory:a/b/empty.glsl" ) ); // empty counts as missing
    EXPECT_FALSE( shader.Load( "memory:a/b/missing" ) );
}

TEST_F( ShaderSourceTest, NullDeviceShadersKeepTheirSourceAndGiveProgramsTheirBlocks )
{
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:a/b/uses.hlsl", "#include \"common.h\" main" ) );
    RecordingDevice_c device;
    const IntrusivePtr_c<Shader_c> vertex = device->GetVertexShader( "memory:a/b/uses" );
    ASSERT_TRUE( vertex );
    EXPECT_EQ( static_cast<const NullShader_c&>( *vertex ).GetSource().c_str(), kDefine + "COMMON main" );
    EXPECT_FALSE( device->GetPixelShader( "memory:a/b/missing.glsl" ) );
    EXPECT_EQ( device.TakeLog(),
               ( Log_t{ "GetVertexShader memory:a/b/uses", "Shader Load memory:a/b/uses",
                        "Shader Load memory:a/b/uses.hlsl",
                        "Shader Compile " + std::to_string( kDefine.size() + 11 ),
                        "GetPixelShader memory:a/b/missing.glsl", "Shader Load memory:a/b/missing.glsl" } ) );

    const IntrusivePtr_c<Shader_c> pixel = device->GetPixelShader( "memory:a/b/plain.hlsl" );
    ASSERT_TRUE( pixel );
    Vector_c<ConstantLayout_c>& layouts = static_cast<NullShader_c&>( *pixel ).GetLayouts();
    const ConstantInfo_c tint{ 0, kConstantFloat4, 1, MakeStrId( "tint" ) };
    layouts.PushBack( ConstantLayout_c() );
    layouts[0].Create( -1, &tint, 1, false, 0 );
    const IntrusivePtr_c<ShaderProgram_c> program = device->GetShaderProgram( vertex, pixel );
    ASSERT_TRUE( program );
    EXPECT_TRUE( program->GetVertexTemplates().IsEmpty() );
    ASSERT_EQ( program->GetPixelTemplates().Size(), 1 );
    EXPECT_EQ( program->GetPixelTemplates()[0].GetIndex( MakeStrId( "tint" ) ), 0 );
    ASSERT_TRUE( program->GetPixelTemplates()[0].GetBuffer() );
    EXPECT_EQ( program->GetPixelTemplates()[0].GetBuffer()->GetSize(), 16 );
}
