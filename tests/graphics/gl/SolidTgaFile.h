#pragma once
// A square TGA of one colour written where the texture loader finds it by name.

#include "render/textures/RasterImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

// Writes folder/data-win32/name.tga, side x side pixels of rgba; returns its path without the
// extension, as scripts name textures.
inline std::string WriteSolidTga( const std::filesystem::path& folder, const std::string& name, int side,
                                  const std::array<unsigned char, 4>& rgba )
{
    textures::RasterImage image;
    EXPECT_TRUE( image.make( side, side, textures::ABGR32 ) );
    for ( int i = 0; i < side * side; ++i )
        std::copy( rgba.begin(), rgba.end(), image.pixels() + i * 4 );
    const std::filesystem::path data = folder / "data-win32";
    std::filesystem::create_directories( data );
    EXPECT_TRUE( image.saveTga( ( data / ( name + ".tga" ) ).string() ) );
    return ( data / name ).string();
}
