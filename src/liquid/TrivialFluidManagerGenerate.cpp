// The end of a step: each live particle counted by material and each drawn one put into the
// drawer its material's kind selects. The particles in use are cut into fixed chunks that any
// thread may claim: a chunk counts its particles and writes the quads of its fluid particles from
// the quad slot of its first particle on, so the chunks write disjoint parts of the fluid store.
// The main thread then closes the gaps the other kinds left, in chunk order, and puts the rock,
// decoration and vapour particles of the chunks that have any into their drawers in index order.

#include "devtools/GM_Profiler.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/drawers/RockDecoWord.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace fluidtest
{

namespace
{

constexpr float KIND_ROCK = -1.0f;
constexpr float KIND_VAPOUR = -2.0f;
const math::v4 ATTENUATION_COLOUR{ 0.031f, 0.02f, 0.02f, 0.02f };
constexpr float ATTENUATION_AMOUNT = 0.05f;

// Bits of the particle's state word that the drawers read besides the decoration's
// (RockDecoWord.h).
constexpr uint32_t VAPOUR_SIZE_SHIFT = 8;    // 4 bits: size step
constexpr uint32_t COUNTER_SHIFT = 12;       // 6 bits
constexpr uint32_t VAPOUR_FADE_SHIFT = 18;   // 6 bits
constexpr uint32_t DRAW_AS_WATER = 1u << 23; // material 21 only
constexpr uint32_t COUNTER_UNSIGNED = 1u << 28;
constexpr uint32_t VAPOUR_COUNTER_OFFSET = 1u << 29;
constexpr uint32_t VAPOUR_OPAQUE = 1u << 30;
constexpr uint32_t VAPOUR_VISIBLE = 1u << 31;

uint32_t Bits( uint32_t word, uint32_t shift, uint32_t width )
{
    return ( word >> shift ) & ( ( 1u << width ) - 1u );
}

float Clamp01( float value )
{
    return std::clamp( value, 0.0f, 1.0f );
}

math::v4 Lerp( const math::v4& a, const math::v4& b, float t )
{
    return { a.x + ( b.x - a.x ) * t, a.y + ( b.y - a.y ) * t, a.z + ( b.z - a.z ) * t,
             a.w + ( b.w - a.w ) * t };
}

// The ice value of a rock particle: its counter over 31, signed around 32 and clamped for lava.
float IceValue( const TrivialFluidParticle& p )
{
    const int counter = int( Bits( p.state, COUNTER_SHIFT, 6 ) );
    if ( p.type != TFP_LAVA )
        return float( counter ) / 31.0f;
    const int value = ( p.state & COUNTER_UNSIGNED ) != 0 ? counter : counter - 32;
    return Clamp01( float( value ) / 31.0f );
}

// One vertex of the fluid drawer's array: position, colour, texture coordinates.
struct FluidVertex
{
    float position[4];
    float colour[4];
    float texcoord[4];
};
static_assert( sizeof( FluidVertex ) == 48 );

// The four corners of a particle's quad, lower left first and counter-clockwise, each vertex
// written as three four-lane stores: corner position, colour, and the corner's texture
// coordinates with the particle's noise. reach holds -h, -h, h, h.
[[gnu::always_inline]] inline void PutFluidQuad( FluidVertex* out, const TrivialFluidParticle& p,
                                                 __m128 reach, __m128 colour )
{
    // x - h, y - h, x + h, y + h
    const __m128 bounds = _mm_add_ps( _mm_setr_ps( p.pos.x, p.pos.y, p.pos.x, p.pos.y ), reach );
    const __m128 depth = _mm_setr_ps( 0.0f, 1.0f, 0.0f, 1.0f );
    // 0, 0, noise x, noise y: the corners' coordinates fill the low lanes by a bitwise or.
    const __m128 noise = _mm_loadh_pi( _mm_setzero_ps(), reinterpret_cast<const __m64*>( &p.noise ) );
    const __m128 positions[4] = { _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 1, 0 ) ),
                                  _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 1, 2 ) ),
                                  _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 3, 2 ) ),
                                  _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 3, 0 ) ) };
    const __m128 texcoords[4] = { noise, _mm_or_ps( noise, _mm_setr_ps( 1.0f, 0.0f, 0.0f, 0.0f ) ),
                                  _mm_or_ps( noise, _mm_setr_ps( 1.0f, 1.0f, 0.0f, 0.0f ) ),
                                  _mm_or_ps( noise, _mm_setr_ps( 0.0f, 1.0f, 0.0f, 0.0f ) ) };
    for ( int k = 0; k < 4; ++k )
    {
        _mm_storeu_ps( out[k].position, positions[k] );
        _mm_storeu_ps( out[k].colour, colour );
        _mm_storeu_ps( out[k].texcoord, texcoords[k] );
    }
}

