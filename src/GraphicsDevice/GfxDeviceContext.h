#pragma once
// The device side of a graphics context: where drawing commands and debug markers go. Markers
// name spans of commands for graphics debuggers; this backend records none, so opening and
// closing one has no effect on drawing.

#include "Core/Common/Types.h"

namespace kel
{

class GfxDeviceContext_c
{
public:
    // Opens a named marker of that colour (0xAARRGGBB) around the following commands.
    void PushMarker( [[maybe_unused]] const char* name, [[maybe_unused]] u32 colour ) {}
    // Closes the innermost open marker.
    void PopMarker() {}
};

} // namespace kel
