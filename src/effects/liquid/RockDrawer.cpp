/*
 * Holds the processor side of the rock drawer: the shared resources, the batch of rock quads, and
 * the motion of the highlight bands. The first drawer's constructor fills s_res, which later
 * drawers reuse. In each step begin, putCircle and end write quads into the vertex array, which
 * the render passes then splat into the off-screen targets. advanceBands ages and refills the band
 * list, while trackScroll turns camera movement into the running sum from which scrolled bands
 * take their place.
 */
#include "effects/liquid/RockDrawer.h"

#include "core/maths/Rand1.h"
#include "graphics/GfxDevice.h"
#include "graphics/SamplerState.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/kel_cgbase.h"
#include "render/zon/Caps.h"

#include <algorithm>
#include <cmath>

namespace fluidtest
{

// Its strong handles keep the texture and programs alive after the last drawer is gone; only
// Shutdown lets go of them.
RockDrawer::DrawResources RockDrawer::s_res;

namespace
{

constexpr float TWO_PI = 6.2831855f;
// Multiplied by 0.01 in advanceBands, giving scroll factors of 0.01, 0.014, 0.015 and 0.021, so
// the bands slide at different rates for the same scroll.
constexpr float PARALLAX[RockDrawer::BAND_COUNT] = { 1.0f, 1.4f, 1.5f, 2.1f };
constexpr float SCROLL_DEAD_ZONE = 0.001f;
constexpr float SCROLL_SMOOTHING = 999.99994f;

} // namespace

// A round spot falling off linearly from the centre at 31.5, 31.5 to zero at a distance of 32
// texels. The four middle texels are 0.707 away and get 250, the texel at 0, 31 is 31.504 away and
// gets 3, and the corners lie beyond the reach, go negative and are clamped to 0.
std::vector<uint8_t> RockDrawer::FalloffBytes()
{
    std::vector<uint8_t> bytes( size_t( FALLOFF_SIZE * FALLOFF_SIZE * 4 ) );
    const float centre = 0.5f * float( FALLOFF_SIZE - 1 );
    const float reach = 0.5f * float( FALLOFF_SIZE );
    for ( int j = 0; j < FALLOFF_SIZE; ++j )
        for ( int i = 0; i < FALLOFF_SIZE; ++i )
        {
            const float d = std::hypot( float( i ) - centre, float( j ) - centre );
            const int value = std::clamp( int( ( 1.0f - d / reach ) * 256.0f ), 0, 255 );
            std::fill_n( bytes.begin() + ( j * FALLOFF_SIZE + i ) * 4, 4, uint8_t( value ) );
        }
    return bytes;
}

// Turns the base size to match the world. With a base of 256 x 128, a 20 x 10 world gets 256 x 128
// and a 10 x 20 world gets 128 x 256. A square world counts as not wide, so it gets 128 x 256 too.
void RockDrawer::OffscreenSize( float worldWidth, float worldHeight, int baseWidth, int baseHeight,
                                int& width, int& height )
{
    const bool asBase = ( worldWidth > worldHeight ) == ( baseHeight < baseWidth );
    width = asBase ? baseWidth : baseHeight;
    height = asBase ? baseHeight : baseWidth;
}

void RockDrawer::InitRockDrawer( [[maybe_unused]] const common::StrongHandle<zon::VramManager>& vram )
{
    // The falloff texture alone marks the set as built. When there is no device it exists while
    // the programs stay null, which is why the passes test their program before drawing.
    if ( s_res.falloff )
        return;
    const std::vector<uint8_t> falloff = FalloffBytes();
    s_res.falloff = glutils::CreateTexture<unsigned int>( zon::DefaultVramManager::Get(), FALLOFF_SIZE,
                                                          FALLOFF_SIZE, falloff.data(), {}, 0 );
    s_res.falloff->texParameter( zon::TextureObject::PARAM_ADDRESS_U, kel::kAddressClamp );
    s_res.falloff->texParameter( zon::TextureObject::PARAM_ADDRESS_V, kel::kAddressClamp );
    s_res.falloff->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterLinear );
    s_res.falloff->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterLinear );
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( device == nullptr )
        return;
    s_res.render = framework::cgbase::loadProgramPair( "RockDrawerRender.vpo", "RockDrawerRender.fpo" );
    // Differs from render in the vertex program only; offscreen and binarize share render's vertex
    // program and differ in the fragment one.
    s_res.renderExt = framework::cgbase::loadProgramPair( "RockDrawerRenderExt.vpo", "RockDrawerRender.fpo" );
    s_res.offscreen = framework::cgbase::loadProgramPair( "RockDrawerRender.vpo", "RockDrawerOffscreen.fpo" );
    s_res.binarize = framework::cgbase::loadProgramPair( "RockDrawerRender.vpo", "RockDrawerBinarize.fpo" );
    s_res.iceHilite = framework::cgbase::loadProgramPair( "IceHiliteRender.vpo", "IceHiliteRender.fpo" );
}

void RockDrawer::Shutdown()
{
    s_res = DrawResources();
}

RockDrawer::RockDrawer( int capacity, float worldWidth, float worldHeight, int baseWidth, int baseHeight,
                        const common::StrongHandle<zon::VramManager>& vram )
    : m_capacity( capacity ), m_worldWidth( worldWidth ), m_worldHeight( worldHeight ), m_vram( vram )
{
    OffscreenSize( worldWidth, worldHeight, baseWidth, baseHeight, m_offscreenWidth, m_offscreenHeight );
    m_bands.reserve( BAND_COUNT );
    InitRockDrawer( zon::DefaultVramManager::Get() );
    // Four vertices a rock, so a capacity of 100 reserves 400. A negative capacity reserves none,
    // and putCircle then finds no room.
    m_vertices = common::StrongHandle<lumo2d::NBufferedVertexArray>( new lumo2d::NBufferedVertexArray(
        0, 4 * std::max( capacity, 0 ), vram, zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F,
        zon::USAGE_DYNAMIC ) );
    initOffscreen();
}

