/*
 * Places rectangles on render targets and derives from each the texture coordinates needed to
 * sample it again, so that one pass's output can be the next pass's input. Init computes
 * everything once, and Bind and GetTexture only hand out the stored values; a region must be
 * initialised again if its frame buffer or rectangle changes. Create builds two full-size targets
 * and deals them out to the regions in turn.
 */
#include "graphics/util/effects/MultiPassRenderTarget.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"

namespace kel
{

namespace
{

// position over size, or 0 for a texture without that side.
float TextureCoordinate( int position, int size )
{
    return size > 0 ? float( position ) / float( size ) : 0.0f;
}

} // namespace

void RenderTargetRegion_c::Init( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer, int x, int y, int width,
                                 int height )
{
    m_frameBuffer = frameBuffer;
    // The order is left, right, top, bottom: x 10 with width 100 gives left 10 and right 110.
    m_viewport = { x, x + width, y, y + height, 0.0f, 1.0f };
    const IntrusivePtr_c<ColourSurface_c>& colour =
        frameBuffer ? frameBuffer->GetDesc().colourSurfaces[0] : IntrusivePtr_c<ColourSurface_c>();
    // Without a frame buffer or colour surface the texture is null and all four coordinates become
    // 0, while the viewport keeps its size.
    m_texture = colour ? colour->GetTexture() : nullptr;
    const int textureWidth = m_texture ? m_texture->GetWidth() : 0;
    const int textureHeight = m_texture ? m_texture->GetHeight() : 0;
    // In a texture 256 wide, a region from 64 to 192 gets u0 0.25 and u1 0.75.
    m_u0 = TextureCoordinate( m_viewport.left, textureWidth );
    m_v0 = TextureCoordinate( m_viewport.top, textureHeight );
    m_u1 = TextureCoordinate( m_viewport.right, textureWidth );
    m_v1 = TextureCoordinate( m_viewport.bottom, textureHeight );
}

void RenderTargetRegion_c::Init( const RenderTargetRegion_c& other, int x, int y, int width, int height )
{
    // Only the origin is relative: the size is not clipped to other's, so a region can reach
    // beyond it.
    Init( other.m_frameBuffer, other.m_viewport.left + x, other.m_viewport.top + y, width, height );
}

void RenderTargetRegion_c::Bind() const
{
    GfxContext_c* context = GfxContext_c::Get();
    context->SetViewport( m_viewport );
    context->BindFrameBuffer( m_frameBuffer );
    context->SetScissor( { m_viewport.left, m_viewport.right, m_viewport.top, m_viewport.bottom } );
}

const IntrusivePtr_c<Texture_c>& RenderTargetRegion_c::GetTexture( float& u0, float& v0, float& u1,
                                                                   float& v1 ) const
{
    u0 = m_u0;
    v0 = m_v0;
    u1 = m_u1;
    v1 = m_v1;
    return m_texture;
}

bool MultiPassRenderTarget_c::Create( [[maybe_unused]] const char* name, int width, int height,
                                      int regionCount, SurfaceFormat_e format, int multisample )
{
    GfxDevice_c* device = GfxDevice_c::Get();
    if ( !device )
        return false;
    // Both targets are built in locals, and m_regions is touched only once both exist.
    IntrusivePtr_c<FrameBuffer_c> frameBuffers[2];
    for ( IntrusivePtr_c<FrameBuffer_c>& frameBuffer : frameBuffers )
    {
        const IntrusivePtr_c<ColourSurface_c> colour =
            device->CreateColourSurface( ColourSurfaceDesc_c{ width, height, format, multisample } );
        frameBuffer = colour ? device->CreateFrameBuffer( FrameBufferDesc_c( nullptr, colour ) ) : nullptr;
        if ( !frameBuffer )
            return false;
    }
    m_regions.Resize( regionCount > 0 ? regionCount : 0 );
    // Neighbouring regions lie on different targets, so a pass can read region j and write region
    // j + 1. With three regions, 0 and 2 share a target, and drawing into 2 overwrites what 0
    // held.
    for ( int j = 0; j < GetRegionCount(); ++j )
        m_regions[j].Init( frameBuffers[j % 2], 0, 0, width, height );
    return true;
}

} // namespace kel
