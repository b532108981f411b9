#pragma once
// The script type "Shader" over lumo2d::Shader: Z.NewShader( vram, name ) loads name + ".vpo"
// and name + ".fpo", Z.NewShader( vram, vertexProgram, fragmentProgram ) the two names. Slot
// arguments must be ints from 0 to 3, modes and sizes ints, paths strings; a wrong argument
// logs an error and raises the script exception with nothing changed. The texture type
// (TextureBinding.h) and the vector4 library must be registered on the machine.

#include "render/ScriptShader.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::Shader>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers the type, its methods and its constructor in the table Z.
void gm_shader_init( gmMachine& machine );
} // namespace lumo2d
