/*
 * Builds a shader from a vertex and a fragment program, holds its textures, vectors and render
 * states, and puts them in force around a draw. The setters just store values: bind hands them to
 * the two stage objects and the GlWrap wrapper, then writes the vectors again into the constant
 * blocks of the combined program, so a change made after bind waits for the next one. Call init
 * first, since bind does nothing without both stages, and pair bind with an unbind given the same
 * keepState.
 */
#include "render/ScriptShader.h"

#include "core/common/StrId.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/TextureLoading.h"
#include "render/zon/GlWrap.h"

namespace shader_internal
{

void ShaderVertShader::initialise_parameters()
{
    MVP.initialise( this, "MVP" );
    Vec3.initialise( this, "Vec3" );
    Vec2.initialise( this, "Vec2" );
    Vec1.initialise( this, "Vec1" );
    Vec0.initialise( this, "Vec0" );
}

// Begins the holders that initialise_parameters named. A holder added to one of the three methods
// belongs in all of them, so that each begin here has its end in unset_parameters.
void ShaderVertShader::set_parameters()
{
    Vec0.begin();
    Vec1.begin();
    Vec2.begin();
    Vec3.begin();
    MVP.begin();
}

void ShaderVertShader::unset_parameters()
{
    Vec0.end();
    Vec1.end();
    Vec2.end();
    Vec3.end();
    MVP.end();
}

void ShaderFragShader::initialise_parameters()
{
    Tex3.initialise( this, "Tex3" );
    Tex2.initialise( this, "Tex2" );
    Tex1.initialise( this, "Tex1" );
    Tex0.initialise( this, "Tex0" );
    Vec4.initialise( this, "Vec4" );
    Vec3.initialise( this, "Vec3" );
    Vec2.initialise( this, "Vec2" );
    Vec1.initialise( this, "Vec1" );
    Vec0.initialise( this, "Vec0" );
    // A slot whose sampler the program does not name binds at the unit of its number.
    int slot = 0;
    // Runs after the initialise calls because it tests the units they leave. The list must stay in
    // slot order, since slot counts along with it: a Tex2 with a negative unit gets unit and index
    // 2.
    for ( auto* holder : { &Tex0, &Tex1, &Tex2, &Tex3 } )
    {
        if ( holder->unit < 0 )
            holder->index = holder->unit = slot;
        ++slot;
    }
}

void ShaderFragShader::set_parameters()
{
    Vec0.begin();
    Vec1.begin();
    Vec2.begin();
    Vec3.begin();
    Vec4.begin();
    Tex0.begin();
    Tex1.begin();
    Tex2.begin();
    Tex3.begin();
}

void ShaderFragShader::unset_parameters()
{
    Vec0.end();
    Vec1.end();
    Vec2.end();
    Vec3.end();
    Vec4.end();
    Tex0.end();
    Tex1.end();
    Tex2.end();
    Tex3.end();
}

} // namespace shader_internal

