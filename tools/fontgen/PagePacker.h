#pragma once
// Places boxes on a page in shelves, tallest first, with one empty texel right of and below
// each box. The page's sides are powers of two, the width no smaller than the height.

#include <vector>

namespace fontgen
{

struct Box_s
{
    int width = 0, height = 0;
    int x = 0, y = 0; // placed top-left corner
};

// Places every box and sets width and height to the page's size; false when the boxes do not
// fit a page of maxSide x maxSide.
bool PackBoxes( std::vector<Box_s>& boxes, int maxSide, int& width, int& height );

} // namespace fontgen
