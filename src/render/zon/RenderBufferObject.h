#pragma once
// A depth-stencil render buffer that an offscreen target uses when its depth is not a texture.

#include "core/container/IntrusivePtr.h"
#include "core/support/EnumFlag.h"
#include "core/support/StrongHandle.h"
#include "graphics/DepthStencilSurface.h"
#include "render/zon/SurfaceDesc.h"
#include "render/zon/VramManager.h"

#include <cstdint>

namespace zon
{

class RenderBufferObject : public common::StrongHandledObject<RenderBufferObject, true, false>
{
public:
    enum alloc_bits : uint32_t
    {
        ALLOC_MARKED = 0x10, // sets bit 0 of the flag word
        ALLOC_NO_SURFACE = 0x40,
    };

    // Unless flags has ALLOC_NO_SURFACE, a 24-bit depth, 8-bit stencil surface of the size; the
    // manager and the int are not used.
    RenderBufferObject( const common::StrongHandle<VramManager>& manager, int unused, unsigned width,
                        unsigned height, common::EnumFlag<alloc_bits> flags );
    ~RenderBufferObject() override = default;

    const kel::IntrusivePtr_c<kel::DepthStencilSurface_c>& getDepthStencilSurface() const
    {
        return m_depthStencilSurface;
    }
    SurfaceDesc* get_surface() { return &m_surfaceDesc; }
    uint32_t getFlags() const { return m_flags; }

private:
    kel::IntrusivePtr_c<kel::DepthStencilSurface_c> m_depthStencilSurface; // null when not made
    SurfaceDesc m_surfaceDesc;
    uint32_t m_flags = 0;
};

} // namespace zon
