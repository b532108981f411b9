/*
 * Owns the liquid's render targets, vertex array and drawing settings, and supplies the bracket
 * that sets up and restores matrices around an offscreen pass. The constructor fills the shared
 * resources first, then makes the vertex array and targets, because the wiring of the velocity
 * texture depends on the shared blend state. Between renders, attenuate, addDistortionEffect and
 * the setters gather state in the members. The clears need a current GlWrap and do no drawing
 * without one.
 */
#include "liquid/drawers/FluidDrawer.h"

#include "core/support/WeakHandle.h"
#include "graphics/SamplerState.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"
#include "render/zon/Window.h"

#include <climits>

namespace fluidtest
{

namespace
{

constexpr int kResampleWidth = 480;
constexpr int kResampleHeight = 254;
constexpr int kStreamWidth = 960;
constexpr int kStreamHeight = 508;
constexpr int kVerticesPerQuad = 4;
const math::v4 kHazeBorder{ 0.0f, 0.5f, 0.5f, 0.0f };
const math::v4 kVelocityNeutral{ 0.5f, 0.5f, 0.0f, 0.0f };
const math::v4 kCleared{ 0.0f, 0.0f, 0.0f, 0.0f };

// Vertices of capacity quads; no store when that is negative or past an int.
int QuadVertices( int capacity )
{
    // Dividing the limit instead of multiplying the capacity keeps the test itself from
    // overflowing. With a 32-bit int, 536870911 quads pass and give 2147483644 vertices, while
    // 536870912 gives -1. Zero quads give 0.
    return capacity >= 0 && capacity <= INT_MAX / kVerticesPerQuad ? capacity * kVerticesPerQuad : -1;
}

// Builds target with a colour texture of the filter and address mode in u and v.
void InitTarget( glutils::OffscreenBits& target, const common::StrongHandle<zon::VramManager>& vram,
                 const char* name, int width, int height, int filter, int address )
{
    target.init( vram, name, width, height, glutils::OffscreenBits::Args() );
    if ( const common::StrongHandle<zon::Texture2DObject>& colour = target.getColourTexture() )
    {
        colour->texParameter( zon::TextureObject::PARAM_MIN_FILTER, filter );
        colour->texParameter( zon::TextureObject::PARAM_MAG_FILTER, filter );
        colour->texParameter( zon::TextureObject::PARAM_ADDRESS_U, address );
        colour->texParameter( zon::TextureObject::PARAM_ADDRESS_V, address );
    }
}

// Clears target to colour with all four channels written; the colour mask is left red, green,
// blue without alpha.
void ClearTarget( zon::GlWrap& wrap, glutils::OffscreenBits& target, const math::v4& colour )
{
    if ( !target.isInitialised() )
        return;
    target.begin( nullptr, {} );
    // A clear obeys the colour mask, and this function ends with alpha writes off. Without opening
    // the mask first, the target's alpha would keep its old contents.
    wrap.colorMask( true, true, true, true );
    wrap.clearColor( colour.x, colour.y, colour.z, colour.w );
    wrap.clear( zon::COLOR_BUFFER_BIT );
    target.end();
    wrap.colorMask( true, true, true, false );
}

} // namespace

FluidDrawer::FluidDrawer( int capacity, float worldWidth, float worldHeight, int width, int height,
                          const common::StrongHandle<zon::VramManager>& vram )
    : m_capacity( capacity ), m_worldWidth( worldWidth ), m_worldHeight( worldHeight ), m_vram( vram )
{
    // The shared textures and programs come from the default manager, while this drawer's own
    // vertices and targets use vram. This must run before initOffscreen, which tests
    // s_res.mrtBlend.
    InitFluidDrawer( zon::DefaultVramManager::Get() );
    // True when the world and the given size are both wide or both not wide. With 512 x 256, a 20
    // x 10 world keeps 512 x 256, and a 10 x 20 world compares false with true and gets 256 x 512.
    // A square world counts as not wide, so it gets 256 x 512 too.
    const bool given = ( worldWidth > worldHeight ) == ( height < width );
    m_genWidth = given ? width : height;
    m_genHeight = given ? height : width;
    m_vertices = common::StrongHandle<lumo2d::NBufferedVertexArray>( new lumo2d::NBufferedVertexArray(
        1, QuadVertices( capacity ), vram, zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F,
        zon::USAGE_DYNAMIC ) );
    initOffscreen();
    // Comes after initOffscreen because ClearTarget skips a target that is not yet initialised.
    clear();
}

FluidDrawer::~FluidDrawer() = default;

void FluidDrawer::initOffscreen()
{
    // The final target takes the window's size at the moment of this call; a later change of the
    // window does not reach it from here.
    const zon::Viewport& window = zon::Window::_instance.getArea();
    InitTarget( m_gen, m_vram, "FluidGen", m_genWidth, m_genHeight, kel::kFilterLinear, kel::kAddressClamp );
    InitTarget( m_blur, m_vram, "FluidBlur", m_genWidth, m_genHeight, kel::kFilterLinear,
                kel::kAddressClamp );
    InitTarget( m_velocity, m_vram, "FluidVelocity", m_genWidth, m_genHeight, kel::kFilterLinear,
                kel::kAddressClamp );
    InitTarget( m_resample, m_vram, "FluidResample", kResampleWidth, kResampleHeight, kel::kFilterLinear,
                kel::kAddressClamp );
    InitTarget( m_stream, m_vram, "FluidStream", kStreamWidth, kStreamHeight, kel::kFilterLinear,
                kel::kAddressClamp );
    InitTarget( m_final, m_vram, "FluidFinal", window.width, window.height, kel::kFilterPoint,
                kel::kAddressClamp );
    for ( glutils::OffscreenBits& haze : m_haze )
    {
        // The border address mode makes reads outside the haze map return kHazeBorder, set just
        // below, instead of stretching the edge texels as the clamped targets do.
        InitTarget( haze, m_vram, "Haze", m_genWidth, m_genHeight, kel::kFilterLinear, kel::kAddressBorder );
        if ( const common::StrongHandle<zon::Texture2DObject>& colour = haze.getColourTexture() )
            colour->texParameter( zon::TextureObject::PARAM_BORDER_COLOUR, kHazeBorder );
    }
    // With the shared blend state present, the velocity texture becomes the second colour output
    // of the generation target, so one pass can write both images. Both targets must already be
    // initialised at this point.
    if ( s_res.mrtBlend && m_gen.getFrameBufferObject() )
        m_gen.getFrameBufferObject()->attachTexture(
            zon::FrameBufferObject::COLOR_ATTACHMENT1,
            common::WeakHandle<zon::Texture2DObject>( m_velocity.getColourTexture().get() ) );
}

void FluidDrawer::clear()
{
    m_attenuationColour = { 1.0f, 1.0f, 1.0f, 1.0f };
    // Without a context only the attenuation colour is reset and the velocity image stays as it
    // was.
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
        ClearTarget( *wrap, m_velocity, kVelocityNeutral );
}

void FluidDrawer::clearOffscreen()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    // The list holds pointers because a braced list copies its elements, and the clears must reach
    // the members themselves.
    for ( glutils::OffscreenBits* target : { &m_resample, &m_stream, &m_haze[0], &m_haze[1] } )
        ClearTarget( *wrap, *target, kCleared );
}

