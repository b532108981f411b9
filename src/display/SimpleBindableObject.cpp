/*
 * Applies a bindable to the graphics context in two separate steps: BindProgram for shaders,
 * textures and constants, setRenderState for blend, depth and alpha state. Slot names come from
 * the stage objects and values from the bindable, matched by position. Although both methods are
 * const, BindProgram updates the linked program and the index caches, which are mutable.
 */
#include "display/SimpleBindableObject.h"

#include "graphics/ConstantBuffer.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace lumo2d
{

namespace
{

// Returns a reference, so the null case needs an object that outlives the call; the static empty
// pointer serves for both stages.
const kel::IntrusivePtr_c<kel::Shader_c>& DeviceShader( const zon::CgShader* stage )
{
    static const kel::IntrusivePtr_c<kel::Shader_c> s_none;
    return stage != nullptr ? stage->getShader() : s_none;
}

// Writes values[i] (at most count of them) into the block's constant named by names[i],
// through the cached index of each name.
template <class Name, class Value>
void WriteNamed( kel::ConstantBuffer_c& block, const std::vector<Name>& names, const Value* values, int count,
                 SimpleBindableObject::CachedIndex* cache )
{
    // The shorter side wins: a stage with 6 vector names and 4 stored values writes slots 0 to 3,
    // and one with 2 names writes only 0 and 1.
    const int written = std::min( int( names.size() ), count );
    for ( int index = 0; index < written; ++index )
    {
        const kel::StrId_c& id = names[size_t( index )].id;
        SimpleBindableObject::CachedIndex& cached = cache[index];
        // A negative index is cached too, so a name the block lacks costs one lookup rather than
        // one per bind; the test below then skips it.
        if ( cached.layout != block.GetLayout() || cached.id != id )
            cached = { block.GetLayout(), id, block.GetIndex( id ) };
        if ( cached.index >= 0 )
            block.Set( cached.index, &values[index], int( sizeof( Value ) ) );
    }
}

template <size_t N> void Forget( SimpleBindableObject::CachedIndex ( &cache )[N] )
{
    for ( SimpleBindableObject::CachedIndex& entry : cache )
        entry = {};
}

void SwitchCap( zon::GlWrap& gl, int cap, bool on )
{
    if ( on )
        gl.enable( cap );
    else
        gl.disable( cap );
}

} // namespace

void SimpleBindableObject::BindProgram() const
{
    const kel::IntrusivePtr_c<kel::Shader_c>& vertexShader = DeviceShader( m_vertProgram.get() );
    const kel::IntrusivePtr_c<kel::Shader_c>& pixelShader = DeviceShader( m_fragProgram.get() );
    // Compares the device shaders, not the stage handles, so a stage that now returns a different
    // shader is linked again even though its handle is the same.
    if ( !m_program || m_program->GetVertexShader() != vertexShader ||
         m_program->GetPixelShader() != pixelShader )
    {
        m_program = kel::GfxDevice_c::Get()->GetShaderProgram( vertexShader, pixelShader );
        // The caches recognise a layout by its address alone, and a new program's layout could sit
        // where a freed one was, so old indices must not survive a relink.
        Forget( m_vertVecIndex );
        Forget( m_fragVecIndex );
        Forget( m_vertMatIndex );
    }

    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindShaderProgram( m_program );
    kel::ConstantBuffer_c& vertexBlock = context->ReserveVertexConstants( -1, -1 );
    kel::ConstantBuffer_c& pixelBlock = context->ReservePixelConstants( -1, -1 );

    for ( int unit = 0; unit < kTextureSlots; ++unit )
    {
        // Empty slots are unbound explicitly, otherwise a texture bound by an earlier draw could
        // stay on the unit.
        if ( m_tex[unit] )
            m_tex[unit]->bind_to_unit( unit );
        else
            context->BindPixelSampler( unit, nullptr );
    }

    if ( m_vertProgram )
    {
        WriteNamed( vertexBlock, m_vertProgram->m_vectorNames, m_vertVec, kVertexVectors, m_vertVecIndex );
        math::matrix transposed[kVertexMatrices];
        // Only the named matrices are transposed, and the same count goes to WriteNamed so that it
        // stops before the unfilled entries: with 2 names, just elements 0 and 1 are filled and
        // read.
        const int matrices = std::min( int( m_vertProgram->m_matrixNames.size() ), kVertexMatrices );
        for ( int index = 0; index < matrices; ++index )
            transposed[index] = m_vertMat[index].transpose();
        WriteNamed( vertexBlock, m_vertProgram->m_matrixNames, transposed, matrices, m_vertMatIndex );
    }
    if ( m_fragProgram )
        WriteNamed( pixelBlock, m_fragProgram->m_vectorNames, m_fragVec, kFragmentVectors, m_fragVecIndex );

    // Comes after all the writes above. Both reserved blocks are committed, even when a stage is
    // null and nothing was written for it.
    vertexBlock.Commit();
    pixelBlock.Commit();
}

void SimpleBindableObject::setRenderState() const
{
    zon::GlWrap& gl = *zon::GlWrap::_context;
    if ( m_blendEq == 0 )
        gl.disable( zon::BLEND );
    else
    {
        gl.enable( zon::BLEND );
        // The source alpha factor alone picks the branch; m_blendDstAlpha is not consulted, so a
        // separate alpha pair needs a source factor of 0 or more.
        if ( m_blendSrcAlpha < 0 )
        {
            gl.blendFunc( m_blendSrc, m_blendDst );
            gl.blendEquation( m_blendEq );
        }
        else
        {
            // Equation codes are passed here one lower than blendEquation takes them, so code 1
            // goes in as 0. Code 0 has already been handled as blending off.
            gl.m_blendDesc.SetBlendModes( m_blendSrc, m_blendDst, m_blendSrcAlpha, m_blendDstAlpha,
                                          m_blendEq - 1, m_blendEq - 1 );
            gl.dropBlendState();
            gl.blendColor( m_blendColor[0], m_blendColor[1], m_blendColor[2], m_blendColor[3] );
        }
    }
    gl.enable( zon::POLYGON_OFFSET_FILL );
    SwitchCap( gl, zon::LINE_SMOOTH, m_lineSmooth );
    // The depth function is set only while testing is on. Scripts can store any integer as the
    // mode, and one outside the three cases keeps whatever depth state the previous draw left.
    switch ( m_depthMode )
    {
    case DEPTH_TEST_WRITE:
        gl.enable( zon::DEPTH_TEST );
        gl.depthMask( true );
        gl.depthFunc( m_depthFunc );
        break;
    case DEPTH_TEST:
        gl.depthMask( false );
        gl.enable( zon::DEPTH_TEST );
        gl.depthFunc( m_depthFunc );
        break;
    case DEPTH_OFF:
        gl.depthMask( false );
        gl.disable( zon::DEPTH_TEST );
        break;
    default:
        break;
    }
    SwitchCap( gl, zon::ALPHA_TEST, m_alphaTest );
}

// An empty handle clears the slot, and the next BindProgram then unbinds that unit. Nothing
// reaches the context before that bind.
void SimpleBindableObject::setTex( int slot, common::StrongHandle<zon::Texture2DObject> texture )
{
    if ( slot >= 0 && slot < kTextureSlots )
        m_tex[slot] = std::move( texture );
}

} // namespace lumo2d
