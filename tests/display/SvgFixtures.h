#pragma once
// The SVG test files in svg/ beside this header, as paths the file layer opens directly.

#include <string>

inline std::string SvgFixture( const char* name )
{
    return std::string( "/raw/" LANTERN_TESTS_DIR "/display/svg/" ) + name;
}
