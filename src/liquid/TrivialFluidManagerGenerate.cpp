// The end of a step: each live particle counted by material and each drawn one put into the
// drawer its material's kind selects.

#include "devtools/GM_Profiler.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/drawers/RockDecoWord.h"

#include <emmintrin.h>

#include <algorithm>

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
// coordinates with the particle's noise.
[[gnu::always_inline]] inline void PutFluidQuad( FluidVertex* out, const TrivialFluidParticle& p, float h,
                                                 __m128 colour )
{
    // x - h, y - h, x + h, y + h
    const __m128 bounds =
        _mm_add_ps( _mm_setr_ps( p.pos.x, p.pos.y, p.pos.x, p.pos.y ), _mm_setr_ps( -h, -h, h, h ) );
    const __m128 depth = _mm_setr_ps( 0.0f, 1.0f, 0.0f, 1.0f );
    const __m128 noise = _mm_setr_ps( 0.0f, 0.0f, p.noise.x, p.noise.y );
    const __m128 positions[4] = { _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 1, 0 ) ),
                                  _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 1, 2 ) ),
                                  _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 3, 2 ) ),
                                  _mm_shuffle_ps( bounds, depth, _MM_SHUFFLE( 1, 0, 3, 0 ) ) };
    const __m128 corners[4] = { _mm_setr_ps( 0.0f, 0.0f, 0.0f, 0.0f ), _mm_setr_ps( 1.0f, 0.0f, 0.0f, 0.0f ),
                                _mm_setr_ps( 1.0f, 1.0f, 0.0f, 0.0f ),
                                _mm_setr_ps( 0.0f, 1.0f, 0.0f, 0.0f ) };
    for ( int k = 0; k < 4; ++k )
    {
        _mm_storeu_ps( out[k].position, positions[k] );
        _mm_storeu_ps( out[k].colour, colour );
        _mm_storeu_ps( out[k].texcoord, _mm_shuffle_ps( corners[k], noise, _MM_SHUFFLE( 3, 2, 1, 0 ) ) );
    }
}

} // namespace

void TrivialFluidManager::generate()
{
    if ( !m_vram )
        return;
    TFM_VramData& vram = *m_vram;
    FluidDrawer& fluid = *vram.fluidDrawer;
    RockDrawer& rock = *vram.rockDrawer;
    RockDecoDrawer& deco = *vram.rockDecoDrawer;
    VaporDrawer& vapour = *vram.vaporDrawer;

    fluid.attenuate( ATTENUATION_COLOUR, ATTENUATION_AMOUNT );
    GM_Profiler::GM_Profiler_internal::_start( "TFM drawer put", 0, false );
    fluid.begin();
    rock.begin();
    deco.begin();
    vapour.begin();

    lumo2d::NBufferedVertexArray& fluidArray = *fluid.vertexArray();
    FluidVertex* const fluidStore = reinterpret_cast<FluidVertex*>( fluidArray.data() );
    const int fluidCapacity = fluidArray.getCapacity();
    int fluidCount = fluidArray.size();

    // Inlined into both loops of the visit.
    forEachParticleInUse( [&]( const TrivialFluidParticle& p ) __attribute__( ( always_inline ) ) {
        if ( uint32_t( p.type ) < uint32_t( TYPE_COUNT_SLOTS ) )
            ++m_typeCount[p.type];
        if ( ( p.flags & TrivialFluidParticle::FLAG_DRAWN ) == 0 ||
             uint32_t( p.type ) >= uint32_t( TFP_TYPE_COUNT ) )
            return;
        const MaterialRecord& material = g_tfp_database[p.type];
        const float radius = material.radius();
        const int colourMaterial =
            p.type == TFP_ICE_CARRIER && ( p.state & DRAW_AS_WATER ) != 0 ? int( TFP_WATER ) : p.type;
        const MaterialWord* colour = &g_tfp_database[colourMaterial].word[MaterialRecord::COLOR];
        const float kind = colour[0].f;
        const float c1 = colour[1].f;
        const float c2 = colour[2].f;
        const float c3 = colour[3].f;

        if ( kind == KIND_ROCK )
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
                            Lerp( deco.colour( 0, column ), deco.colour( 1, column ), g ),
                            RockDecoAngle( p.state ), rectangle, c2 );
            return;
        }
        if ( kind == KIND_VAPOUR )
        {
            if ( ( p.state & VAPOUR_VISIBLE ) == 0 )
                return;
            const float counter = float( Bits( p.state, COUNTER_SHIFT, 6 ) );
            const float offset = ( p.state & VAPOUR_COUNTER_OFFSET ) != 0 ? 3.0f : 0.0f;
            const float fade =
                ( p.state & VAPOUR_OPAQUE ) != 0 ? 1.0f : 1.0f - Clamp01( ( counter - offset ) / 60.0f );
            const float size = ( 0.5f + 0.05f * float( Bits( p.state, VAPOUR_SIZE_SHIFT, 4 ) ) ) * 3.55f *
                               radius * 0.7f * std::min( 10.0f * p.lifetime, 1.0f );
            const math::v4 tint{ Clamp01( 3.0f * p.avgSpeed ), c2, c1 == 1.0f ? fade : 0.0f,
                                 1.0f - float( Bits( p.state, VAPOUR_FADE_SHIFT, 6 ) ) / 31.0f };
            vapour.putCircle( p.pos, size, tint, p.noise, 1 );
            return;
        }
        if ( fluidCount + 4 > fluidCapacity )
            return;
        const float h = radius * 1.3f * 2.0f;
        PutFluidQuad( fluidStore + fluidCount, p, h,
                      _mm_setr_ps( kind, Clamp01( 3.0f * p.avgSpeed ), p.temperature * 0.01f, 0.0f ) );
        fluidCount += 4;
    } );

    fluidArray.setCount( fluidCount );
    vapour.end();
    deco.end();
    rock.end();
    fluid.end();
    GM_Profiler::GM_Profiler_internal::_stop( "TFM drawer put", 0 );
}

} // namespace fluidtest
