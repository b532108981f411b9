// The one compiled copy of stb_image: the JPEG and PNG decoders only, with the side limit of
// every image file here.

#include "render/textures/Format.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS textures::kMaxImageSide
#include <stb/stb_image.h>
