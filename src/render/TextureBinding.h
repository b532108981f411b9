#pragma once
// The script type "Texture" over zon::Texture2DObject and the texture functions of the table Z:
// DrawTexturedQuadTexture, DrawTexturedQuadShader, CopyScreenToTexture and SetTextureParameters.
// Z.NewTexture( table ) reads the keys "vram", "path", "mipmap", "bias", "tiled" and "mask";
// Z.NewTexture( vram, path [, mipmap, bias, tiled, channels, mask, width, height] ) reads them
// in that order. The path "Temp" makes a render target of width x height (1920 x 1080 unless
// given), "TempMain" a read-back one; other paths load by lumo2d::loadTexture, or by
// loadTextureChannels when channels are asked for. A wrong argument logs an error and raises the
// script exception with nothing changed. The vector4 library must be bound on the machine.

#include "render/zon/TextureObject.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<zon::Texture2DObject>::gmfNew( gmThread* thread );

namespace lumo2d
{
// Registers the type with its constructor, then the four functions of Z.
void gm_texture_init( gmMachine& machine );
} // namespace lumo2d
