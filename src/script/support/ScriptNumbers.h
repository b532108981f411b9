#pragma once
// Script floats as ints: NaN and values past the int range never reach a plain conversion.

constexpr int kPixelLimit = 1 << 24;

// Pixels: truncated toward zero and held within +-kPixelLimit, beyond any render target, so that
// a position plus a size or a text's width cannot overflow; NaN gives 0.
int ToPixels( float value );
