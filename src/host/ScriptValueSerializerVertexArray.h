#pragma once
// The serializer's reader and writer of the render layer's N-buffered vertex arrays. A record is
// the capacity, vertex count, ring size, preset and usage codes, the video-memory manager's
// reference code and the w flags, then the distinct positions and each vertex's position index,
// for colour presets a palette of packed colours and runs of palette indices, and for textured
// presets the texture coordinates in 1/4096 steps. Every occurrence is written in full.
// They run inside ScriptValueSerializer::read or write; main thread only.

#include "render/zon/Caps.h"
#include "render/zon/VertexLayout.h"
#include "script/gmVariable.h"
#include "script/support/BinaryStreamer.h"

class gmMachine;

namespace nimbus_misc
{

// Arrays of more vertices than this are stored only when that many are in use, so a damaged
// capacity never makes a large store.
constexpr int kMaxSerializedIdleCapacity = 1 << 20;

// The writer fails on an array of more than 256 distinct colours (a palette index is one byte),
// on a layout without four-float positions and on a capacity above kMaxSerializedIdleCapacity
// and the vertex count. The reader fails on a damaged record: an unknown preset, usage or w
// flags, a count beyond the capacity or the bytes left, or an index outside the positions or
// the palette. A manager code that names no manager gives an array without one.
gmVariable ReadNBufferedVertexArray( gmMachine& machine, BinaryStreamer& streamer );
void WriteNBufferedVertexArray( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer );

// Presets 2, 17, 30, 18 and 31 are codes 0 to 4; any other preset is code 0. A code outside
// 0 to 4 gives PRESET_COUNT.
int VertexFormatToInt( zon::VertexArraySpec::AttribPreset preset );
zon::VertexArraySpec::AttribPreset IntToVertexFormat( int code );
// Usages 1 to 9 are codes 0 to 8; any other usage is code 0. A code outside 0 to 8 gives 0.
int VRamUsageToInt( zon::Caps usage );
zon::Caps IntToVramUsage( int code );

} // namespace nimbus_misc
