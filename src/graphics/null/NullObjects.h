#pragma once
// The null device's buffers, sampler states and time queries: CPU objects that add their calls
// to the null device's log.

#include "graphics/GfxTimeQuery.h"
#include "graphics/NullBuffer.h"
#include "graphics/SamplerState.h"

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

// Its times are ready at once and span nothing: both 0, at a nanosecond a tick.
class NullTimeQuery_c : public GfxTimeQuery_c
{
public:
    using GfxTimeQuery_c::GetTimes;
    void Begin() override;
    void End() override;
    int GetTimes( u64& begin, u64& end, u64& frequency ) override;
};

} // namespace kel
