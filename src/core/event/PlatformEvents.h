#pragma once
// The platform's suspend and resume events and their managers, which the engine creates.

#include "core/algorithm/Hash.h"
#include "core/event/EventManager.h"

namespace kel
{

class SuspendEvent_c : public TEvent_c<SuspendEvent_c, Hash( "SuspendEvent_c" )>
{
};

class ResumeEvent_c : public TEvent_c<ResumeEvent_c, Hash( "ResumeEvent_c" )>
{
};

typedef SuspendEvent_c::Manager_t SuspendEventManager_t;
typedef ResumeEvent_c::Manager_t ResumeEventManager_t;

} // namespace kel
