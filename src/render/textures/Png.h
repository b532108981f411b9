#pragma once
// PNG files, decoded on the CPU.

#include "render/textures/DecodedImage.h"

namespace textures::textures_internal
{

class Png : public DecodedImage
{
};

} // namespace textures::textures_internal
