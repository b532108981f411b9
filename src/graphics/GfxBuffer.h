#pragma once
// A block of GPU memory holding vertices, indices, shader constants or pixels. Its description
// never changes after creation; its contents change through map, unmap and buffer-data calls.

#include "graphics/GfxResource.h"

namespace kel
{

enum BufferType_e
{
    kBufferVertex = 0,
    kBufferIndex = 1,
    kBufferConstant = 2,
    kBufferPixel = 3,
};

enum BufferUsage_e
{
    kUsageStatic = 0,
    kUsageStaticAlso = 1,
    kUsageDynamic = 2,
    kUsageStream = 3,   // rewritten every frame
    kUsageReadBack = 4, // read by the CPU
};

enum MapAccess_e
{
    kMapRead = 0,
    kMapWrite = 1,
    kMapNoFlags = 2,
    kMapWriteDiscard = 3,     // the old contents are dropped
    kMapWriteNoOverwrite = 4, // data the GPU may still use stays untouched
};

struct GfxBufferDesc_c
{
    GfxBufferDesc_c( int bufferType, int bufferUsage, int bytes, const void* initialData )
        : type( bufferType ), usage( bufferUsage ), size( bytes ), data( initialData )
    {
    }

    int type;         // BufferType_e
    int usage;        // BufferUsage_e
    int size;         // bytes
    const void* data; // initial contents of size bytes, or null
};

class GfxBuffer_c : public GfxResource_c
{
public:
    // Bytes.
    virtual int GetSize() const = 0;
    // The address to read or write size bytes at offset; null when the range cannot be mapped.
    // Here: a staging copy of the calling thread's device context, which does not read the
    // buffer's contents; unmapping writes it back with DeviceBufferData.
    virtual void* DeviceMap( MapAccess_e access, int offset, int size );
    virtual void DeviceUnmap();
    // Writes size bytes of data at offset; nothing when the range lies outside the buffer.
    virtual void DeviceBufferData( const void* data, int offset, int size ) = 0;
    // The contents when they lie in CPU memory at one address for the buffer's life: a writer may
    // fill them in place and then pass the same address to DeviceBufferData, which copies
    // nothing. Null here: the device keeps the contents.
    virtual void* GetResidentBytes() { return nullptr; }
};

// True when [offset, offset + size) lies inside a buffer of capacity bytes.
inline bool IsRangeInside( int offset, int size, int capacity )
{
    return offset >= 0 && size >= 0 && offset <= capacity && size <= capacity - offset;
}

} // namespace kel