void FluidDrawer::begin()
{
    m_vertices->begin();
}

void FluidDrawer::end()
{
    m_vertices->end();
}

void FluidDrawer::attenuate( const math::v4& colour, float amount )
{
    m_attenuationColour.x += colour.x;
    m_attenuationColour.y += colour.y;
    m_attenuationColour.z += colour.z;
    m_attenuationColour.w += colour.w;
    // Moves the amount towards 1 by a share of what is left, so amounts within 0 .. 1 never push
    // it past 1. From 0, two calls with 0.5 give 0.5 and then 0.75. The colour above is a plain
    // sum without a limit.
    m_attenuationAmount += ( 1.0f - m_attenuationAmount ) * amount;
}

void FluidDrawer::addDistortionEffect( math::v2 position, float scale, float param1, float param2 )
{
    // Effects pile up in call order; nothing here limits their number or drops duplicates.
    m_effects.push_back( { position, scale, param1, param2 } );
}

bool FluidDrawer::setFinalShaderType( int type )
{
    // The type has to stay a valid index into s_res.final, which has FINAL_SHADER_TYPES entries.
    if ( type < 0 || type >= FINAL_SHADER_TYPES )
        return false;
    m_finalShaderType = type;
    return true;
}

void FluidDrawer::beginOffscreen( glutils::OffscreenBits& target, bool withProjection,
                                  const math::matrix& projection )
{
    // The target is begun even without a context, and endOffscreen likewise ends it in either
    // case, so the two calls stay paired.
    target.begin( nullptr, {} );
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    if ( withProjection )
    {
        wrap->matrixMode( zon::PROJECTION );
        wrap->pushMatrix();
        wrap->loadMatrix( projection );
    }
    // Model-view is left as the current matrix mode, so matrix calls inside the pass act on the
    // identity just pushed and not on the projection.
    wrap->matrixMode( zon::MODELVIEW );
    wrap->pushMatrix();
    wrap->loadIdentity();
}

void FluidDrawer::endOffscreen( glutils::OffscreenBits& target, bool withProjection )
{
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
    {
        // Each matrix mode has its own stack, so the mode is chosen before each pop.
        // withProjection must match the value given to beginOffscreen, or the projection stack is
        // left one entry too deep or too shallow. Model-view is current again on the way out.
        wrap->matrixMode( zon::MODELVIEW );
        wrap->popMatrix();
        if ( withProjection )
        {
            wrap->matrixMode( zon::PROJECTION );
            wrap->popMatrix();
            wrap->matrixMode( zon::MODELVIEW );
        }
    }
    target.end();
}

} // namespace fluidtest
