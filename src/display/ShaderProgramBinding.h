#pragma once
// The script types "VertexProgram" and "FragmentProgram": Z.NewVertexProgram( vram, vectors,
// matrices, textures ) and Z.NewFragmentProgram( ... ) make a stage with that many names of each
// kind (0 to kMaxProgramNames); Load( name ) loads its program file and SetNameVector4,
// SetNameMatrix and SetNameTexture( index, name ) name a slot "_" + name. A wrong argument, an
// index outside the array included, logs an error and raises the script exception.

#include "display/ShaderProgram.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<cg_internal::VertexProgram>::gmfNew( gmThread* thread );
template <> int StrongWrapper<cg_internal::FragmentProgram>::gmfNew( gmThread* thread );

namespace cg_internal
{
constexpr int kMaxProgramNames = 256;

// Registers both types with their constructors in the table Z.
void RegisterShaderPrograms( gmMachine& machine );
} // namespace cg_internal
