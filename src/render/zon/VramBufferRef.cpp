/*
 * Creates the device buffer behind a reference and maps the layer's usage codes to device ones.
 */
#include "render/zon/VramBufferRef.h"
#include "graphics/GfxDevice.h"
#include "render/zon/Caps.h"

namespace zon
{

kel::BufferUsage_e vramDeviceUsage( int usage, bool hasData )
{
    switch ( usage )
    {
    case USAGE_STATIC:
        return hasData ? kel::kUsageStatic : kel::kUsageStaticAlso;
    case USAGE_STREAM:
        return kel::kUsageStream;
    case USAGE_READ_BACK:
        return kel::kUsageReadBack;
    case USAGE_DYNAMIC:
        return kel::kUsageDynamic;
    // An unknown code counts as static, with or without data.
    default:
        return kel::kUsageStatic;
    }
}

template <int N>
void VramBufferRef<N>::bufferData( int size, const void* data, int usage, [[maybe_unused]] int unused )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // The old buffer is let go before the new one is made, so a failure leaves the reference empty
    // rather than holding stale contents.
    m_buffer = nullptr;
    if ( device )
        m_buffer = device->CreateBuffer(
            kel::GfxBufferDesc_c( N, vramDeviceUsage( usage, data != nullptr ), size, data ) );
    m_allocated = bool( m_buffer );
    m_size = m_allocated ? size : 0;
}

// These match the extern template declarations in the header; a new kind needs both.
template class VramBufferRef<kel::kBufferVertex>;
template class VramBufferRef<kel::kBufferIndex>;
template class VramBufferRef<kel::kBufferPixel>;

} // namespace zon
