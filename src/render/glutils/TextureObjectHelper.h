#pragma once
// Free helpers that make ready-to-use 2D textures from CPU pixels, fill textures with noise or
// one colour, and draw a texture as a screen-aligned quad for inspection. Staging memory comes
// from the common heap and is freed before returning. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/EnumFlag.h"
#include "core/support/StrongHandle.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VramManager.h"

#include <cstdint>

namespace glutils
{

// A texture of width x height on the manager, uploaded from data when it is not null; data holds
// width x height values of T, rows bottom first. By T:
// - math::v4: RGBA of 32-bit floats (x red, y green, z blue, w alpha), values kept as given;
// - zon::halfv4: RGBA of 16-bit halves, in the same order;
// - unsigned int: 8-bit RGBA. The texture takes the four bytes of each word in memory order as
//   red, green, blue, alpha; on this little-endian build a word is therefore packed
//   red | green << 8 | blue << 16 | alpha << 24 (0xff0000ff is opaque red);
// - unsigned char: 8-bit alpha.
// The texture stays unallocated (and nothing is read from data) when the device cannot make it.
template <typename T>
common::StrongHandle<zon::Texture2DObject>
CreateTexture( const common::StrongHandle<zon::VramManager>& manager, unsigned long width,
               unsigned long height, const void* data, zon::TextureObject::AllocFlags flags, int mipLevels );

// An 8-bit RGBA texture whose every pixel is colour (byte 0 red, in memory order), wrapping in
// U and V.
common::StrongHandle<zon::Texture2DObject>
CreateUnicolorTexture( const common::StrongHandle<zon::VramManager>& manager, unsigned int colour,
                       unsigned long width, unsigned long height, zon::TextureObject::AllocFlags flags );

// Reallocates texture as an 8-bit alpha texture of one noise byte per pixel, wrapping in U and V;
// nothing for a null handle.
void CreateNoiseTexture1( const common::StrongHandle<zon::Texture2DObject>& texture, unsigned long width,
                          unsigned long height );
// The same with four noise bytes per pixel: an 8-bit RGBA texture.
void CreateNoiseTexture3( const common::StrongHandle<zon::Texture2DObject>& texture, unsigned long width,
                          unsigned long height );

// The noise byte of one random value r in -1 .. 1: 0 .. 255.
std::uint8_t NoiseByte( float r );
// A value clamped to 0 .. 1 and scaled to a byte, truncated.
std::uint8_t UnitToByte( float value );

// Draws texture once as a quad through the wrapper's default shader, centred at position and
// scale times its size in pixels; with fit, a scale of 1 and position 0 it fills the viewport.
// flip turns it upside down. The wrapper's enable word, blend and depth settings and both
// matrix stacks are restored; model-view is the current matrix mode afterwards. A null handle,
// or a full enable or matrix stack, changes nothing.
void ShowTexture( const common::StrongHandle<zon::TextureObject>& texture, const math::v3& scale,
                  const math::v3& position, bool fit, bool flip, bool vertexOnly );

} // namespace glutils
