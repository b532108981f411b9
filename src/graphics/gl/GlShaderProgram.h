#pragma once
// A linked GLSL program. Its constants are the program's active uniforms under the source's
// parameter names; sampler uniforms point at their texture units. Uniform values come from CPU
// copies of the constant blocks and are uploaded before a draw only when a block's data
// changed.
//
// Constant places (as the OpenGL context keeps them): vertex block i in place i + 1, pixel
// block i in place i + 18, the default blocks in places 0 and 17. With uniform buffers, the
// uniform block "VertexBuffer<i>" is bound to binding point i and "PixelBuffer<i>" to binding
// point i + 16, the names the source's BEGIN_BUFFER macro gives.

#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "graphics/GfxBuffer.h"
#include "graphics/ShaderProgram.h"

#include <string>

namespace kel
{

class GlShader_c;

class GlShaderProgram_c : public ShaderProgram_c
{
public:
    static constexpr int kConstantPlaceCount = 34;
    static constexpr int kPixelPlaceBase = 17;        // place of the default pixel block
    static constexpr int kPixelBindingPointBase = 16; // uniform-buffer binding of pixel block 0
    static constexpr int kMaxUniformBlocks = 16;      // per stage

    struct GlConstantInfo_s
    {
        int location;
        int type;   // ConstantType_e
        int offset; // 32-bit words into the block
        int elementCount;
    };

    struct GlConstantBuffer_c
    {
        int place = 0;          // of the context's constant places
        u32 uploadedDataId = 0; // of the buffer last uploaded, 0 for none
        Vector_c<GlConstantInfo_s> uniforms;
    };

    // Links the two shaders. A program that does not link stays usable with no constants.
    GlShaderProgram_c( const IntrusivePtr_c<Shader_c>& vertexShader,
                       const IntrusivePtr_c<Shader_c>& pixelShader );
    ~GlShaderProgram_c() override;

    // Default blocks live in CPU memory; other blocks in the device's constant buffers.
    IntrusivePtr_c<GfxBuffer_c> CreateBuffer( int blockIndex, bool vertex, int size ) override;

    // Uploads the uniforms of every place (of kConstantPlaceCount) whose buffer's data changed
    // since the last upload. Needs this program current.
    void BindConstants( const IntrusivePtr_c<GfxBuffer_c>* places );

    // The first run of decimal digits in name, 0 when there is none.
    static int ExtractTextureIndexFromSamplerName( const char* name );

    unsigned GetGlObject() const { return m_glObject; }
    const Vector_c<GlConstantBuffer_c>& GetUploadList() const { return m_uploadList; }

private:
    // An active uniform that is not a sampler, and the block it sits in.
    struct ActiveUniform_s
    {
        std::string name;
        int location = -1;
        int size = 0; // elements
        int type = 0; // ConstantType_e
        int blockIndex = ConstantLayout_c::kDefaultBlock;
        int offset = 0; // 32-bit words into the block
        bool vertex = true;
    };

    bool Link( const GlShader_c& vertexShader, const GlShader_c& pixelShader );
    void BindUniformBlocks();
    // Sets the sampler uniforms and turns the others into constants. Needs this program current.
    void ReadUniforms( const GlShader_c& vertexShader, const GlShader_c& pixelShader );
    void SetSamplerUnit( int location, const char* name, const GlShader_c& pixelShader );
    // The block of the uniform of index, when it sits in one.
    void ReadBlockPlace( unsigned index, ActiveUniform_s& uniform ) const;
    // The constant and upload entry of uniform, under its parameter name when the comments list it.
    void AddUniform( ActiveUniform_s& uniform, const GlShader_c& vertexShader,
                     const GlShader_c& pixelShader );
    GlConstantBuffer_c& FindUploadEntry( int place );

    unsigned m_glObject = 0; // program object, 0 when none
    Vector_c<GlConstantBuffer_c> m_uploadList;
};

} // namespace kel
