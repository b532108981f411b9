#pragma once
// Rectangular regions of render targets, and the pair of colour-only render targets that
// multi-pass effects ping-pong between. A region knows its frame buffer, its viewport in the
// target's pixels and where it lies in the target's colour texture. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GfxDeviceContext.h"
#include "graphics/SurfaceFormat.h"
#include "graphics/Texture.h"

namespace kel
{

class RenderTargetRegion_c
{
public:
    // The region (x, y) to (x + width, y + height) of the frame buffer, depth 0 to 1, over the
    // frame buffer's colour texture.
    void Init( const IntrusivePtr_c<FrameBuffer_c>& frameBuffer, int x, int y, int width, int height );
    // The same on other's frame buffer, with x and y counted from other's top left.
    void Init( const RenderTargetRegion_c& other, int x, int y, int width, int height );

    // On the calling thread's graphics context: the viewport, the frame buffer, and the scissor
    // over the viewport.
    void Bind() const;

    const IntrusivePtr_c<FrameBuffer_c>& GetFrameBuffer() const { return m_frameBuffer; }
    const Viewport_s& GetViewport() const { return m_viewport; }
    int GetWidth() const { return m_viewport.right - m_viewport.left; }
    int GetHeight() const { return m_viewport.bottom - m_viewport.top; }
    const IntrusivePtr_c<Texture_c>& GetTexture() const { return m_texture; }
    // The texture and the region's rectangle in its coordinates.
    const IntrusivePtr_c<Texture_c>& GetTexture( float& u0, float& v0, float& u1, float& v1 ) const;

private:
    IntrusivePtr_c<FrameBuffer_c> m_frameBuffer;
    Viewport_s m_viewport = { 0, 0, 0, 0, 0.0f, 1.0f };
    IntrusivePtr_c<Texture_c> m_texture; // the frame buffer's colour texture
    // The viewport over the texture's size; 0 along a side the texture does not have.
    float m_u0 = 0.0f;
    float m_v0 = 0.0f;
    float m_u1 = 0.0f;
    float m_v1 = 0.0f;
};

class MultiPassRenderTarget_c
{
public:
    // Two colour targets of width × height in format, without depth; region j covers all of
    // target j mod 2. False, leaving the regions as they were, when the device makes no frame
    // buffer. name is only a label for the caller. multisample goes to the colour surfaces.
    bool Create( const char* name, int width, int height, int regionCount, SurfaceFormat_e format,
                 int multisample );

    int GetRegionCount() const { return int( m_regions.Size() ); }
    const RenderTargetRegion_c& GetRegion( int index ) const { return m_regions[index]; }

private:
    Vector_c<RenderTargetRegion_c> m_regions;
};

} // namespace kel
