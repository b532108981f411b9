/*
 * Logs the calls on buffers, samplers and time queries; buffer maps and uploads then go to
 * NullBuffer_c, which does the memory work.
 */
#include "graphics/null/NullObjects.h"

#include "graphics/null/NullDevice.h"

namespace kel
{

void* NullDeviceBuffer_c::DeviceMap( MapAccess_e access, int offset, int size )
{
    NullDevice_c::Record( "DeviceMap %u %d %d %d", GetId(), access, offset, size );
    return NullBuffer_c::DeviceMap( access, offset, size );
}

// The line is all there is to do here: no base call follows.
void NullDeviceBuffer_c::DeviceUnmap()
{
    NullDevice_c::Record( "DeviceUnmap %u", GetId() );
}

void NullDeviceBuffer_c::DeviceBufferData( const void* data, int offset, int size )
{
    NullDevice_c::Record( "DeviceBufferData %u %d %d", GetId(), offset, size );
    NullBuffer_c::DeviceBufferData( data, offset, size );
}

void NullSamplerState_c::Bind( int unit )
{
    NullDevice_c::Record( "BindSampler %u %d", GetId(), unit );
}

void NullTimeQuery_c::Begin()
{
    NullDevice_c::Record( "TimeQuery Begin %u", GetId() );
}

void NullTimeQuery_c::End()
{
    NullDevice_c::Record( "TimeQuery End %u", GetId() );
}

int NullTimeQuery_c::GetTimes( u64& begin, u64& end, u64& frequency )
{
    NullDevice_c::Record( "TimeQuery GetTimes %u", GetId() );
    begin = 0;
    end = 0;
    // Not 0, so that a caller can divide by it: (0 - 0) / 1000000000 gives 0 seconds.
    frequency = 1000000000;
    return 0;
}

} // namespace kel
