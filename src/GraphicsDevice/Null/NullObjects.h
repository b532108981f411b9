#pragma once
// The null device's buffers and sampler states: CPU objects that add their calls to the null
// device's log.

#include "GraphicsDevice/NullBuffer.h"
#include "GraphicsDevice/SamplerState.h"

namespace kel
{

class NullDeviceBuffer_c : public NullBuffer_c
{
public:
    explicit NullDeviceBuffer_c( const GfxBufferDesc_c& desc ) : NullBuffer_c( desc ) {}

    void* DeviceMap( MapAccess_e access, int offset, int size ) override;
    void DeviceUnmap() override;
    void DeviceBufferData( const void* data, int offset, int size ) override;
};

class NullSamplerState_c : public SamplerState_c
{
public:
    explicit NullSamplerState_c( const SamplerStateDesc_c& desc ) : m_desc( desc ) {}

    void Bind( int unit ) override;
    const SamplerStateDesc_c& GetDesc() const { return m_desc; }

private:
    SamplerStateDesc_c m_desc; // as made; holds the texture
};

} // namespace kel