// std::clamp to [0, 1] in a lane: NaN and -0 pass unchanged, as there.
[[gnu::always_inline]] inline __m128 Clamp01Lane( __m128 value )
{
    return _mm_min_ss( _mm_set_ss( 1.0f ), _mm_max_ss( _mm_setzero_ps(), value ) );
}

constexpr int GENERATE_PRIORITY = 4;

// The drawer a particle reaches.
enum class DrawnAs
{
    NOTHING,
    FLUID,
    OTHER, // rock (with its decoration) or vapour
};

// The colour words of the particle's drawn material: ice carriers marked as water take water's.
const MaterialWord* ColourWords( const TrivialFluidParticle& p )
{
    const int colourMaterial =
        p.type == TFP_ICE_CARRIER && ( p.state & DRAW_AS_WATER ) != 0 ? int( TFP_WATER ) : p.type;
    return &g_tfp_database[colourMaterial].word[MaterialRecord::COLOR];
}

[[gnu::always_inline]] inline DrawnAs DrawnKind( const TrivialFluidParticle& p )
{
    if ( ( p.flags & TrivialFluidParticle::FLAG_DRAWN ) == 0 ||
         uint32_t( p.type ) >= uint32_t( TFP_TYPE_COUNT ) )
        return DrawnAs::NOTHING;
    const float kind = ColourWords( p )[0].f;
    return kind == KIND_ROCK || kind == KIND_VAPOUR ? DrawnAs::OTHER : DrawnAs::FLUID;
}

// What a chunk draws of each material, looked up once per chunk: the drawer it reaches, its first
// colour word and its quad's reach from the centre. Slots past the materials are drawn by no one;
// the last slot is the ice carrier marked as water.
struct DrawnMaterial
{
    __m128 reach; // -h, -h, h, h
    float colour;
    DrawnAs kind;
};

constexpr int CARRIER_AS_WATER = TrivialFluidManager::TYPE_COUNT_SLOTS;
static_assert( TFP_TYPE_COUNT <= TrivialFluidManager::TYPE_COUNT_SLOTS );

void FillDrawnMaterials( DrawnMaterial ( &materials )[CARRIER_AS_WATER + 1] )
{
    for ( int slot = 0; slot <= CARRIER_AS_WATER; ++slot )
    {
        DrawnMaterial& material = materials[slot];
        material = { _mm_setzero_ps(), 0.0f, DrawnAs::NOTHING };
        const int type = slot == CARRIER_AS_WATER ? int( TFP_ICE_CARRIER ) : slot;
        if ( type >= int( TFP_TYPE_COUNT ) )
            continue;
        const float h = g_tfp_database[type].radius() * 1.3f * 2.0f;
        const int colourType = slot == CARRIER_AS_WATER ? int( TFP_WATER ) : type;
        const float colour = g_tfp_database[colourType].word[MaterialRecord::COLOR].f;
        material.reach = _mm_setr_ps( -h, -h, h, h );
        material.colour = colour;
        material.kind = colour == KIND_ROCK || colour == KIND_VAPOUR ? DrawnAs::OTHER : DrawnAs::FLUID;
    }
}

