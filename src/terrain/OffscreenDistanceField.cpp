/*
 * Draws walls at n times the field's resolution and converts the pixels into cells on the CPU.
 * Three flags keep the steps in order: m_offscreenValid admits beginOffscreen, m_drawing pairs it
 * with endOffscreen, and m_readBackPending admits generate. A step called out of turn returns
 * without touching the target or the cells.
 */
#include "terrain/OffscreenDistanceField.h"

#include "graphics/GfxContext.h"
#include "graphics/SamplerState.h"
#include "render/textures/DistanceTransform.h"
#include "render/zon/GlWrap.h"

#include <climits>

namespace fluidtest
{

OffscreenDistanceField::OffscreenDistanceField( int n, const common::StrongHandle<zon::VramManager>& manager )
    : m_n( n ), m_vramManager( manager )
{
    // The virtual DistanceField base is built before this body runs, so the width and height are
    // already set.
    initOffscreen();
}

// Members go in reverse: the read-back buffer, the target, then the manager.
OffscreenDistanceField::~OffscreenDistanceField() = default;

bool OffscreenDistanceField::initOffscreen()
{
    // Cleared first, so each early return below leaves beginOffscreen and generate refusing to
    // run.
    m_offscreenValid = false;
    m_readBackPending = false;
    // Multiplied as long long, so an oversized target is refused before the int products below
    // could overflow.
    if ( m_n < 1 || m_width < 1 || m_height < 1 || (long long)m_n * m_width > INT_MAX ||
         (long long)m_n * m_height > INT_MAX )
        return false;
    m_targetWidth = m_n * m_width;
    m_targetHeight = m_n * m_height;
    if ( !m_target.init( m_vramManager, "DistanceField", m_targetWidth, m_targetHeight, false, true, false,
                         0 ) )
        return false;
    const common::StrongHandle<zon::Texture2DObject>& colour = m_target.getColourTexture();
    if ( !colour || !colour->getColourSurface() || !m_target.getFrameBufferObject()->GetKELFrameBuffer() )
        return false;
    colour->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterLinear );
    colour->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterLinear );
    colour->texParameter( zon::TextureObject::PARAM_ADDRESS_U, kel::kAddressClamp );
    colour->texParameter( zon::TextureObject::PARAM_ADDRESS_V, kel::kAddressClamp );
    m_readBackBuffer = m_target.createPixelPackBufferRef();
    m_offscreenValid = m_readBackBuffer && m_readBackBuffer->getBuffer();
    return m_offscreenValid;
}

bool OffscreenDistanceField::beginOffscreen( const math::matrix& m )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !m_offscreenValid || m_drawing || wrap == nullptr )
        return false;
    if ( !m_target.begin( nullptr, nullptr ) )
    {
        // No matrix has been pushed and m_drawing stays false, so a later endOffscreen pops
        // nothing.
        m_target.end();
        return false;
    }
    m_drawing = true;
    wrap->matrixMode( zon::PROJECTION );
    wrap->pushMatrix();
    wrap->loadMatrix( m );
    wrap->matrixMode( zon::MODELVIEW );
    wrap->pushMatrix();
    wrap->loadIdentity();
    return true;
}

void OffscreenDistanceField::endOffscreen()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !m_drawing || wrap == nullptr )
        return;
    m_drawing = false;
    // Each pop acts on the selected mode, so both must be selected in turn; the model-view is left
    // selected.
    wrap->matrixMode( zon::MODELVIEW );
    wrap->popMatrix();
    wrap->matrixMode( zon::PROJECTION );
    wrap->popMatrix();
    wrap->matrixMode( zon::MODELVIEW );
    // Started before end, while the target is still current.
    m_readBackPending = m_target.read( m_readBackBuffer );
    m_target.end();
}

bool OffscreenDistanceField::generate()
{
    if ( !m_readBackPending )
        return false;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    if ( context == nullptr )
        return false;
    const kel::IntrusivePtr_c<kel::GfxBuffer_c>& buffer = m_readBackBuffer->getBuffer();
    kel::GfxDeviceContext_c& device = context->GetDeviceContext();
    const auto* pixels = static_cast<const unsigned char*>( device.Map( buffer, kel::kMapRead, 0, -1 ) );
    if ( pixels == nullptr )
        return false;
    // At four bytes a pixel, a 64 x 32 target needs 8192 bytes: 8192 / 4 / 64 gives 32 rows. A
    // shorter buffer is refused before any pixel is read.
    const bool made = buffer->GetSize() / 4 / m_targetWidth >= m_targetHeight &&
                      processing::DistanceTransform::CellsFromPixels(
                          pixels, m_n, m_width, m_height, { m_scaleIn, m_offset },
                          [this]( int i, int j, float value ) { set_at( i, j, value ); }, userData() );
    // Reached whether or not the conversion succeeded, so the buffer never stays mapped.
    device.Unmap( buffer );
    return made;
}

} // namespace fluidtest
