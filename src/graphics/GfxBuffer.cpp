/*
 * Supplies default mapping for buffers without their own, with staging memory borrowed from the
 * calling thread's device context.
 */
#include "graphics/GfxBuffer.h"

#include "graphics/GfxDeviceContext.h"

namespace kel
{

void* GfxBuffer_c::DeviceMap( [[maybe_unused]] MapAccess_e access, int offset, int size )
{
    return GfxDeviceContext_c::Get()->StageMap( this, offset, size );
}

void GfxBuffer_c::DeviceUnmap()
{
    GfxDeviceContext_c::Get()->StageUnmap( this );
}

} // namespace kel
