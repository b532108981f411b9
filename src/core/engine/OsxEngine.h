#pragma once
// The platform engine that Engine_c::Create makes: its milliseconds come from the
// monotonic clock, and its stopwatches use the high-resolution timer.

#include "core/engine/Engine.h"

namespace kel
{

class OsxEngine_c : public Engine_c
{
public:
    OsxEngine_c() { m_useHighResolutionTimer = true; }
    u32 GetMilliseconds() const override;
};

} // namespace kel
