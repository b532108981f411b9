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
#include <limits>
#include <type_traits>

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

// The four corners of a particle's quad, lower left first and counter-clockwise. Each vertex is
// the corner's position and the colour as four-lane stores, then its texture coordinates as the
// corner's and the particle's noise, two eight-byte stores. corners holds each corner's offset
// from the centre with its depth lanes 0 and 1.
[[gnu::always_inline]] inline void PutFluidQuad( FluidVertex* out, const TrivialFluidParticle& p,
                                                 const __m128 ( &corners )[4], __m128 colour )
{
    // x, y, 0, 0
    const __m128 centre = _mm_castpd_ps( _mm_load_sd( reinterpret_cast<const double*>( &p.pos ) ) );
    // Read once: the stores might otherwise alias it.
    uint64_t noise;
    std::memcpy( &noise, &p.noise, sizeof( noise ) );
    static constexpr float CORNER_TEXCOORDS[4][2] = {
        { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };
    for ( int k = 0; k < 4; ++k )
    {
        _mm_storeu_ps( out[k].position, _mm_add_ps( centre, corners[k] ) );
        _mm_storeu_ps( out[k].colour, colour );
        std::memcpy( out[k].texcoord, CORNER_TEXCOORDS[k], sizeof( CORNER_TEXCOORDS[k] ) );
        std::memcpy( out[k].texcoord + 2, &noise, sizeof( noise ) );
    }
}

// A fluid vertex's colour: the material's first colour word, the particle's speed times 3 clamped
// to [0, 1] as std::clamp does (NaN and -0 pass unchanged), a hundredth of its temperature, and 0.
// colour holds the word and three zeros.
[[gnu::always_inline]] inline __m128 FluidColour( const TrivialFluidParticle& p, __m128 colour )
{
    const __m128 loaded = _mm_unpacklo_ps( _mm_load_ss( &p.avgSpeed ), _mm_load_ss( &p.temperature ) );
    const __m128 scaled = _mm_mul_ps( loaded, _mm_setr_ps( 3.0f, 0.01f, 0.0f, 0.0f ) );
    // The other lanes' bounds pass every value: max and min give their second operand for NaN.
    const float inf = std::numeric_limits<float>::infinity();
    const __m128 clamped = _mm_min_ps( _mm_setr_ps( 1.0f, inf, inf, inf ),
                                       _mm_max_ps( _mm_setr_ps( 0.0f, -inf, -inf, -inf ), scaled ) );
    // Moved up a lane, below the colour word.
    return _mm_or_ps( _mm_castsi128_ps( _mm_slli_si128( _mm_castps_si128( clamped ), 4 ) ), colour );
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
// colour word and its quad's corners from the centre. Slots past the materials are drawn by no
// one; the last slot is the ice carrier marked as water.
constexpr int CARRIER_AS_WATER = TrivialFluidManager::TYPE_COUNT_SLOTS;
static_assert( TFP_TYPE_COUNT <= TrivialFluidManager::TYPE_COUNT_SLOTS );

struct DrawnMaterials
{
    static constexpr int SLOTS = CARRIER_AS_WATER + 1;

    static constexpr uint32_t NO_QUAD = ~0u;

    // What a fluid quad of the slot writes besides the particle's own values.
    struct Quad
    {
        __m128 corners[4]; // -h, -h, 0, 1, then counter-clockwise
        __m128 colour;     // the first colour word, 0, 0, 0
    };
    Quad quads[SLOTS];
    DrawnAs kind[SLOTS];
    // FLAG_DRAWN where a drawn particle of the material is a fluid quad whatever its state: one
    // test of a particle's flags finds them. 0 for the ice carrier, which its state may draw
    // as water.
    uint32_t fluidWhenDrawn[SLOTS];

    DrawnMaterials()
    {
        for ( int slot = 0; slot < SLOTS; ++slot )
        {
            const int type = slot == CARRIER_AS_WATER ? int( TFP_ICE_CARRIER ) : slot;
            const int colourType = slot == CARRIER_AS_WATER ? int( TFP_WATER ) : type;
            const bool material = type < int( TFP_TYPE_COUNT );
            const float h = material ? g_tfp_database[type].radius() * 1.3f * 2.0f : 0.0f;
            const float word = material ? g_tfp_database[colourType].word[MaterialRecord::COLOR].f : 0.0f;
            quads[slot] = { { _mm_setr_ps( -h, -h, 0.0f, 1.0f ), _mm_setr_ps( h, -h, 0.0f, 1.0f ),
                              _mm_setr_ps( h, h, 0.0f, 1.0f ), _mm_setr_ps( -h, h, 0.0f, 1.0f ) },
                            _mm_set_ss( word ) };
            kind[slot] = !material                                  ? DrawnAs::NOTHING
                         : word == KIND_ROCK || word == KIND_VAPOUR ? DrawnAs::OTHER
                                                                    : DrawnAs::FLUID;
            fluidWhenDrawn[slot] = kind[slot] == DrawnAs::FLUID && slot != int( TFP_ICE_CARRIER )
                                       ? TrivialFluidParticle::FLAG_DRAWN
                                       : 0u;
        }
    }

    // The slot of the fluid quad of a particle of a material in range that fluidWhenDrawn does not
    // find, or NO_QUAD when it draws none; a drawn rock or vapour particle sets others. Out of the
    // loop, which then holds no register for it.
    [[gnu::noinline]] uint32_t otherFluidSlot( const TrivialFluidParticle& p, bool& others ) const
    {
        if ( ( p.flags & TrivialFluidParticle::FLAG_DRAWN ) == 0 )
            return NO_QUAD;
        const int slot =
            p.type == TFP_ICE_CARRIER && ( p.state & DRAW_AS_WATER ) != 0 ? CARRIER_AS_WATER : p.type;
        if ( kind[slot] == DrawnAs::FLUID )
            return uint32_t( slot );
        others = others || kind[slot] == DrawnAs::OTHER;
        return NO_QUAD;
    }
};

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
    const DrawnMaterials materials;
    int32_t counts[TYPE_COUNT_SLOTS] = {};
    bool others = false;
    // Only a chunk whose quad slots pass the store's end tests each quad against it.
    const auto visit = [&]( auto limited, const TrivialFluidParticle* p, const TrivialFluidParticle* end )
    {
        for ( ; p < end; ++p )
        {
            const uint32_t type = uint32_t( p->type );
            if ( type >= uint32_t( TYPE_COUNT_SLOTS ) )
                continue;
            ++counts[type];
            uint32_t slot = type;
            if ( ( p->flags & materials.fluidWhenDrawn[type] ) == 0 )
            {
                slot = materials.otherFluidSlot( *p, others );
                if ( slot == DrawnMaterials::NO_QUAD )
                    continue;
            }
            if ( decltype( limited )::value && out >= quadLimit )
                continue;
            const DrawnMaterials::Quad& quad = materials.quads[slot];
            PutFluidQuad( out, *p, quad.corners, FluidColour( *p, quad.colour ) );
            out += 4;
        }
    };
    const auto visitRuns = [&]( auto limited )
    {
        // The ordinals of the chunk are at most two runs of indices: live particles, then appended
        // ones.
        const int live = m_liveCount - m_removedCount;
        const TrivialFluidParticle* const particles = m_particles.data();
        visit( limited, particles + first, particles + std::min( last, live ) );
        visit( limited, particles + particleInUse( std::max( first, live ) ),
               particles + particleInUse( std::max( last, live ) ) );
    };
    if ( int64_t( m_generateBase ) + 4 * int64_t( last ) <= fluidArray.getCapacity() )
        visitRuns( std::false_type{} );
    else
        visitRuns( std::true_type{} );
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
