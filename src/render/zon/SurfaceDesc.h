#pragma once
// The handle through which frame buffer objects name a texture's or render buffer's surface.

#include "core/support/StrongHandledObject.h"

namespace zon
{

class SurfaceDesc : public common::StrongHandledObject<SurfaceDesc, true, false>
{
};

} // namespace zon
