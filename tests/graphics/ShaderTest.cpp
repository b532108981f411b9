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

// What goes in front of a source with includes: the define line, then "#line" numbering the next
// line 1 (GLSL 1.20 and 1.30 number the line after "#line n" n + 1).
const std::string kFront = "#define KEL_OSX 1\r\n#line 0 0\n";

// What the include numbered number, on line of its source, becomes: its text, numbered from 1 as
// source string number, then the rest of the directive's line numbered line again.
std::string Spliced( int number, const std::string& text, int line )
{
    return "\n#line 0 " + std::to_string( number ) + "\n" + text + "\n#line " + std::to_string( line - 1 ) +
           " 0\n";
}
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
        { "x\n#include \"common.h\"\ny", kFront + "x\n" + Spliced( 1, "COMMON", 2 ) + "\ny", "" },
        { "#include \"common.h\"#include \"common.h\"",
          kFront + Spliced( 1, "COMMON", 1 ) + Spliced( 2, "COMMON", 1 ), "" },
        { "#include \"nested.h\"", kFront + Spliced( 1, "N #include \"common.h\" N", 1 ), "" }, // not again
        { "a#include \"blank.h\"b", kFront + "ab", "" }, // empty: no line
        { "a#include \"missing.h\"b\n#include \"common.h\"", kFront + "ab\n" + Spliced( 2, "COMMON", 2 ),
          "shader include \"missing.h\" did not load: memory:a/b/missing.h is missing; "
          "memory:a/b/s.glsl is compiled without it\n" },
        { "a#include \"\"b", kFront + "ab",
          "shader include \"\" did not load: memory:a/b/ is missing; memory:a/b/s.glsl is compiled without "
          "it\n" },
        { "#include \"common.h", "#include \"common.h", "" }, // unpaired quote stays
        { "#include <common.h>\nx", "#include <common.h>\nx", "" },
        // The name must close on the directive's line; the later directive still expands.
        { "#include \"a\nb\" #include \"common.h\"",
          kFront + "#include \"a\nb\" " + Spliced( 1, "COMMON", 2 ), "" },
        // Lines end in "\r\n" as well.
        { "a\r\nb\r\n#include \"common.h\"\r\nc", kFront + "a\r\nb\r\n" + Spliced( 1, "COMMON", 3 ) + "\r\nc",
          "" },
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
    std::string expanded = kFront;
    for ( int i = 0; i < 40000; ++i )
    {
        const bool longer = i % 3 == 0;
        source += longer ? "#include \"long.h\"" : "#include \"common.h\"";
        source += std::to_string( i ) + "\n";
        expanded += Spliced( i + 1, longer ? "a longer text than its directive" : "COMMON", i + 1 ) +
                    std::to_string( i ) + "\n";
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

// A device hands back only null; a failed Load leaves why, once, for its caller to say.
TEST_F( ShaderSourceTest, AFailedLoadLeavesWhyForItsCaller )
{
    const std::unique_ptr<NullDevice_c> device( NullDevice_c::Create() );
    const struct
    {
        const char* name;
        ShaderLoadFault_s::Kind_e kind;
        const char* reason;
    } cases[] = {
        { "memory:a/b/plain.hlsl", ShaderLoadFault_s::kNone, "" },
        { "memory:a/b/missing.glsl", ShaderLoadFault_s::kNotRead, kShaderFileNotRead },
        { "memory:a/b/empty.glsl", ShaderLoadFault_s::kNotRead, kShaderFileEmpty },
        { "memory:a/b/empty", ShaderLoadFault_s::kNotRead, kShaderFileNotRead }, // empty.hlsl is missing
    };
    for ( const auto& c : cases )
    {
        Shader_c::TakeLoadFault();
        NullShader_c shader;
        EXPECT_EQ( shader.Load( c.name ), c.kind == ShaderLoadFault_s::kNone ) << c.name;
        const ShaderLoadFault_s fault = Shader_c::TakeLoadFault();
        EXPECT_EQ( fault.kind, c.kind ) << c.name;
        EXPECT_STREQ( fault.reason.c_str(), c.reason ) << c.name;
        EXPECT_EQ( Shader_c::TakeLoadFault().kind, ShaderLoadFault_s::kNone ) << c.name << ": taken";
    }
}

TEST_F( ShaderSourceTest, NullDeviceShadersKeepTheirSourceAndGiveProgramsTheirBlocks )
{
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:a/b/uses.hlsl", "#include \"common.h\" main" ) );
    RecordingDevice_c device;
    const IntrusivePtr_c<Shader_c> vertex = device->GetVertexShader( "memory:a/b/uses" );
    ASSERT_TRUE( vertex );
    const std::string expanded = kFront + Spliced( 1, "COMMON", 1 ) + " main";
    EXPECT_EQ( static_cast<const NullShader_c&>( *vertex ).GetSource().c_str(), expanded );
    EXPECT_FALSE( device->GetPixelShader( "memory:a/b/missing.glsl" ) );
    EXPECT_EQ(
        device.TakeLog(),
        ( Log_t{ "GetVertexShader memory:a/b/uses", "Shader Load memory:a/b/uses",
                 "Shader Load memory:a/b/uses.hlsl", "Shader Compile " + std::to_string( expanded.size() ),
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
