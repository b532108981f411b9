#pragma once
// JPEG files, decoded on the CPU. Nothing writes them.

#include "render/textures/DecodedImage.h"

#include <string>

namespace textures
{

namespace textures_internal
{

class Jpg : public DecodedImage
{
};

} // namespace textures_internal

// Writes nothing: JPEG output is not offered. Always false.
bool SaveJpg( const std::string& path, int width, int height, const unsigned char* pixels );

} // namespace textures
