#pragma once
// A buffer in CPU memory, zero at first; its pages take memory once written. Its data id changes
// whenever it may have been written, so a reader can tell whether the contents changed since it
// last looked.

#include "core/memory/ZeroedBlock.h"
#include "graphics/GfxBuffer.h"

#include <atomic>

namespace kel
{

class NullBuffer_c : public GfxBuffer_c
{
public:
    explicit NullBuffer_c( const GfxBufferDesc_c& desc );

    int GetSize() const override { return m_size; }
    // Any access but kMapRead takes a new data id.
    void* DeviceMap( MapAccess_e access, int offset, int size ) override;
    void DeviceUnmap() override {}
    // Copies nothing when data is already the target (resident bytes written in place).
    void DeviceBufferData( const void* data, int offset, int size ) override;
    void* GetResidentBytes() override { return m_bytes.Begin(); }

    u32 GetDataId() const { return m_dataId; }
    const u8* GetData() const { return m_bytes.Begin(); }

private:
    static std::atomic<u32> ms_NextDataId; // the last data id handed out

    int m_size;            // bytes
    ZeroedBlock_c m_bytes; // the contents
    u32 m_dataId;          // changes with every write
};

} // namespace kel
