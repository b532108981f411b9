#pragma once
// TGA files written where the texture loader finds them by name: a square of one colour, or a
// picture painted pixel by pixel.

#include "render/textures/RasterImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

// Writes folder/data-win32/name.tga, width x height pixels, pixel (x, y) of rgbaAt( x, y ) with
// row 0 first in the image; returns its path without the extension, as scripts name textures.
template <class RgbaAt>
std::string WriteTga( const std::filesystem::path& folder, const std::string& name, int width, int height,
                      RgbaAt rgbaAt )
{
    textures::RasterImage image;
    EXPECT_TRUE( image.make( width, height, textures::ABGR32 ) );
    for ( int y = 0; y < height; ++y )
        for ( int x = 0; x < width; ++x )
        {
            const std::array<unsigned char, 4> rgba = rgbaAt( x, y );
            std::copy( rgba.begin(), rgba.end(), image.pixels() + ( y * width + x ) * 4 );
        }
    const std::filesystem::path data = folder / "data-win32";
    std::filesystem::create_directories( data );
    EXPECT_TRUE( image.saveTga( ( data / ( name + ".tga" ) ).string() ) );
    return ( data / name ).string();
}

// A side x side square of rgba.
inline std::string WriteSolidTga( const std::filesystem::path& folder, const std::string& name, int side,
                                  const std::array<unsigned char, 4>& rgba )
{
    return WriteTga( folder, name, side, side, [&]( int, int ) { return rgba; } );
}
