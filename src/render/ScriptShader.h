#pragma once
// The shader object scripts create and bind: a vertex and a fragment program loaded by name, four
// texture slots, four vertex and four fragment vectors, and the render states bind applies
// (blend mode and colour, depth mode, alpha test). bind binds the program made of the two stages
// and writes the vectors into its constants by name: "_Vec0" to "_Vec3" for both stages,
// "_Vec4" (the debug floats) for the fragment stage, and the model-view-projection matrix as
// "_MVP" and, for programs written for the default shader, "_ModelviewProjection". Texture slot
// i binds at the unit of the fragment sampler "Tex<i>", or unit i when the program names no such
// sampler. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "render/zon/CgShaderInternal.h"
#include "render/zon/TextureObject.h"

#include <string>

namespace shader_internal
{
ZON_CG_PARAM_NAME( Vec0 )
ZON_CG_PARAM_NAME( Vec1 )
ZON_CG_PARAM_NAME( Vec2 )
ZON_CG_PARAM_NAME( Vec3 )
ZON_CG_PARAM_NAME( Vec4 )
ZON_CG_PARAM_NAME( MVP )
ZON_CG_PARAM_NAME( Tex0 )
ZON_CG_PARAM_NAME( Tex1 )
ZON_CG_PARAM_NAME( Tex2 )
ZON_CG_PARAM_NAME( Tex3 )

using Texture = common::StrongHandle<zon::Texture2DObject>;

class ShaderVertShader
    : public zon::CgVertexShader,
      public zon::CgShader5Internal<zon::CgShaderNullClass<zon::CgVertexShader>, math::v4, CGParamNameVec0, 0,
                                    math::v4, CGParamNameVec1, 0, math::v4, CGParamNameVec2, 0, math::v4,
                                    CGParamNameVec3, 0, math::matrix, CGParamNameMVP, 0>
{
public:
    explicit ShaderVertShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgVertexShader( manager )
    {
    }
    void initialise_parameters() override;
    void set_parameters() override;
    void unset_parameters() override;
};

class ShaderFragShader
    : public zon::CgFragmentShader,
      public zon::CgShader9Internal<zon::CgShaderNullClass<zon::CgFragmentShader>, math::v4, CGParamNameVec0,
                                    0, math::v4, CGParamNameVec1, 0, math::v4, CGParamNameVec2, 0, math::v4,
                                    CGParamNameVec3, 0, math::v4, CGParamNameVec4, 0, Texture,
                                    CGParamNameTex0, 0, Texture, CGParamNameTex1, 0, Texture, CGParamNameTex2,
                                    0, Texture, CGParamNameTex3, 0>
{
public:
    explicit ShaderFragShader( const common::StrongHandle<zon::VramManager>& manager )
        : CgFragmentShader( manager )
    {
    }
    void initialise_parameters() override;
    void set_parameters() override;
    void unset_parameters() override;
};
} // namespace shader_internal

namespace lumo2d
{

// Fragment "Vec4" of every bound shader; 1.0 each.
extern float g_debug_float0;
extern float g_debug_float1;
extern float g_debug_float2;
extern float g_debug_float3;

class Shader : public common::StrongHandledObject<Shader, true, false>
{
public:
    static constexpr int kSlotCount = 4; // texture slots, and vectors of each stage

    explicit Shader( const common::StrongHandle<zon::VramManager>& manager );
    ~Shader() override;

    // New stages loading the two program files, the program made of them, empty texture slots
    // and zero vectors.
    void init( const std::string& vertexProgram, const std::string& fragmentProgram );
    // The image of path (its channels by mask when channels) into the slot; slot 3 loads tiled.
    void loadImage( int slot, const std::string& path, bool mipmap, float bias, bool channels,
                    const math::v4& mask );
    // A render-target texture of the size into the slot.
    void createTexture( int slot, int flag, int width, int height );

    // Slot arguments outside 0 to kSlotCount - 1 change nothing, and read as none or zero.
    void setTexture( int slot, const shader_internal::Texture& texture );
    void setTex( int slot, const shader_internal::Texture& texture ) { setTexture( slot, texture ); }
    shader_internal::Texture getTexture( int slot ) const;
    void setVertexVector( int slot, const math::v4& value );
    void setFragmentVector( int slot, const math::v4& value );
    math::v4 getVertexVector( int slot ) const;
    math::v4 getFragmentVector( int slot ) const;

    void blendColor( const math::v4& colour ) { m_blendColour = colour; }
    void blendMode( int mode ) { m_blendMode = mode; }
    void polygonOffset( float factor, float units )
    {
        m_polygonOffsetFactor = factor;
        m_polygonOffsetUnits = units;
    }
    void depthMode( int mode ) { m_depthMode = mode; }
    void alphaTest( bool on ) { m_alphaTest = on; }
    void alphaFunc( int function ) { m_alphaFunction = function; }

    const math::v4& getBlendColour() const { return m_blendColour; }
    int getBlendMode() const { return m_blendMode; }
    int getDepthMode() const { return m_depthMode; }
    bool getAlphaTest() const { return m_alphaTest; }
    int getAlphaFunction() const { return m_alphaFunction; }
    float getPolygonOffsetFactor() const { return m_polygonOffsetFactor; }
    float getPolygonOffsetUnits() const { return m_polygonOffsetUnits; }
    shader_internal::ShaderVertShader* getVertexProgram() const { return m_vertexProgram.get(); }
    shader_internal::ShaderFragShader* getFragmentProgram() const { return m_fragmentProgram.get(); }

    // Applies the render states unless keepState, hands the textures and vectors to the stages,
    // begins both on the wrapper and binds the program with its constants.
    void bind( bool keepState );
    // Depth writes back on unless keepState, then ends both stages.
    void unbind( bool keepState );

private:
    void applyBlend( zon::GlWrap& wrap ) const;
    void applyDepth( zon::GlWrap& wrap ) const;
    void writeConstants( zon::GlWrap& wrap ) const;

    common::StrongHandle<zon::VramManager> m_manager;
    common::StrongHandle<shader_internal::ShaderVertShader> m_vertexProgram;
    common::StrongHandle<shader_internal::ShaderFragShader> m_fragmentProgram;
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_program; // of both stages; null unless both loaded
    shader_internal::Texture m_textures[kSlotCount];
    math::v4 m_vertexVectors[kSlotCount] = {};
    math::v4 m_fragmentVectors[kSlotCount] = {};
    math::v4 m_blendColour = {};
    int m_blendMode = 1;
    int m_depthMode = 0;
    bool m_alphaTest = false;
    int m_alphaFunction = 0;
    float m_polygonOffsetFactor = 0.0f;
    float m_polygonOffsetUnits = 0.0f;
};

} // namespace lumo2d
