/*
 * Links a vertex and a pixel shader into one GL program and turns the uniforms the driver reports
 * into constants and an upload list. The constructor does all of it in a fixed order: attribute
 * names before the link, block bindings after it, and uniforms last, because their stage and block
 * number are worked out from those bindings. Each uniform that is not a 2D sampler ends up in an
 * upload entry for its constant place. At draw time BindConstants walks these entries and sends
 * values from CPU buffers whose data id has changed.
 */
#include <GL/glew.h>

#include "graphics/gl/GlShaderProgram.h"

#include "core/common/StringUtil.h"
#include "graphics/NullBuffer.h"
#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlShader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kel
{

namespace
{
struct AttributeLocation_s
{
    const char* name;
    GLuint location;
};

// Two naming schemes share one set of locations, so a mesh's vertex layout fits either kind of
// shader. The upper-case names are also the ones the attribute preamble for version 120 vertex
// shaders declares: gl_Vertex becomes POSITION and so reads location 0.
const AttributeLocation_s kAttributeLocations[] = {
    { "inPosition", 0 },  { "inNormal", 1 }, { "inTangent", 2 }, { "inTexCoord", 3 }, { "inTexCoord1", 4 },
    { "inTexCoord2", 5 }, { "inColour", 6 }, { "inColour2", 7 }, { "POSITION0", 0 },  { "POSITION", 0 },
    { "NORMAL", 1 },      { "TANGENT", 2 },  { "TEXCOORD0", 3 }, { "TEXCOORD1", 4 },  { "TEXCOORD2", 5 },
    { "COLOR", 6 },       { "COLOR1", 7 },
};

int ConvertUniformType( GLenum type )
{
    switch ( type )
    {
    case GL_INT:
        return kConstantInt;
    case GL_FLOAT:
        return kConstantFloat;
    case GL_FLOAT_VEC2:
        return kConstantFloat2;
    case GL_FLOAT_VEC3:
        return kConstantFloat3;
    case GL_INT_VEC2:
        return kConstantInt2;
    case GL_INT_VEC3:
        return kConstantInt3;
    case GL_INT_VEC4:
        return kConstantInt4;
    case GL_FLOAT_MAT4:
        return kConstantFloat4x4;
    default:
        // GL_FLOAT_VEC4 has no case of its own; it comes here together with the types not listed
        // above.
        return kConstantFloat4;
    }
}

// Bytes one element of type takes in an upload; 0 for types that are not uploaded.
int UploadElementBytes( int type )
{
    switch ( type )
    {
    case kConstantFloat:
    case kConstantFloat2:
    case kConstantFloat3:
    case kConstantFloat4:
        // The enum value itself serves as the component count, so kConstantFloat to
        // kConstantFloat4 have to be 1 to 4. With 3 for kConstantFloat3 an element is 3 * 4 = 12
        // bytes, which is what Upload reads.
        return type * int( sizeof( GLfloat ) );
    case kConstantFloat4x4:
        return 16 * int( sizeof( GLfloat ) );
    case kConstantInt:
    case kConstantInt2:
    case kConstantInt3:
    case kConstantInt4:
        // Needs the four int types to be consecutive: kConstantInt3 gives ( 2 + 1 ) * 4 = 12
        // bytes.
        return ( type - kConstantInt + 1 ) * int( sizeof( GLint ) );
    default:
        return 0;
    }
}

// Reads elementCount tightly packed elements from data without checking its length; BindConstants
// tests the range first. The program must be current, because glUniform* writes to the current
// one.
void Upload( const GlShaderProgram_c::GlConstantInfo_s& uniform, const void* data )
{
    const GLfloat* floats = static_cast<const GLfloat*>( data );
    const GLint* ints = static_cast<const GLint*>( data );
    const GLsizei count = uniform.elementCount;
    switch ( uniform.type )
    {
    case kConstantFloat:
        glUniform1fv( uniform.location, count, floats );
        break;
    case kConstantFloat2:
        glUniform2fv( uniform.location, count, floats );
        break;
    case kConstantFloat3:
        glUniform3fv( uniform.location, count, floats );
        break;
    case kConstantFloat4:
        glUniform4fv( uniform.location, count, floats );
        break;
    case kConstantFloat4x4:
        glUniformMatrix4fv( uniform.location, count, GL_FALSE, floats );
        break;
    case kConstantInt:
        glUniform1iv( uniform.location, count, ints );
        break;
    case kConstantInt2:
        glUniform2iv( uniform.location, count, ints );
        break;
    case kConstantInt3:
        glUniform3iv( uniform.location, count, ints );
        break;
    case kConstantInt4:
        glUniform4iv( uniform.location, count, ints );
        break;
    default:
        break;
    }
}

// The program's log on standard error, with the names of its shaders.
void PrintLinkLog( GLuint program, const Shader_c& vertexShader, const Shader_c& pixelShader )
{
    // The length GL reports includes the terminating null. The buffer is zeroed and holds at least
    // one character, so a program without a log prints as an empty string.
    GLint length = 0;
    glGetProgramiv( program, GL_INFO_LOG_LENGTH, &length );
    std::unique_ptr<char[]> log( new char[size_t( length > 0 ? length : 1 )]() );
    if ( length > 0 )
        glGetProgramInfoLog( program, length, nullptr, log.get() );
    std::fprintf( stderr, "Shaders %s and %s do not link:\n%s\n", vertexShader.GetName(),
                  pixelShader.GetName(), log.get() );
}
} // namespace

GlShaderProgram_c::GlShaderProgram_c( const IntrusivePtr_c<Shader_c>& vertexShader,
                                      const IntrusivePtr_c<Shader_c>& pixelShader )
    : ShaderProgram_c( vertexShader, pixelShader )
{
    // A null shader or one of another class gives null here. The object then stays at 0 and the
    // program has no constants and no upload entries.
    const GlShader_c* vertex = dynamic_cast<const GlShader_c*>( vertexShader.Get() );
    const GlShader_c* pixel = dynamic_cast<const GlShader_c*>( pixelShader.Get() );
    if ( !vertex || !pixel )
        return;
    const GLuint program = glCreateProgram();
    if ( glIsProgram( program ) != GL_TRUE )
        return;
    // Stored before linking, so that the destructor deletes the program even when the link fails.
    m_glObject = program;
    if ( !Link( *vertex, *pixel ) )
        return;
    // Must come before ReadUniforms: blocks start out at binding 0, so without this step each
    // would be read as vertex block 0.
    if ( GetGlCaps().uniformBuffers )
        BindUniformBlocks();

    // Setting a sampler's unit with glUniform1i acts on the current program, so this one is made
    // current for the read and the caller's program is put back afterwards.
    GLint previous = 0;
    glGetIntegerv( GL_CURRENT_PROGRAM, &previous );
    glUseProgram( m_glObject );
    ReadUniforms( *vertex, *pixel );
    glUseProgram( GLuint( previous ) );
    FinaliseConstants();
}

GlShaderProgram_c::~GlShaderProgram_c()
{
    if ( m_glObject != 0 )
        glDeleteProgram( m_glObject );
}

bool GlShaderProgram_c::Link( const GlShader_c& vertexShader, const GlShader_c& pixelShader )
{
    glAttachShader( m_glObject, vertexShader.GetGlObject() );
    glAttachShader( m_glObject, pixelShader.GetGlObject() );
    // Attribute bindings take effect at the next link, so they have to precede glLinkProgram.
    // Names the shaders do not use are ignored by GL.
    for ( const AttributeLocation_s& attribute : kAttributeLocations )
        glBindAttribLocation( m_glObject, attribute.location, attribute.name );
    glLinkProgram( m_glObject );
    GLint linked = GL_FALSE;
    glGetProgramiv( m_glObject, GL_LINK_STATUS, &linked );
    if ( linked == GL_TRUE )
        return true;
    PrintLinkLog( m_glObject, vertexShader, pixelShader );
    return false;
}

void GlShaderProgram_c::BindUniformBlocks()
{
    // For i = 2, VertexBuffer2 goes to binding 2 and PixelBuffer2 to 2 + 16 = 18. A block the
    // program lacks, or that the linker dropped, yields GL_INVALID_INDEX and is passed over.
    for ( int i = 0; i < kMaxUniformBlocks; ++i )
    {
        char name[32];
        Sprintf( name, "VertexBuffer%i", i );
        GLuint block = glGetUniformBlockIndex( m_glObject, name );
        if ( block != GL_INVALID_INDEX )
            glUniformBlockBinding( m_glObject, block, GLuint( i ) );
        Sprintf( name, "PixelBuffer%i", i );
        block = glGetUniformBlockIndex( m_glObject, name );
        if ( block != GL_INVALID_INDEX )
            glUniformBlockBinding( m_glObject, block, GLuint( i + kPixelBindingPointBase ) );
    }
}

void GlShaderProgram_c::ReadUniforms( const GlShader_c& vertexShader, const GlShader_c& pixelShader )
{
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv( m_glObject, GL_ACTIVE_UNIFORMS, &count );
    glGetProgramiv( m_glObject, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength );
    std::unique_ptr<char[]> name( new char[size_t( maxLength > 0 ? maxLength : 1 ) + 1]() );
    std::vector<ActiveUniform_s> uniforms;
    for ( GLint i = 0; i < count; ++i )
    {
        ActiveUniform_s uniform;
        GLenum type = 0;
        // Emptied on each round, so that a failed query does not leave the previous uniform's name
        // behind.
        name[0] = 0;
        glGetActiveUniform( m_glObject, GLuint( i ), maxLength + 1, nullptr, &uniform.size, &type,
                            name.get() );
        // A uniform inside a uniform block has no location and gets -1; its value comes from the
        // bound buffer instead.
        uniform.location = glGetUniformLocation( m_glObject, name.get() );
        if ( type == GL_SAMPLER_2D )
        {
            SetSamplerUnit( uniform.location, name.get(), pixelShader );
            continue;
        }
        uniform.name = name.get();
        uniform.type = ConvertUniformType( type );
        ReadBlockPlace( GLuint( i ), uniform );
        uniforms.push_back( uniform );
    }
    // A block's constants go in by offset: the layouts place a later constant at offset 0
    // after the ones before it.
    std::stable_sort( uniforms.begin(), uniforms.end(),
                      []( const ActiveUniform_s& a, const ActiveUniform_s& b )
                      { return a.offset < b.offset; } );
    for ( ActiveUniform_s& uniform : uniforms )
        AddUniform( uniform, vertexShader, pixelShader );
}

void GlShaderProgram_c::SetSamplerUnit( int location, const char* name, const GlShader_c& pixelShader )
{
    // The number in the name is only the fallback: "tex3" means unit 3 unless the pixel shader's
    // "//var" lines list that uniform, in which case its index in the list wins.
    int unit = ExtractTextureIndexFromSamplerName( name );
    const Vector_c<StrId_c>& samplers = pixelShader.GetSamplerUniformNames();
    const StrId_c id = MakeStrId( name );
    for ( s32 i = 0; i < samplers.Size(); ++i )
    {
        if ( samplers[i] == id )
        {
            unit = i;
            break;
        }
    }
    glUniform1i( location, unit );
}

void GlShaderProgram_c::ReadBlockPlace( unsigned index, ActiveUniform_s& uniform ) const
{
    if ( !GetGlCaps().uniformBuffers )
        return;
    // Uniforms outside any block report -1 and keep the defaults of ActiveUniform_s: the default
    // block, offset 0, vertex stage.
    GLint block = -1;
    glGetActiveUniformsiv( m_glObject, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block );
    if ( block < 0 )
        return;
    GLint binding = 0;
    GLint byteOffset = 0;
    glGetActiveUniformBlockiv( m_glObject, GLuint( block ), GL_UNIFORM_BLOCK_BINDING, &binding );
    glGetActiveUniformsiv( m_glObject, 1, &index, GL_UNIFORM_OFFSET, &byteOffset );
    // The binding set by BindUniformBlocks tells the stage and the block: 18 is not below 16, so
    // it is pixel block 18 - 16 = 2. A byte offset of 32 becomes word offset 8.
    uniform.vertex = binding < kPixelBindingPointBase;
    uniform.blockIndex = uniform.vertex ? binding : binding - kPixelBindingPointBase;
    uniform.offset = byteOffset / 4; // layouts count 32-bit words
}

void GlShaderProgram_c::AddUniform( ActiveUniform_s& uniform, const GlShader_c& vertexShader,
                                    const GlShader_c& pixelShader )
{
    // GL reports an array as "bones[0]", while the comment lines are stored under "bones". Without
    // a bracket, find gives npos and substr keeps the whole name.
    const size_t bracket = uniform.name.find( '[' );
    StrId_c constantName = MakeStrId( uniform.name.substr( 0, bracket ).c_str() );
    int elementCount = uniform.size;
    bool vertex = uniform.vertex;
    // The vertex shader is asked first, so a uniform both shaders list counts as a vertex
    // constant. One that neither lists keeps its GLSL name, its reported size and the stage found
    // for its block.
    const GlNameInfo_c* info = vertexShader.FindNameInfo( constantName );
    if ( info )
        vertex = true;
    else if ( ( info = pixelShader.FindNameInfo( constantName ) ) != nullptr )
        vertex = false;
    if ( info )
    {
        constantName = info->parameterName;
        elementCount = info->elementCount;
    }

    AddConstant( constantName, vertex, uniform.type, elementCount, uniform.blockIndex, uniform.offset );
    // Vertex block 2 lands in place 3 and pixel block 2 in 2 + 17 + 1 = 20. The default block has
    // to be index -1 for this to give places 0 and 17. The entry is filled after AddConstant from
    // the same variables, so it carries the offset they hold once the constant is in the layout.
    const int place = vertex ? uniform.blockIndex + 1 : uniform.blockIndex + kPixelPlaceBase + 1;
    FindUploadEntry( place ).uniforms.PushBack(
        GlConstantInfo_s{ uniform.location, uniform.type, uniform.offset, elementCount } );
}

// Finds the entry for place, or appends an empty one. Use the returned reference before the next
// call, as appending could move the entries.
GlShaderProgram_c::GlConstantBuffer_c& GlShaderProgram_c::FindUploadEntry( int place )
{
    for ( GlConstantBuffer_c& entry : m_uploadList )
    {
        if ( entry.place == place )
            return entry;
    }
    GlConstantBuffer_c& entry = m_uploadList.PushBack();
    entry.place = place;
    return entry;
}

IntrusivePtr_c<GfxBuffer_c> GlShaderProgram_c::CreateBuffer( int blockIndex, bool vertex, int size )
{
    // BindConstants uploads only from NullBuffer_c objects, so the default block has to be one for
    // its uniforms to reach the program.
    if ( blockIndex == ConstantLayout_c::kDefaultBlock )
        return IntrusivePtr_c<GfxBuffer_c>(
            new NullBuffer_c( GfxBufferDesc_c( kBufferConstant, kUsageStream, size, nullptr ) ) );
    return ShaderProgram_c::CreateBuffer( blockIndex, vertex, size );
}

void GlShaderProgram_c::BindConstants( const IntrusivePtr_c<GfxBuffer_c>* places )
{
    for ( GlConstantBuffer_c& entry : m_uploadList )
    {
        // A shader can give a block a binding beyond the expected ones; its place would then lie
        // outside the array the caller passes.
        if ( entry.place < 0 || entry.place >= kConstantPlaceCount )
            continue;
        const NullBuffer_c* buffer = dynamic_cast<const NullBuffer_c*>( places[entry.place].Get() );
        // Buffers of another class are left to the uniform-buffer bindings. The id stands for the
        // contents, so it must differ between buffers as well as between versions of one buffer:
        // another buffer may sit in the same place at the next draw.
        if ( !buffer || buffer->GetDataId() == entry.uploadedDataId )
            continue;
        entry.uploadedDataId = buffer->GetDataId();
        for ( const GlConstantInfo_s& uniform : entry.uniforms )
        {
            const int elementBytes = UploadElementBytes( uniform.type );
            // Keeps both products below within int. The zero test has to come first because
            // elementBytes is a divisor; for a 4x4 matrix of 64 bytes the largest count is INT_MAX
            // / 64 = 33554431.
            if ( elementBytes == 0 || uniform.offset < 0 || uniform.offset > INT_MAX / 4 ||
                 uniform.elementCount < 0 || uniform.elementCount > INT_MAX / elementBytes )
                continue;
            const int start = uniform.offset * 4;
            // A uniform that does not fit whole is left out rather than cut short. Two float4 at
            // word offset 8 start at byte 32 and take 32 bytes, so the buffer needs at least 64.
            if ( !IsRangeInside( start, elementBytes * uniform.elementCount, buffer->GetSize() ) )
                continue;
            Upload( uniform, buffer->GetData() + start );
        }
    }
}

int GlShaderProgram_c::ExtractTextureIndexFromSamplerName( const char* name )
{
    const char* digit = name;
    while ( *digit && ( *digit < '0' || *digit > '9' ) )
        ++digit;
    int value = 0;
    for ( ; *digit >= '0' && *digit <= '9'; ++digit )
    {
        const int next = *digit - '0';
        // Tested before multiplying, so value never overflows. At 214748364 a next digit of 7
        // still gives INT_MAX exactly, while 8 makes the limit 214748363 and returns INT_MAX here.
        if ( value > ( INT_MAX - next ) / 10 )
            return INT_MAX;
        value = value * 10 + next;
    }
    return value;
}

} // namespace kel
