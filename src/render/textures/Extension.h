#pragma once
// The extension by which image files are told apart.

#include <string>

namespace textures::textures_internal
{

// The path's extension with its dot, in lower case ("" without one).
std::string LowerExtension( const std::string& path );

} // namespace textures::textures_internal
