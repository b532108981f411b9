/*
 * Opens a file and reads its leading bytes, succeeding only when the full count arrives.
 */
#include "render/textures/FileStart.h"

#include "core/framework/File.h"

namespace textures::textures_internal
{

bool ReadFileStart( const std::string& name, unsigned char* bytes, std::size_t count )
{
    framework::File file;
    return file.open( name.c_str(), "rb" ) && file.read( bytes, 1, count ) == count;
}

} // namespace textures::textures_internal
