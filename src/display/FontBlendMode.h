#pragma once
// The blend factors of the bitmap text renderer, set by Z.FontBlendFunc and read by the renderer
// when it draws its glyph quads: colour source and destination, alpha source and destination,
// as render-layer blend factors. Main thread only.

#include "render/zon/Caps.h"

namespace lumo2d
{

struct FontBlendMode_s
{
    int srcColour = zon::SRC_ALPHA;
    int destColour = zon::ONE_MINUS_SRC_ALPHA;
    int srcAlpha = zon::ZERO;
    int destAlpha = zon::ONE;
};

inline FontBlendMode_s g_fontBlendMode;

} // namespace lumo2d
