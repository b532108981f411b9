#include "core/engine/OsxEngine.h"

#include "core/common/Platform.h"

namespace kel
{

Engine_c* Engine_c::Create()
{
    return new OsxEngine_c;
}

u32 OsxEngine_c::GetMilliseconds() const
{
    // Dividing the ticks (never multiplying them) keeps the count exact for any uptime.
    return u32( Platform_c::GetHiResTimerVal() / ( Platform_c::GetHiResTimerFreq() / 1000u ) );
}

} // namespace kel
