/*
 * Gives JPEG saving a definition that ignores its arguments and fails.
 */
#include "render/textures/Jpg.h"

namespace textures
{

bool SaveJpg( const std::string&, int, int, const unsigned char* )
{
    return false;
}

} // namespace textures
