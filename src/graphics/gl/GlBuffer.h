#pragma once
// A buffer in an OpenGL buffer object. Read-back pixel buffers live in pinned client memory when
// the driver offers it: a read into one is fenced, and the next map waits for the fence, so the
// CPU reads the GPU's writes directly. Pinned buffers keep their storage for life. Without
// direct state access a call binds the buffer to its target and then restores what was bound.

#include "core/common/Types.h"
#include "graphics/GfxBuffer.h"

namespace kel
{

class GlBuffer_c : public GfxBuffer_c
{
public:
    explicit GlBuffer_c( const GfxBufferDesc_c& desc );
    ~GlBuffer_c() override;

    int GetSize() const override { return m_size; }
    // A negative size maps from offset to the end; null for a range outside the buffer or
    // when the driver refuses.
    void* DeviceMap( MapAccess_e access, int offset, int size ) override;
    void DeviceUnmap() override;
    // A negative size writes from offset to the end. A write from offset 0 of at least the
    // buffer's size gives it new storage of that size (never for pinned buffers); any other
    // write must lie inside the buffer and is ignored otherwise.
    void DeviceBufferData( const void* data, int offset, int size ) override;

    // Called after a read into this buffer was issued: a pinned pack buffer fences it.
    void ReadPixels();

    u32 GetGlObject() const { return m_buffer; }
    u32 GetTarget() const { return m_target; }
    bool IsPinned() const { return m_pinnedMemory != nullptr; }
    // A read into pinned memory was issued and no map has waited for it yet.
    bool IsReadPending() const { return m_fence != nullptr; }

private:
    // Waits for the pending read into pinned memory, if any.
    void WaitForFence();
    // Gives the buffer new storage of size bytes from data (or undefined contents).
    void Respecify( const void* data, int size );

    u32 m_buffer = 0;             // the buffer object
    u32 m_target;                 // GL_ARRAY_BUFFER, ...
    u32 m_bindingQuery;           // GL_ARRAY_BUFFER_BINDING, ...
    u32 m_usage;                  // GL_STATIC_DRAW, ...
    int m_size;                   // bytes
    u8* m_pinnedMemory = nullptr; // the storage of a pinned buffer, else null
    void* m_fence = nullptr;      // a pending read into pinned memory, else null
};

} // namespace kel
