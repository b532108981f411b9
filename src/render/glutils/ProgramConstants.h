#pragma once
// Writing a bound program's constants by name, as the drawing passes do. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "graphics/ConstantBuffer.h"
#include "graphics/ShaderProgram.h"
#include "render/zon/GlWrap.h"

namespace glutils
{

// Copies size bytes of data into the constant name of block; nothing when the program lacks it.
void SetConstant( kel::ConstantBuffer_c& block, const char* name, const void* data, int size );

// The wrapper's projection times model-view, transposed as program constants take it.
math::matrix ModelviewProjection( zon::GlWrap& wrap );

// Binds program on the calling thread's graphics context and commits its vertex constants with
// the model-view-projection as matrixName; returns the pixel constants, reserved.
kel::ConstantBuffer_c& BindWithModelviewProjection( zon::GlWrap& wrap,
                                                    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program,
                                                    const char* matrixName );

} // namespace glutils
