/*
 * Turns particles into quads of four vertices and carries them to the GPU through one shared
 * staging array. writeVertices stages a particle, uploadStaged copies the stage behind what the
 * buffer already holds, and end_write sends the rest and sets the number of vertices to draw.
 * Vertex buffers come from a cache in _g, next to the two shader programs, so that systems of
 * equal capacity can reuse them.
 */
#include "effects/particles/ParticleSystem.h"

#include "graphics/GfxContext.h"
#include "render/kel_cgbase.h"
#include "render/zon/Caps.h"

namespace windmere::particles
{

// Shared by the particle systems, so one has to reach end_write before another starts writing.
ParticleVertex g_pbuf[STAGING_VERTICES];
LocalGlobals _g;

namespace
{
constexpr int kVertexBytes = int( sizeof( ParticleVertex ) );

const zon::halfv4 kCorners[ParticleSystem::VERTICES_PER_PARTICLE] = {
    zon::halfv4( math::v4{ 0.0f, 0.0f, 0.0f, 0.0f } ), zon::halfv4( math::v4{ 1.0f, 0.0f, 0.0f, 0.0f } ),
    zon::halfv4( math::v4{ 1.0f, 1.0f, 1.0f, 1.0f } ), zon::halfv4( math::v4{ 0.0f, 1.0f, 0.0f, 0.0f } ) };

zon::VertexArraySpec::Attrib Attribute( int type, int offset )
{
    zon::VertexArraySpec::Attrib attrib;
    attrib.count = 4;
    attrib.type = type;
    attrib.declType = type;
    attrib.stride = kVertexBytes;
    attrib.offset = offset;
    return attrib;
}
} // namespace

ParticleSystem::GraphicsResources::GraphicsResources( int capacity,
                                                      const common::StrongHandle<zon::VramManager>& vram )
    : capacity( capacity ), vram( vram )
{
    using Layout = zon::VertexArraySpec;
    layout = common::StrongHandle<Layout>( new Layout );
    // The offsets follow the field sizes: four 32-bit floats take 16 bytes and four halves take 8,
    // giving 0, 16, 24, 32 and 40. They must match ParticleVertex.
    layout->setAttrib( Layout::POSITION, Attribute( Layout::FLOAT32, 0 ) );
    layout->setAttrib( Layout::COLOR, Attribute( Layout::HALF16, 16 ) );
    layout->setAttrib( Layout::TEXCOORD0, Attribute( Layout::HALF16, 24 ) );
    layout->setAttrib( Layout::TEXCOORD1, Attribute( Layout::HALF16, 32 ) );
    layout->setAttrib( Layout::TEXCOORD2, Attribute( Layout::HALF16, 40 ) );
    buffer = common::StrongHandle<zon::VertexBufferRef>( new zon::VertexBufferRef );
    buffer->bufferData( capacity * VERTICES_PER_PARTICLE * kVertexBytes, nullptr, zon::USAGE_DYNAMIC );
    array = common::StrongHandle<zon::VertexArray>( new zon::VertexArray( layout, buffer ) );
}

void LocalGlobals::poll_init()
{
    // If either program is null both are loaded again, so a failed load is retried at the next
    // poll.
    if ( quads && glow )
        return;
    const char* prefix = "particles_";
    const std::string vertex = std::string( prefix ) + "quads" + ".vpo";
    quads = framework::cgbase::loadProgramPair( vertex.c_str(),
                                                ( std::string( prefix ) + "quads" + ".fpo" ).c_str() );
    glow = framework::cgbase::loadProgramPair( vertex.c_str(),
                                               ( std::string( prefix ) + "quads" + "_glow.fpo" ).c_str() );
}

common::StrongHandle<ParticleSystem::GraphicsResources>
LocalGlobals::getGraphicsResource( int capacity, const common::StrongHandle<zon::VramManager>& vram )
{
    for ( const common::StrongHandle<ParticleSystem::GraphicsResources>& cached : cache )
    {
        // Reuse needs the same capacity and the same memory manager; marking the entry in use
        // keeps a second caller from getting it.
        if ( !cached->inUse && cached->capacity == capacity && cached->vram == vram )
        {
            cached->inUse = true;
            return cached;
        }
    }
    common::StrongHandle<ParticleSystem::GraphicsResources> made(
        new ParticleSystem::GraphicsResources( capacity, vram ) );
    made->inUse = true;
    cache.push_back( made );
    return made;
}

void ParticleSystem::Shutdown()
{
    _g.quads = nullptr;
    _g.glow = nullptr;
    _g.cache.clear();
}

void ParticleSystem::writeVertices( const Particle& p )
{
    if ( m_writeCursor + VERTICES_PER_PARTICLE > STAGING_VERTICES )
        uploadStaged();
    ParticleVertex vertex;
    // The corner is not filled in here, so the four copies differ only in the corner written
    // below.
    p.vertex( m_tables, vertex );
    ParticleVertex* out = g_pbuf + m_writeCursor;
    for ( int k = 0; k < VERTICES_PER_PARTICLE; ++k )
    {
        out[k] = vertex;
        out[k].corner = kCorners[k];
    }
    m_writeCursor += VERTICES_PER_PARTICLE;
    m_verticesWritten += VERTICES_PER_PARTICLE;
}

void ParticleSystem::uploadStaged()
{
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    if ( m_writeCursor > 0 && context != nullptr && m_graphics && m_graphics->buffer )
    {
        // m_verticesWritten already counts the staged vertices: with 1000 written and 200 staged,
        // 800 were uploaded before and the copy starts at vertex 800.
        const int uploaded = m_verticesWritten - m_writeCursor;
        context->GetDeviceContext().BufferData( m_graphics->buffer->getBuffer(), g_pbuf,
                                                uploaded * kVertexBytes, m_writeCursor * kVertexBytes );
    }
    // The cursor goes back to 0 without a device too, so writeVertices can carry on filling the
    // stage.
    m_writeCursor = 0;
}

void ParticleSystem::end_write()
{
    m_stats.write.begin();
    uploadStaged();
    m_verticesToDraw = m_verticesWritten;
    m_stats.write.end();
}

} // namespace windmere::particles