// Puts a rock or vapour particle into its drawers.
void PutOther( const TrivialFluidParticle& p, RockDrawer& rock, RockDecoDrawer& deco, VaporDrawer& vapour )
{
    const float radius = g_tfp_database[p.type].radius();
    const MaterialWord* colour = ColourWords( p );
    const float c1 = colour[1].f;
    const float c2 = colour[2].f;
    const float c3 = colour[3].f;
    if ( colour[0].f == KIND_ROCK )
    {
        const float g = IceValue( p );
        rock.putCircle( p.pos, c3 * radius,
                        { c2, 0.0f, ( p.flags & TrivialFluidParticle::FLAG_NEW ) != 0 ? 1.0f : 0.0f, g },
                        p.noise );
        if ( ( p.state & ROCK_DECO_PLACED ) == 0 )
            return;
        const math::v4 rectangle = RockDecoDrawer::AtlasEntry( RockDecoEntry( p.state ) );
        const int column = p.type == TFP_ICE || p.type == TFP_ICE_CARRIER ? 1 : 0;
        deco.putCircle( p.pos, radius * rectangle.w * 32.0f,
                        Lerp( deco.colour( 0, column ), deco.colour( 1, column ), g ), RockDecoAngle( p.state ),
                        rectangle, c2 );
        return;
    }
    if ( ( p.state & VAPOUR_VISIBLE ) == 0 )
        return;
    const float counter = float( Bits( p.state, COUNTER_SHIFT, 6 ) );
    const float offset = ( p.state & VAPOUR_COUNTER_OFFSET ) != 0 ? 3.0f : 0.0f;
    const float fade = ( p.state & VAPOUR_OPAQUE ) != 0 ? 1.0f : 1.0f - Clamp01( ( counter - offset ) / 60.0f );
    const float size = ( 0.5f + 0.05f * float( Bits( p.state, VAPOUR_SIZE_SHIFT, 4 ) ) ) * 3.55f * radius * 0.7f *
                       std::min( 10.0f * p.lifetime, 1.0f );
    const math::v4 tint{ Clamp01( 3.0f * p.avgSpeed ), c2, c1 == 1.0f ? fade : 0.0f,
                         1.0f - float( Bits( p.state, VAPOUR_FADE_SHIFT, 6 ) ) / 31.0f };
    vapour.putCircle( p.pos, size, tint, p.noise, 1 );
}

} // namespace

void GenerateJobWorker( void* records, int unit )
{
    LiquidJobRecord& job = static_cast<LiquidJobRecord*>( records )[unit];
    job.manager->generateChunk( job );
}

void TrivialFluidManager::generate()
{
    startGenerate( false );
    finishGenerate();
}

int TrivialFluidManager::particleInUse( int ordinal ) const
{
    const int live = m_liveCount - m_removedCount;
    return ordinal < live ? ordinal : m_liveCount + ( ordinal - live );
}

int TrivialFluidManager::generateChunkStart( int chunk ) const
{
    return int( int64_t( m_generateInUse ) * chunk / m_generateChunks );
}

void TrivialFluidManager::startGenerate( bool onWorkers )
{
    m_generateStarted = false;
    if ( !m_vram )
        return;
    TFM_VramData& vram = *m_vram;
    vram.fluidDrawer->attenuate( ATTENUATION_COLOUR, ATTENUATION_AMOUNT );
    vram.fluidDrawer->begin();
    vram.rockDrawer->begin();
    vram.rockDecoDrawer->begin();
    vram.vaporDrawer->begin();

    const lumo2d::NBufferedVertexArray& fluidArray = *vram.fluidDrawer->vertexArray();
    m_generateInUse = ( m_liveCount - m_removedCount ) + ( m_count - m_liveCount );
    m_generateBase = fluidArray.size();
    // Every particle has a quad slot when the store holds a quad per particle in use; otherwise one
    // chunk writes them all as far as the store reaches.
    const bool slots = int64_t( m_generateBase ) + 4 * int64_t( m_generateInUse ) <= fluidArray.getCapacity();
    m_generateChunks = slots ? GENERATE_CHUNKS : 1;
    m_generateJobs.start( onWorkers && m_jobWorkers == 2 ? 2 : 0, GENERATE_PRIORITY );
    m_generateStarted = true;
}

