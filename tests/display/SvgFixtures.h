#pragma once
// The SVG test files in svg/ beside this header, as paths the file layer opens directly.

#include <string>

inline std::string SvgFixture( const char* name )
{
    const std::string here = __FILE__;
    return "/raw/" + here.substr( 0, here.rfind( '/' ) + 1 ) + "svg/" + name;
}
