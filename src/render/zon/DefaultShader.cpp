/*
 * Loads the two default programs and, on each begin, binds the selected one and uploads a fresh
 * matrix. init has to run first for begin to have programs to bind, and a change through
 * setTextured or to the wrapper's matrices takes effect here only at the next begin.
 */
#include "render/zon/DefaultShader.h"

#include "core/common/StrId.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"

namespace zon
{

namespace
{
// The program of the two stage files, null when there is no device or either does not load.
kel::IntrusivePtr_c<kel::ShaderProgram_c> LoadProgram( const char* vertexName, const char* fragmentName )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( !device )
        return nullptr;
    const kel::IntrusivePtr_c<kel::Shader_c> vertex = framework::cgbase::loadProgramFromFile( 0, vertexName );
    return device->GetShaderProgram( vertex, framework::cgbase::loadProgramFromFile( 1, fragmentName ) );
}
} // namespace

void DefaultShader::init()
{
    m_texturedProgram = LoadProgram( "lib/zon/default.vpo", "lib/zon/default.fpo" );
    m_plainColourProgram = LoadProgram( "lib/zon/defaultPC.vpo", "lib/zon/defaultPC.fpo" );
}

void DefaultShader::begin()
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindShaderProgram( m_textured ? m_texturedProgram : m_plainColourProgram );
    kel::ConstantBuffer_c& block = context->ReserveVertexConstants( -1, -1 );
    math::matrix modelviewProjection;
    // Fetched already transposed because Set is given the raw array; CgShader::set_parameter does
    // its own transposing instead.
    m_wrap.getStateMatrix( modelviewProjection, MODELVIEW_PROJECTION_MATRIX, MATRIX_TRANSPOSE );
    // Made once, on the first begin, and kept for later calls.
    static const kel::StrId_c s_name = kel::MakeStrId( "_ModelviewProjection" );
    block.Set( block.GetIndex( s_name ), modelviewProjection.m, sizeof( modelviewProjection.m ) );
    block.Commit();
}

} // namespace zon
