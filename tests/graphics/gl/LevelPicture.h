#pragma once
// Pictures of the program's window that scripts/screenshot.sh takes, read back as binary PPM, and
// their colours at points of the demo's level (1792 x 1008 world units, y downwards, over the
// whole window).

#include "ChildProcess.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Rgb_t = std::array<int, 3>;

// An 8-bit binary PPM: width, height and the pixels, rows from the top.
struct Picture_s
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The colour at a point given in the script's units: 1920 x 1080 from the bottom left.
    Rgb_t At( int x, int y ) const
    {
        const int column = x * width / 1920;
        const int row = height - 1 - y * height / 1080;
        const unsigned char* p = &rgb[( size_t( row ) * size_t( width ) + size_t( column ) ) * 3];
        return { p[0], p[1], p[2] };
    }
};

// Each channel within tolerance.
inline bool Near( const Rgb_t& actual, const Rgb_t& expected, int tolerance )
{
    for ( int channel = 0; channel < 3; ++channel )
        if ( std::abs( actual[channel] - expected[channel] ) > tolerance )
            return false;
    return true;
}

inline bool ReadPpm( const std::filesystem::path& path, Picture_s& picture )
{
    std::ifstream file( path, std::ios::binary );
    std::string magic;
    int maximum = 0;
    file >> magic >> picture.width >> picture.height >> maximum;
    file.get();
    if ( !file || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0 )
        return false;
    picture.rgb.resize( size_t( picture.width ) * size_t( picture.height ) * 3 );
    file.read( reinterpret_cast<char*>( picture.rgb.data() ), std::streamsize( picture.rgb.size() ) );
    return bool( file );
}

// A point of the level (1792 x 1008, y downwards) in the picture's units.
inline Rgb_t LevelAt( const Picture_s& picture, int x, int y )
{
    return picture.At( x * 1920 / 1792, 1080 - y * 1080 / 1008 );
}

// Whether scripts/screenshot.sh can run here: it needs xwd and xvfb-run.
inline bool HasScreenshotTools( const std::filesystem::path& folder )
{
    return RunChild( { "sh", "-c", "command -v xwd && command -v xvfb-run" }, folder ).status == 0;
}