namespace lumo2d
{

float g_debug_float0 = 1.0f;
float g_debug_float1 = 1.0f;
float g_debug_float2 = 1.0f;
float g_debug_float3 = 1.0f;

namespace
{
// Guards the array accesses below, so the public accessors accept any int: with kSlotCount at 4,
// slots -1 and 4 both fail.
bool isSlot( int slot )
{
    return slot >= 0 && slot < Shader::kSlotCount;
}

// Writes bytes of data under the constant name of block; nothing when the block has no such name.
void writeByName( kel::ConstantBuffer_c& block, const char* name, const void* data, int bytes )
{
    block.Set( block.GetIndex( kel::MakeStrId( name ) ), data, bytes );
}
} // namespace

Shader::Shader( const common::StrongHandle<zon::VramManager>& manager ) : m_manager( manager )
{
}

Shader::~Shader() = default;

// May run again on the same object: it replaces both stages and the program and empties the slots,
// but leaves the blend, depth and alpha settings as they are.
void Shader::init( const std::string& vertexProgram, const std::string& fragmentProgram )
{
    m_vertexProgram = common::StrongHandle<shader_internal::ShaderVertShader>(
        new shader_internal::ShaderVertShader( m_manager ) );
    m_vertexProgram->load( vertexProgram.c_str() );
    m_fragmentProgram = common::StrongHandle<shader_internal::ShaderFragShader>(
        new shader_internal::ShaderFragShader( m_manager ) );
    m_fragmentProgram->load( fragmentProgram.c_str() );
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // The stages must be loaded first, as the program is looked up from their two shaders. A
    // missing device or stage shader leaves m_program null, and bind then writes no constants.
    m_program = device && m_vertexProgram->getShader() && m_fragmentProgram->getShader()
                    ? device->GetShaderProgram( m_vertexProgram->getShader(), m_fragmentProgram->getShader() )
                    : nullptr;
    for ( int slot = 0; slot < kSlotCount; ++slot )
    {
        setTexture( slot, nullptr );
        m_vertexVectors[slot] = {};
        m_fragmentVectors[slot] = {};
    }
}

void Shader::loadImage( int slot, const std::string& path, bool mipmap, float bias, bool channels,
                        const math::v4& mask )
{
    const bool tiled = slot > 2;
    setTexture( slot, channels ? loadTextureChannels( m_manager, path, mipmap, bias, tiled, mask )
                               : loadTexture( m_manager, path, mipmap, bias, tiled ) );
}

void Shader::createTexture( int slot, int flag, int width, int height )
{
    setTexture( slot, createTex( m_manager, flag != 0, width, height, false ) );
}

void Shader::setTexture( int slot, const shader_internal::Texture& texture )
{
    if ( isSlot( slot ) )
        m_textures[slot] = texture;
}

shader_internal::Texture Shader::getTexture( int slot ) const
{
    return isSlot( slot ) ? m_textures[slot] : nullptr;
}

void Shader::setVertexVector( int slot, const math::v4& value )
{
    if ( isSlot( slot ) )
        m_vertexVectors[slot] = value;
}

void Shader::setFragmentVector( int slot, const math::v4& value )
{
    if ( isSlot( slot ) )
        m_fragmentVectors[slot] = value;
}

math::v4 Shader::getVertexVector( int slot ) const
{
    return isSlot( slot ) ? m_vertexVectors[slot] : math::v4{};
}

math::v4 Shader::getFragmentVector( int slot ) const
{
    return isSlot( slot ) ? m_fragmentVectors[slot] : math::v4{};
}

void Shader::applyBlend( zon::GlWrap& wrap ) const
{
    // An unknown mode returns before anything is touched, so the blending set up by the caller
    // stays in force.
    if ( m_blendMode < 0 || m_blendMode > 7 )
        return;
    if ( m_blendMode == 0 )
    {
        wrap.disable( zon::BLEND );
        return;
    }
    wrap.enable( zon::BLEND );
    switch ( m_blendMode )
    {
    case 1:
        // Weights the two colours by source alpha: at alpha 0.25 the result is 0.25 of the source
        // plus 0.75 of the destination.
        wrap.blendFunc( kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha );
        return;
    case 2:
        wrap.blendFunc( kel::kBlendSrcAlpha, kel::kBlendOne );
        return;
    case 3:
        // Multiplies: the source term drops out and the destination is scaled by the source
        // colour, so 0.5 over 0.8 gives 0.4.
        wrap.blendFunc( kel::kBlendZero, kel::kBlendSrcColour );
        return;
    case 4:
        wrap.blendFunc( kel::kBlendInvSrcAlpha, kel::kBlendSrcColour );
        return;
    default:
        break;
    }
    // Modes 5 to 7 write the factors and keep the blend functions.
    kel::BlendStateDesc_c& desc = wrap.m_blendDesc;
    // blendFunc takes a single pair of factors, while these modes give alpha its own pair, so the
    // descriptor is written directly.
    wrap.dropBlendState();
    desc.srcColour = kel::kBlendSrcAlpha;
    desc.destColour = kel::kBlendInvSrcAlpha;
    if ( m_blendMode == 5 )
    {
        // Destination alpha shrinks by the source's coverage: 0.8 under a source alpha of 0.25
        // becomes 0.8 * 0.75 = 0.6.
        desc.srcAlpha = kel::kBlendZero;
        desc.destAlpha = kel::kBlendInvSrcAlpha;
    }
    else if ( m_blendMode == 6 )
    {
        // Destination alpha accumulates: source 0.5 over 0.5 gives 0.5 * 0.5 + 0.5 = 0.75, and
        // inputs from 0 to 1 cannot pass 1.
        desc.srcAlpha = kel::kBlendInvDestAlpha;
        desc.destAlpha = kel::kBlendOne;
    }
    else
    {
        desc.constantColour =
            kel::Colour_c( m_blendColour.x, m_blendColour.y, m_blendColour.z, m_blendColour.w );
        desc.srcAlpha = kel::kBlendSrcColour;
        desc.destAlpha = kel::kBlendZero;
    }
}

// Mode 0 neither tests nor writes depth, mode 1 tests without writing, and mode 2 tests and leaves
// the write mask as it finds it. Other values change nothing. Writes turned off here stay off
// until unbind( false ).
void Shader::applyDepth( zon::GlWrap& wrap ) const
{
    if ( m_depthMode == 0 || m_depthMode == 1 )
    {
        wrap.depthMask( false );
        ( m_depthMode == 0 ) ? wrap.disable( zon::DEPTH_TEST ) : wrap.enable( zon::DEPTH_TEST );
    }
    else if ( m_depthMode == 2 )
        wrap.enable( zon::DEPTH_TEST );
}

void Shader::bind( bool keepState )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !wrap || !m_vertexProgram || !m_fragmentProgram )
        return;
    wrap->enable( zon::TEXTURE_2D );
    if ( !keepState )
    {
        applyBlend( *wrap );
        wrap->enable( zon::POLYGON_OFFSET_FILL );
        applyDepth( *wrap );
        m_alphaTest ? wrap->enable( zon::ALPHA_TEST ) : wrap->disable( zon::ALPHA_TEST );
    }

    shader_internal::ShaderFragShader& fragment = *m_fragmentProgram;
    // The holders outlive a bind, so an empty slot must be disabled explicitly; otherwise a
    // texture from an earlier bind would stay enabled in it.
    auto bindSlot = [&]( auto& holder, int slot )
    {
        if ( m_textures[slot] )
        {
            holder.set( m_textures[slot] );
            holder.enableTex();
        }
        else
            holder.disableTex();
    };
    bindSlot( fragment.Tex0, 0 );
    bindSlot( fragment.Tex1, 1 );
    bindSlot( fragment.Tex2, 2 );
    bindSlot( fragment.Tex3, 3 );
    fragment.Vec0.set( m_fragmentVectors[0] );
    fragment.Vec1.set( m_fragmentVectors[1] );
    fragment.Vec2.set( m_fragmentVectors[2] );
    fragment.Vec3.set( m_fragmentVectors[3] );
    fragment.Vec4.set( { g_debug_float0, g_debug_float1, g_debug_float2, g_debug_float3 } );
    fragment.begin( *wrap );

    shader_internal::ShaderVertShader& vertex = *m_vertexProgram;
    vertex.Vec0.set( m_vertexVectors[0] );
    vertex.Vec1.set( m_vertexVectors[1] );
    vertex.Vec2.set( m_vertexVectors[2] );
    vertex.Vec3.set( m_vertexVectors[3] );
    vertex.MVP.setStateMatrix( zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_PLAIN );
    vertex.begin( *wrap );

    writeConstants( *wrap );
}

