/*
 * Collects the vertices of a frame's trails in CPU memory, then sends them to the GPU in one
 * upload and issues one strip draw per trail. pushTrail only hands out pointers; the caller fills
 * in the record and the vertices before drawAll reads them. drawAll leaves the queue as it is, so
 * lock has to empty it before the next frame's trails.
 */
#include "effects/particles/MissileTrailDrawer.h"

#include "core/maths/Matrix.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "render/glutils/DebugMarker.h"
#include "render/glutils/ProgramConstants.h"
#include "render/kel_cgbase.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"

namespace windmere
{

MissileTrailDrawer::MissileTrailDrawer()
    : m_program( framework::cgbase::loadProgramPair( "missiletrail.vpo", "missiletrail.fpo" ) ),
      m_staging( std::make_unique<Vertex[]>( VERTICES ) )
{
    const common::StrongHandle<zon::VertexArraySpec> layout =
        zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
    for ( VertexSet& set : m_sets )
    {
        set.buffer = common::StrongHandle<zon::VertexBufferRef>( new zon::VertexBufferRef );
        // Null data only sizes the buffer for the full set of slots; drawAll fills it.
        set.buffer->bufferData( int( VERTICES * sizeof( Vertex ) ), nullptr, zon::USAGE_STREAM );
        set.array = common::StrongHandle<zon::VertexArray>( new zon::VertexArray( layout, set.buffer ) );
    }
}

bool MissileTrailDrawer::pushTrail( MissileTrailDrawInfo*& info, Vertex*& slot )
{
    if ( m_queued >= MAX_TRAILS )
        return false;
    info = &m_drawInfo[m_queued];
    slot = &m_staging[m_queued * SLOT_VERTICES];
    ++m_queued;
    return true;
}

void MissileTrailDrawer::drawAll()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    if ( m_queued == 0 || !m_program || wrap == nullptr || context == nullptr )
        return;
    const glutils::DebugMarker marker( *wrap, "MissileTrailDrawer::drawAll" );
    const VertexSet& set = m_sets[m_currentSet];
    // Whole slots are sent, unused vertices included: 3 trails upload 384 vertices, and trail 2
    // starts at vertex 256. Each record's vertexCount keeps the leftovers of its slot from being
    // drawn.
    if ( set.buffer->isAllocated() )
        context->GetDeviceContext().BufferData( set.buffer->getBuffer(), m_staging.get(), 0,
                                                int( m_queued * SLOT_VERTICES * sizeof( Vertex ) ) );
    const math::matrix modelviewProjection = glutils::ModelviewProjection( *wrap );
    for ( int trail = 0; trail < m_queued; ++trail )
    {
        const MissileTrailDrawInfo& info = m_drawInfo[trail];
        context->BindShaderProgram( m_program );
        kel::ConstantBuffer_c& vertex = context->ReserveVertexConstants( -1, -1 );
        glutils::SetConstant( vertex, "_VParam0", &info.colour, int( sizeof( info.colour ) ) );
        glutils::SetConstant( vertex, "_ModelviewProjection", modelviewProjection.m,
                              int( sizeof( modelviewProjection.m ) ) );
        vertex.Commit();
        context->ReservePixelConstants( -1, -1 );
        set.array->Draw( *wrap, kel::kTriangleStrip, trail * SLOT_VERTICES, info.vertexCount );
    }
    // The next frame then writes to the other buffer, not to the one these draws read from.
    m_currentSet = 1 - m_currentSet;
}

} // namespace windmere
