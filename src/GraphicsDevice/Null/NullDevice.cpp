/*
 * Makes and registers the device; a mode change with windowed 0 sets the full-screen flag, other
 * values leave it alone.
 */
#include "GraphicsDevice/Null/NullDevice.h"

namespace kel
{

NullDevice_c* NullDevice_c::Create()
{
    NullDevice_c* device = new NullDevice_c;
    device->RegisterSystem( false );
    return device;
}

void NullDevice_c::SetFullScreenMode( [[maybe_unused]] const DisplayMode_s& mode, int windowed )
{
    if ( windowed == 0 )
        m_fullScreen = true;
}

} // namespace kel
