#pragma once
// A developer-GUI colour set that scripts hold (the script type "LayoutColorSet").

#include "core/support/StrongHandledObject.h"
#include "devtools/simgui.h"

namespace SIMGUI
{

struct GM_ColorSet : ColorSet, common::StrongHandledObject<GM_ColorSet, true, false>
{
};

} // namespace SIMGUI
