#pragma once
// A buffer in CPU memory. Its data id changes whenever it may have been written, so a reader
// can tell whether the contents changed since it last looked.

#include "core/container/Vector.h"
#include "graphics/GfxBuffer.h"

#include <atomic>

namespace kel
{

class NullBuffer_c : public GfxBuffer_c
{
public:
    explicit NullBuffer_c( const GfxBufferDesc_c& desc );

    int GetSize() const override { return m_bytes.Size(); }
    // Any access but kMapRead takes a new data id.
    void* DeviceMap( MapAccess_e access, int offset, int size ) override;
    void DeviceUnmap() override {}
    void DeviceBufferData( const void* data, int offset, int size ) override;

    u32 GetDataId() const { return m_dataId; }
    const u8* GetData() const { return m_bytes.Begin(); }

private:
    static std::atomic<u32> ms_NextDataId; // the last data id handed out

    Vector_c<u8> m_bytes; // the contents
    u32 m_dataId;         // changes with every write
};

} // namespace kel
