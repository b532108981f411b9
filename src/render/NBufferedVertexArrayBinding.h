#pragma once
// The script type "NBufferedVertexArray": Z.NewNBufferedVertexArray( n, format, capacity, vram )
// makes an array of usage USAGE_STATIC of one of the formats "POSITION_4F",
// "POSITION_4F_COLOR_4F", "POSITION_4F_COLOR_4H", "POSITION_4F_COLOR_4F_TEXCOORD0_4F" and
// "POSITION_4F_COLOR_4H_TEXCOORD0_4F" (n is not used). Scripts fill, upload, read and draw it.
// Every argument is checked: a wrong type, a full array or a layout scripts cannot read logs an
// error and raises the script exception; At outside the filled records gives null, and draws
// past the filled records draw only those. The vector4 library must be bound on the machine.

#include "render/NBufferedVertexArray.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<lumo2d::NBufferedVertexArray>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers the type, its methods and its constructor in the table Z.
void RegisterNBufferedVertexArray( gmMachine& machine );
} // namespace lumo2d