void TrivialFluidManager::generateChunk( LiquidJobRecord& record )
{
    GenerateChunk& chunk = m_generateChunkResults[record.job];
    chunk = GenerateChunk{};
    if ( record.job >= m_generateChunks )
        return;
    const int first = generateChunkStart( record.job );
    const int last = generateChunkStart( record.job + 1 );
    lumo2d::NBufferedVertexArray& fluidArray = *m_vram->fluidDrawer->vertexArray();
    FluidVertex* const fluidStore = reinterpret_cast<FluidVertex*>( fluidArray.data() );
    // The slots a quad may start at lie below this one.
    const FluidVertex* const quadLimit = fluidStore + std::max( fluidArray.getCapacity() - 3, 0 );
    FluidVertex* const start = fluidStore + m_generateBase + 4 * first;
    FluidVertex* out = start;
    DrawnMaterial materials[CARRIER_AS_WATER + 1];
    FillDrawnMaterials( materials );
    int32_t counts[TYPE_COUNT_SLOTS] = {};
    bool others = false;
    const auto visit = [&]( const TrivialFluidParticle* p, const TrivialFluidParticle* end )
    {
        for ( ; p < end; ++p )
        {
            const uint32_t type = uint32_t( p->type );
            if ( type >= uint32_t( TYPE_COUNT_SLOTS ) )
                continue;
            ++counts[type];
            if ( ( p->flags & TrivialFluidParticle::FLAG_DRAWN ) == 0 )
                continue;
            const bool asWater = type == uint32_t( TFP_ICE_CARRIER ) && ( p->state & DRAW_AS_WATER ) != 0;
            const DrawnMaterial& material = materials[asWater ? CARRIER_AS_WATER : type];
            if ( material.kind != DrawnAs::FLUID )
            {
                others = others || material.kind == DrawnAs::OTHER;
                continue;
            }
            if ( out >= quadLimit )
                continue;
            const __m128 speed = Clamp01Lane( _mm_mul_ss( _mm_load_ss( &p->avgSpeed ), _mm_set_ss( 3.0f ) ) );
            const __m128 heat = _mm_mul_ss( _mm_load_ss( &p->temperature ), _mm_set_ss( 0.01f ) );
            PutFluidQuad( out, *p, material.reach,
                          _mm_movelh_ps( _mm_unpacklo_ps( _mm_set_ss( material.colour ), speed ), heat ) );
            out += 4;
        }
    };
    // The ordinals of the chunk are at most two runs of indices: live particles, then appended ones.
    const int live = m_liveCount - m_removedCount;
    const TrivialFluidParticle* const particles = m_particles.data();
    visit( particles + first, particles + std::min( last, live ) );
    visit( particles + particleInUse( std::max( first, live ) ),
           particles + particleInUse( std::max( last, live ) ) );
    std::copy( std::begin( counts ), std::end( counts ), chunk.typeCount );
    chunk.vertices = int( out - start );
    chunk.othersDrawn = others;
}

void TrivialFluidManager::finishGenerate()
{
    if ( !m_generateStarted )
        return;
    m_generateStarted = false;
    // The timer spans the main thread's part: the chunks it runs, the joining and the drawers'
    // ends.
    GM_Profiler::GM_Profiler_internal::_start( "TFM drawer put", 0, false );
    m_generateJobs.finish( true );
    TFM_VramData& vram = *m_vram;
    lumo2d::NBufferedVertexArray& fluidArray = *vram.fluidDrawer->vertexArray();
    FluidVertex* const fluidStore = reinterpret_cast<FluidVertex*>( fluidArray.data() );
    int fluidCount = m_generateBase;
    for ( int c = 0; c < m_generateChunks; ++c )
    {
        const GenerateChunk& chunk = m_generateChunkResults[c];
        for ( int t = 0; t < TYPE_COUNT_SLOTS; ++t )
            m_typeCount[t] += chunk.typeCount[t];
        const int start = m_generateBase + 4 * generateChunkStart( c );
        if ( start != fluidCount && chunk.vertices > 0 )
            std::memmove( fluidStore + fluidCount, fluidStore + start,
                          size_t( chunk.vertices ) * sizeof( FluidVertex ) );
        fluidCount += chunk.vertices;
    }
    fluidArray.setCount( fluidCount );

    RockDrawer& rock = *vram.rockDrawer;
    RockDecoDrawer& deco = *vram.rockDecoDrawer;
    VaporDrawer& vapour = *vram.vaporDrawer;
    for ( int c = 0; c < m_generateChunks; ++c )
    {
        if ( !m_generateChunkResults[c].othersDrawn )
            continue;
        for ( int k = generateChunkStart( c ); k < generateChunkStart( c + 1 ); ++k )
        {
            const TrivialFluidParticle& p = m_particles[size_t( particleInUse( k ) )];
            if ( DrawnKind( p ) == DrawnAs::OTHER )
                PutOther( p, rock, deco, vapour );
        }
    }
    vapour.end();
    deco.end();
    rock.end();
    vram.fluidDrawer->end();
    GM_Profiler::GM_Profiler_internal::_stop( "TFM drawer put", 0 );
}

} // namespace fluidtest
