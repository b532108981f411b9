/*
 * Loads one shader stage, finds its parameters by name and writes values into the constant block
 * of its kind, vertex or pixel. A load stores the shader and then runs initialise_parameters,
 * where a generated class collects its indices; begin and end bracket the stage's use and tell the
 * wrapper whether it is active. A name that is not found gives -1, which the write path drops, so
 * callers need no test of their own.
 */
#include "render/zon/CgShader.h"

#include "core/common/StrId.h"
#include "core/framework/LoadFailure.h"
#include "graphics/GfxContext.h"
#include "graphics/ShaderIncludes.h"
#include "graphics/ShaderProgram.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"

namespace zon
{

int CgGetNamedParameter( const kel::IntrusivePtr_c<kel::Shader_c>& shader, [[maybe_unused]] bool unused,
                         const char* name )
{
    if ( !shader )
        return -1;
    // OpenGL shaders keep no layouts of their own (their programs do), so there every name
    // misses and values reach the GPU only through writes by name into the bound program's
    // constants.
    const kel::Vector_c<kel::ConstantLayout_c>* layouts = shader->GetConstants();
    // Only the first layout is examined, and it counts only when it describes the default block,
    // because write_constant applies the index to that block.
    if ( !layouts || layouts->Size() == 0 ||
         ( *layouts )[0].GetBlockIndex() != kel::ConstantLayout_c::kDefaultBlock )
        return -1;
    return ( *layouts )[0].GetIndex( kel::MakeStrId( name ) );
}

CgShader::CgShader( [[maybe_unused]] const common::StrongHandle<VramManager>& manager, bool vertex )
    : m_vertex( vertex )
{
}

bool CgShader::load( const char* name )
{
    kel::ShaderLoadFault_s fault;
    load( framework::cgbase::loadProgramFromFile( m_vertex ? 0 : 1, name, &fault ) );
    if ( m_shader )
        return true;
    // Without a device there is no path, and nothing loads; includes past the limit were reported.
    const std::string path = framework::cgbase::programFilePath( name );
    if ( !path.empty() && fault.kind != kel::ShaderLoadFault_s::kRefused )
        framework::ReportNotLoaded( "shader program", name, path,
                                    fault.kind == kel::ShaderLoadFault_s::kNone ? kel::kShaderFileNotRead
                                                                                : fault.reason.c_str() );
    return false;
}

void CgShader::load( const kel::IntrusivePtr_c<kel::Shader_c>& shader )
{
    // Stored first because the lookups made in initialise_parameters read m_shader. A null shader
    // goes through as well, so those lookups then give -1.
    m_shader = shader;
    initialise_parameters();
}

void CgShader::begin( GlWrap& wrap )
{
    ( m_vertex ? wrap.m_vertexStageActive : wrap.m_fragmentStageActive ) = true;
    // Held before set_parameters so that an override can already read state matrices through it.
    m_context = common::StrongHandle<GlWrap>( &wrap );
    set_parameters();
}

void CgShader::end()
{
    if ( !m_context )
        return;
    ( m_vertex ? m_context->m_vertexStageActive : m_context->m_fragmentStageActive ) = false;
    // Dropped after the mark is cleared, since this handle may be the last one on the wrapper, and
    // before unset_parameters, which therefore sees getContext return null.
    m_context = nullptr;
    unset_parameters();
}

void CgShader::set_state_matrix_parameter( int index, StateMatrix which, StateMatrixOp op ) const
{
    if ( !m_context )
        return;
    math::matrix matrix;
    m_context->getStateMatrix( matrix, which, op );
    set_parameter( index, matrix );
}

int CgShader::findTextureUnit( const std::string& name ) const
{
    return m_shader ? m_shader->GetTextureUnit( kel::MakeStrId( name.c_str() ) ) : -1;
}

void CgShader::write_constant( int index, const void* data, int bytes ) const
{
    if ( index < 0 )
        return;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    kel::ConstantBuffer_c* block = m_vertex
                                       ? context->GetVertexConstants( kel::ConstantLayout_c::kDefaultBlock )
                                       : context->GetPixelConstants( kel::ConstantLayout_c::kDefaultBlock );
    const kel::ConstantLayout_c* layout = block ? block->GetLayout() : nullptr;
    if ( !layout || !block->IsReserved() || index >= layout->GetConstants().Size() )
        return;
    const kel::ConstantInfo_c& constant = layout->GetConstants()[index];
    // Offsets count 4-byte words and are taken relative to the layout's first constant: with the
    // first at 8, a constant at 24 starts at byte 64.
    const int byteOffset = ( constant.offset - layout->GetConstants().Front().offset ) * 4;
    const int constantBytes = kel::GetConstantElementWords( constant.type ) * constant.elementCount * 4;
    // A constant of 3 elements of 4 words holds 48 bytes, so a 64-byte matrix is dropped whole
    // rather than cut.
    if ( bytes > constantBytes || byteOffset < 0 || byteOffset + bytes > block->GetReservedSize() )
        return;
    block->Set( index, data, bytes );
}

} // namespace zon
