#pragma once
// The table of the fixed vertex layouts.

#include "render/zon/VertexLayout.h"

namespace zon::vertex_presets
{

struct PresetAttrib
{
    int slot;   // VertexArraySpec::AttribType
    int count;  // components
    int type;   // FLOAT32 or HALF16
    int offset; // bytes
};

struct Preset
{
    int size = 0; // bytes of one vertex, every attribute's stride
    int attribCount = 0;
    PresetAttrib attribs[4] = {};
};

// The preset's layout; an empty one outside the table.
const Preset& Find( int preset );

} // namespace zon::vertex_presets
