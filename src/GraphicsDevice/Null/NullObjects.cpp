/*
 * Records buffer maps, unmaps, uploads and sampler binds, each as the call's name followed by the
 * object's id and its arguments. Map and upload are recorded first and then passed on to
 * NullBuffer_c; unmap and bind end at the log.
 */
#include "GraphicsDevice/Null/NullObjects.h"

#include "GraphicsDevice/Null/NullDevice.h"

namespace kel
{

void* NullDeviceBuffer_c::DeviceMap( MapAccess_e access, int offset, int size )
{
    NullDevice_c::Record( "DeviceMap %u %d %d %d", GetId(), access, offset, size );
    return NullBuffer_c::DeviceMap( access, offset, size );
}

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

} // namespace kel