void Shader::writeConstants( zon::GlWrap& wrap ) const
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // A null program is still passed on, and the method then stops before reserving a constant
    // block.
    context->BindShaderProgram( m_program );
    if ( !m_program )
        return;
    static const char* const s_vectorNames[] = { "_Vec0", "_Vec1", "_Vec2", "_Vec3", "_Vec4" };
    kel::ConstantBuffer_c& vertexBlock = context->ReserveVertexConstants( -1, -1 );
    for ( int slot = 0; slot < kSlotCount; ++slot )
        writeByName( vertexBlock, s_vectorNames[slot], &m_vertexVectors[slot], sizeof( math::v4 ) );
    math::matrix modelviewProjection;
    // Read from the wrapper at this moment, so the caller sets its matrices before bind. The block
    // gets the transposed form, unlike the plain one requested for the vertex stage's MVP.
    wrap.getStateMatrix( modelviewProjection, zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_TRANSPOSE );
    writeByName( vertexBlock, "_MVP", modelviewProjection.m, sizeof( modelviewProjection.m ) );
    writeByName( vertexBlock, "_ModelviewProjection", modelviewProjection.m,
                 sizeof( modelviewProjection.m ) );
    vertexBlock.Commit();

    kel::ConstantBuffer_c& pixelBlock = context->ReservePixelConstants( -1, -1 );
    for ( int slot = 0; slot < kSlotCount; ++slot )
        writeByName( pixelBlock, s_vectorNames[slot], &m_fragmentVectors[slot], sizeof( math::v4 ) );
    const math::v4 debug = { g_debug_float0, g_debug_float1, g_debug_float2, g_debug_float3 };
    writeByName( pixelBlock, s_vectorNames[4], &debug, sizeof( debug ) );
    pixelBlock.Commit();
}

// Depth writes go on whatever they were before bind, so a caller that had them off must switch
// them off again.
void Shader::unbind( bool keepState )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap && !keepState )
        wrap->depthMask( true );
    if ( m_vertexProgram )
        m_vertexProgram->end();
    if ( m_fragmentProgram )
        m_fragmentProgram->end();
}

} // namespace lumo2d
