#pragma once
// How the game turns an image name into a GPU texture, and the sampler presets scripts pick.
// CPU images (TGA and JPEG) are uploaded as 8-bit red, green, blue, alpha at level 0; DDS files
// go straight to the device. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "render/zon/TextureObject.h"

#include <string>

namespace lumo2d
{

// The texture of path, by these rules:
// - a name ending in ".tga" is that TGA; in ".dds" or ".gtf" the device loads the DDS file of the
//   data path of the name (".dds" names as they are, others with ".dds" appended); ".tga" and
//   ".dds" in any case;
// - any other name is, in this order: name + "_alpha.jpg" (white, its first byte as alpha) with
//   the colour of name + "_color.jpg" when that loads at the same size; name + "_noalpha.jpg"
//   (alpha 255); name + ".tga"; else the device's DDS file of name + ".dds".
// Tiled CPU images get a fresh texture with no sampler settings; every other texture wraps and
// filters linearly with the level-of-detail bias. With mipmap such a CPU image gets its whole chain
// of mip levels, each the 2 x 2 mean of the one above; without, level 0 only. A texture whose
// image did not load has no contents, and is reported under path (LoadFailure.h): the first of
// the files tried that is there, and why it did not load, or that none is there (and, for a
// name whose own file is there, such as "gate.png", that it is not read).
common::StrongHandle<zon::Texture2DObject> loadTexture( const common::StrongHandle<zon::VramManager>& manager,
                                                        const std::string& path, bool mipmap, float bias,
                                                        bool tiled );
// The channels of path + "_r.jpg", "_g.jpg", "_b.jpg" and "_a.jpg" whose mask component is above
// 0, each image's first byte per pixel, in one texture (channels not loaded are 0); images of
// another size than the first loaded are skipped. Null when none loaded, reported as above.
common::StrongHandle<zon::Texture2DObject>
loadTextureChannels( const common::StrongHandle<zon::VramManager>& manager, const std::string& path,
                     bool unused0, float bias, bool unused1, const math::v4& mask );
// A colour render target of the size (a read-back one when main), clamped and linear.
common::StrongHandle<zon::Texture2DObject> createTex( const common::StrongHandle<zon::VramManager>& manager,
                                                      bool flag, int width, int height, bool main );
// Mode 0 wrap and linear, 1 clamp and linear, 2 wrap and point; other modes change nothing.
void setTextureParameters( const common::StrongHandle<zon::Texture2DObject>& texture, int mode );

} // namespace lumo2d
