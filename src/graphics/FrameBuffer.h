#pragma once
// A set of render targets drawn together: up to four colour surfaces and a depth-stencil
// surface, which the frame buffer keeps alive.

#include "core/container/IntrusivePtr.h"
#include "graphics/ColourSurface.h"
#include "graphics/DepthStencilSurface.h"
#include "graphics/GfxResource.h"

namespace kel
{

constexpr int kMaxColourTargets = 4;

class FrameBufferDesc_c
{
public:
    FrameBufferDesc_c( const IntrusivePtr_c<DepthStencilSurface_c>& depthStencil,
                       const IntrusivePtr_c<ColourSurface_c>& colour0 )
        : depthStencilSurface( depthStencil ), colourSurfaces{ colour0 }
    {
    }

    IntrusivePtr_c<DepthStencilSurface_c> depthStencilSurface;
    IntrusivePtr_c<ColourSurface_c> colourSurfaces[kMaxColourTargets];
    // Carried for backends; none reads them.
    int reserved[2] = { 0, 0 };
    IntrusivePtr_c<DepthStencilSurface_c> secondDepthStencilSurface;
    int reservedOnes[3] = { 1, 1, 1 };
    int reservedLast = 0;
};

class FrameBuffer_c : public GfxResource_c
{
public:
    explicit FrameBuffer_c( const FrameBufferDesc_c& desc ) : m_desc( desc ) {}

    const FrameBufferDesc_c& GetDesc() const { return m_desc; }

private:
    FrameBufferDesc_c m_desc; // holds a reference to each surface
};

} // namespace kel
