#pragma once
// A glyph page as an uncompressed DDS file: one level of 32-bit A8R8G8B8 pixels, white, with
// the page's value (coverage or distance) in alpha.

#include <cstdint>
#include <vector>

namespace fontgen
{

// A page of width x height values, row after row from the top.
struct Page_s
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;
};

std::vector<std::uint8_t> WriteDdsPage( const Page_s& page );

} // namespace fontgen
