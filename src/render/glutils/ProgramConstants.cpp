/*
 * Binds a shader program and fills its constants by name: the matrix is read from the wrapper,
 * copied into the program's vertex block and committed, and the pixel block is handed to the
 * caller.
 */
#include "render/glutils/ProgramConstants.h"

#include "core/common/StrId.h"
#include "graphics/GfxContext.h"

namespace glutils
{

void SetConstant( kel::ConstantBuffer_c& block, const char* name, const void* data, int size )
{
    block.Set( block.GetIndex( kel::MakeStrId( name ) ), data, size );
}

math::matrix ModelviewProjection( zon::GlWrap& wrap )
{
    math::matrix m;
    wrap.getStateMatrix( m, zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_TRANSPOSE );
    return m;
}

kel::ConstantBuffer_c& BindWithModelviewProjection( zon::GlWrap& wrap,
                                                    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program,
                                                    const char* matrixName )
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindShaderProgram( program );
    // Reserved after the bind, so that matrixName is looked up in the block of the program just
    // bound.
    kel::ConstantBuffer_c& vertex = context->ReserveVertexConstants( -1, -1 );
    const math::matrix modelviewProjection = ModelviewProjection( wrap );
    SetConstant( vertex, matrixName, modelviewProjection.m, int( sizeof( modelviewProjection.m ) ) );
    // Only the vertex block is committed here; the returned pixel block is still open for the
    // caller's own constants.
    vertex.Commit();
    return context->ReservePixelConstants( -1, -1 );
}

} // namespace glutils
