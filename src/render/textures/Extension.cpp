/*
 * Lower-cases a path's extension byte by byte, through unsigned char because std::tolower is
 * undefined for other negative values.
 */
#include "render/textures/Extension.h"

#include "core/support/FilePath.h"

#include <cctype>

namespace textures::textures_internal
{

std::string LowerExtension( const std::string& path )
{
    std::string extension = common::GetFileExtension( path );
    for ( char& c : extension )
        c = char( std::tolower( static_cast<unsigned char>( c ) ) );
    return extension;
}

} // namespace textures::textures_internal