RockDrawer::~RockDrawer() = default;

void RockDrawer::initOffscreen()
{
    // With no width the targets stay uninitialised, and render skips its passes but still advances
    // the bands.
    if ( m_offscreenWidth == 0 )
        return;
    m_rocks.init( m_vram, "Rocks", m_offscreenWidth, m_offscreenHeight, false, true, false, 0 );
    m_rocksExt.init( m_vram, "RocksExt", m_offscreenWidth, m_offscreenHeight, false, true, false, 0 );
    m_rocksBW.init( m_vram, "RocksBW", m_offscreenWidth, m_offscreenHeight, false, true, false, 0 );
    if ( const common::StrongHandle<zon::Texture2DObject>& bw = m_rocksBW.getColourTexture() )
    {
        bw->texParameter( zon::TextureObject::PARAM_ADDRESS_U, kel::kAddressClamp );
        bw->texParameter( zon::TextureObject::PARAM_ADDRESS_V, kel::kAddressClamp );
        // Point sampling keeps a read of the mask to one texel's value, never a mix of rock and no
        // rock.
        bw->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
        bw->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
    }
}

void RockDrawer::begin()
{
    m_vertices->begin();
}

void RockDrawer::putCircle( math::v2 centre, float radius, const math::v4& colour, math::v2 w )
{
    // A quad that does not fit is dropped whole, because the array is drawn as quads and a partial
    // one would shift the corners of those after it.
    if ( m_vertices->room() < 4 )
        return;
    // The corners lie on a circle of 4 x radius. For radius 1 at the origin, w.x = 0 gives the
    // diamond (-4, 0), (0, -4), (4, 0), (0, 4), and w.x = 0.125 gives an upright square with
    // corners at ±2.83. The falloff spot reaches zero 2.83 x radius from the centre.
    const float a = w.x * TWO_PI;
    const float c = std::cos( a ) * 4.0f * radius;
    const float s = std::sin( a ) * 4.0f * radius;
    const Vertex corners[4] = {
        { { centre.x - c, centre.y - s, 0.0f, 1.0f }, colour, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { { centre.x + s, centre.y - c, 0.0f, 1.0f }, colour, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { { centre.x + c, centre.y + s, 0.0f, 1.0f }, colour, { 1.0f, 1.0f, 0.0f, 0.0f } },
        { { centre.x - s, centre.y + c, 0.0f, 1.0f }, colour, { 0.0f, 1.0f, 0.0f, 0.0f } },
    };
    for ( const Vertex& corner : corners )
        m_vertices->pushBack( corner );
}

void RockDrawer::end()
{
    m_vertices->end();
}

void RockDrawer::clear()
{
    m_vertices->clear();
    // The bands are kept. With the previous scroll at 0, the next trackScroll takes its whole
    // measure as movement.
    m_previousScroll = 0.0f;
    m_accumulatedScroll = 0.0f;
}

void RockDrawer::advanceBands()
{
    for ( size_t i = 0; i < m_bands.size(); )
    {
        Band& band = m_bands[i];
        band.position += band.speed;
        if ( band.position > band.limit )
        {
            // The last band fills the gap and i stays put, so the moved band is advanced and
            // tested in this same pass. Order is not kept.
            band = m_bands.back();
            m_bands.pop_back();
        }
        else
            ++i;
    }
    // Refilled only once every band has passed its limit, so the list shrinks from four to none
    // before a new set appears.
    if ( !m_bands.empty() )
        return;
    for ( int k = 0; k < BAND_COUNT; ++k )
    {
        Band band;
        band.scrollFactor = PARALLAX[k] * 0.01f;
        band.phase = float( k ) * 0.25f;
        // For a band with a scroll factor, drawBand takes the place from the scroll, and this
        // position only counts towards the limit.
        band.position = band.scrollFactor != 0.0f ? 0.0f : ( math::Rand1() + 1.0f ) * 0.05f - 0.1f;
        band.width = ( math::Rand1() + 1.0f ) * 25.0f + 50.0f;
        // Band 0 is already in the list when the others are made, so all four share its speed and
        // differ in how long they last through their limits.
        band.speed = k == 0 ? ( ( math::Rand1() + 1.0f ) * 0.125f + 0.5f ) * 0.016666668f : m_bands[0].speed;
        band.angle = 0.7853982f;
        band.limit = ( math::Rand1() + 1.0f ) * 0.5f * 2.0f + 1.0f;
        m_bands.push_back( band );
    }
}

// Small steps are damped. A step of 0.002 leaves 0.001 after the dead zone, weighted by 1 -
// exp(-1) = 0.632, and adds about 0.00063; a step of 0.01 leaves 0.009 and counts almost in full.
// Backward steps work the same with the sign kept.
void RockDrawer::trackScroll( float now )
{
    const float d = now - m_previousScroll;
    float moved = 0.0f;
    if ( d > 0.0f )
        moved = std::max( d - SCROLL_DEAD_ZONE, 0.0f );
    else
        moved = std::min( d + SCROLL_DEAD_ZONE, 0.0f );
    m_accumulatedScroll += ( 1.0f - std::exp( -SCROLL_SMOOTHING * std::fabs( moved ) ) ) * moved;
    // Updated even when the step fell inside the dead zone, so a drift slower than that per call
    // never adds up.
    m_previousScroll = now;
}

} // namespace fluidtest
