#pragma once
// The wrapper's binding of index and pixel buffers through the calling thread's graphics
// context. Vertex buffers are bound through vertex arrays, so binding one does nothing here.

#include "graphics/GfxContext.h"
#include "render/zon/VramBufferRef.h"

namespace zon::glwrap_internal
{

class VramBufferBindState
{
public:
    template <int N> void bindBuffer( const common::StrongHandle<VramBufferRef<N>>& buffer )
    {
        bind<N>( buffer ? buffer->getBuffer() : kel::IntrusivePtr_c<kel::GfxBuffer_c>() );
    }
    template <int N>
    void unbindBuffer( [[maybe_unused]] const common::StrongHandle<VramBufferRef<N>>& buffer )
    {
        bind<N>( kel::IntrusivePtr_c<kel::GfxBuffer_c>() );
    }

private:
    template <int N> static void bind( const kel::IntrusivePtr_c<kel::GfxBuffer_c>& buffer )
    {
        if constexpr ( N == kel::kBufferIndex )
            kel::GfxContext_c::Get()->BindIndexBuffer( buffer );
        else if constexpr ( N == kel::kBufferPixel )
            kel::GfxContext_c::Get()->BindPixelBuffer( buffer );
    }
};

} // namespace zon::glwrap_internal
