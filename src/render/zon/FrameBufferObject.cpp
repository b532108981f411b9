/*
 * Gathers the surfaces a pass draws into and builds the device frame buffer lazily. The attach
 * calls store a handle and end in attach_surface, which raises dirty; checkStatus sees the flag,
 * has setupRenderTarget build a new frame buffer and keeps it for GetKELFrameBuffer. Destroying an
 * attached object does not raise dirty, so a frame buffer already built stays in use until the
 * next attach call.
 */
#include "render/zon/FrameBufferObject.h"
#include "graphics/GfxDevice.h"

namespace zon
{

kel::IntrusivePtr_c<kel::FrameBuffer_c> FrameBufferObject::FrameDetails::setupRenderTarget()
{
    // Lowered whatever the build gives: a null result is kept too, until an attach call raises the
    // flag again.
    dirty = false;
    hasColour = false;
    kel::FrameBufferDesc_c desc( nullptr, nullptr );
    for ( int i = 0; i < kel::kMaxColourTargets; ++i )
    {
        if ( const Texture2DObject* texture = textures[i].get() )
        {
            desc.colourSurfaces[i] = texture->getColourSurface();
            hasColour = true;
        }
        else if ( renderBuffers[i] )
            hasColour = true;
    }
    if ( const Texture2DObject* texture = textures[DEPTH_STENCIL_ATTACHMENT].get() )
        desc.depthStencilSurface = texture->getDepthStencilSurface();
    else if ( const RenderBufferObject* renderBuffer = renderBuffers[DEPTH_STENCIL_ATTACHMENT].get() )
        desc.depthStencilSurface = renderBuffer->getDepthStencilSurface();
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    return device ? device->CreateFrameBuffer( desc ) : nullptr;
}

FrameBufferObject::FrameBufferObject() : m_details( std::make_unique<FrameDetails>() )
{
}

void FrameBufferObject::attachTexture( int attachment, const common::WeakHandle<Texture2DObject>& texture )
{
    if ( !isAttachment( attachment ) )
        return;
    m_details->textures[attachment] = texture;
    m_details->renderBuffers[attachment] = {};
    // An empty or expired handle detaches the point: its surface becomes null and the next build
    // finds no texture there.
    Texture2DObject* object = texture.get();
    attach_surface( attachment, object ? object->get_surface() : nullptr );
}

void FrameBufferObject::attachRenderBuffer( int attachment,
                                            const common::WeakHandle<RenderBufferObject>& renderBuffer )
{
    if ( !isAttachment( attachment ) )
        return;
    // Without this an older texture would win over the new render buffer, as setupRenderTarget
    // asks for textures first.
    m_details->textures[attachment] = {};
    m_details->renderBuffers[attachment] = renderBuffer;
    RenderBufferObject* object = renderBuffer.get();
    attach_surface( attachment, object ? object->get_surface() : nullptr );
}

void FrameBufferObject::attach_surface( int attachment, SurfaceDesc* surface )
{
    if ( !isAttachment( attachment ) )
        return;
    m_details->surfaces[attachment] = common::WeakHandle<SurfaceDesc>( surface );
    m_details->dirty = true;
}

void FrameBufferObject::checkStatus()
{
    if ( m_details->dirty )
        m_frameBuffer = m_details->setupRenderTarget();
}

kel::IntrusivePtr_c<kel::FrameBuffer_c> FrameBufferObject::GetKELFrameBuffer()
{
    checkStatus();
    return m_frameBuffer;
}

} // namespace zon
