#pragma once
// A strong-handled reference to one device buffer of kind N: 0 vertices, 1 indices, 3 pixels
// read back. It holds no buffer until bufferData.

#include "core/container/IntrusivePtr.h"
#include "core/support/StrongHandle.h"
#include "graphics/GfxBuffer.h"

namespace zon
{

// The device usage a layer usage code (Caps) selects; code 1 is static-also only without data.
kel::BufferUsage_e vramDeviceUsage( int usage, bool hasData );

template <int N> class VramBufferRef : public common::StrongHandledObject<VramBufferRef<N>, true, false>
{
    static_assert( N == kel::kBufferVertex || N == kel::kBufferIndex || N == kel::kBufferPixel );

public:
    ~VramBufferRef() override = default;

    // Replaces the device buffer by a new one of size bytes, filled from data when not null;
    // usage is a layer usage code. Allocated only when the device made the buffer; otherwise
    // the reference holds nothing and its size is 0. The last argument is not used.
    void bufferData( int size, const void* data, int usage, int unused = 0 );

    bool isAllocated() const { return m_allocated; }
    int getSize() const { return m_size; }
    const kel::IntrusivePtr_c<kel::GfxBuffer_c>& getBuffer() const { return m_buffer; }

private:
    int m_size = 0; // bytes
    kel::IntrusivePtr_c<kel::GfxBuffer_c> m_buffer;
    bool m_allocated = false;
};

using VertexBufferRef = VramBufferRef<kel::kBufferVertex>;
using IndexBufferRef = VramBufferRef<kel::kBufferIndex>;
using PixelBufferRef = VramBufferRef<kel::kBufferPixel>;

extern template class VramBufferRef<kel::kBufferVertex>;
extern template class VramBufferRef<kel::kBufferIndex>;
extern template class VramBufferRef<kel::kBufferPixel>;

} // namespace zon
