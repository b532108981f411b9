#pragma once
// The generic pixel buffer: a read-back texture that it makes on demand and maps by locking
// level 0 for reading.

#include "core/container/IntrusivePtr.h"
#include "graphics/GfxBuffer.h"
#include "graphics/Texture.h"

namespace kel
{

class NullPixelBuffer_c : public GfxBuffer_c
{
public:
    // The held texture when it has this size and format; else a new one from the device (null
    // when that fails, and the old one is dropped either way).
    const IntrusivePtr_c<Texture_c>& GetTexture( int width, int height, SurfaceFormat_e format );

    // The texture's size in bytes, 0 without one.
    int GetSize() const override;
    // Null without a texture or when level 0 does not lock.
    void* DeviceMap( MapAccess_e access, int offset, int size ) override;
    void DeviceUnmap() override;
    // Pixel buffers are written by read-backs only.
    void DeviceBufferData( [[maybe_unused]] const void* data, [[maybe_unused]] int offset,
                           [[maybe_unused]] int size ) override
    {
    }

private:
    IntrusivePtr_c<Texture_c> m_texture; // the read-back target, or null
    bool m_locked = false;               // level 0 is locked by DeviceMap
};

} // namespace kel
