#pragma once
// The display library's script surface: its script types, the colour globals g_GREY .. g_ORANGE
// (vector4 objects), the primitive globals g_ZON_*, and its functions in the script table Z. The
// functions act on the render layer's one current state (the wrapper zon::GlWrap::_context) and
// the render window, and restore nothing: debug drawing, render state, clears, viewport and
// scissor, the matrix stacks, render-state names, the back buffer of the render window and the
// RGB/HSV conversions. The vector4 library must be bound first; the shader program types are
// registered by the application before this. Main thread only.

class gmMachine;

namespace lumo2d
{
void RegisterDisplayFunc( gmMachine& machine );
} // namespace lumo2d
