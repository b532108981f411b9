#pragma once
// The render layer's GL-style numbers: capabilities, compare functions, blend factors and
// equations, clear bits and video-memory usage codes. Groups share values, so each function
// documents which group it takes.

namespace zon
{

enum Caps : int
{
    // Compare functions.
    NEVER = 0,
    LESS = 1,
    EQUAL = 2,
    LEQUAL = 3,
    GREATER = 4,
    NOTEQUAL = 5,
    GEQUAL = 6,
    ALWAYS = 7,

    // Blend factors.
    ZERO = 0,
    ONE = 1,
    SRC_COLOR = 2,
    ONE_MINUS_SRC_COLOR = 3,
    SRC_ALPHA = 4,
    ONE_MINUS_SRC_ALPHA = 5,
    SRC_ALPHA_SATURATE = 6,
    DST_COLOR = 7,
    ONE_MINUS_DST_COLOR = 8,
    DST_ALPHA = 9,
    ONE_MINUS_DST_ALPHA = 10,

    // Blend equations.
    FUNC_ADD = 1,
    FUNC_SUBTRACT = 2,
    FUNC_REVERSE_SUBTRACT = 3,
    FUNC_MIN = 4,
    FUNC_MAX = 5,

    // Clear bits.
    COLOR_BUFFER_BIT = 1,
    DEPTH_BUFFER_BIT = 2,
    STENCIL_BUFFER_BIT = 4,

    // Capabilities (and texture targets).
    POLYGON_SMOOTH = 30,
    LINE_SMOOTH = 31,
    ALPHA_TEST = 257,
    BLEND = 258,
    DEPTH_TEST = 262,
    SCISSOR_TEST = 264,
    POLYGON_OFFSET_FILL = 273,
    TEXTURE_3D = 768,
    TEXTURE_CUBE_MAP = 769,
    TEXTURE_2D = 771,

    // Video-memory usage codes.
    USAGE_STATIC = 1,
    USAGE_STREAM = 4,
    USAGE_READ_BACK = 5,
    USAGE_DYNAMIC = 7,
};

} // namespace zon
