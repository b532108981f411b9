/*
 * Tries page widths 1, 2, 4 and so on, laying the boxes out afresh at each, until the used height
 * rounded up to a power of two is no more than the width. Sorting goes through an index list, so
 * the boxes keep the caller's order.
 */
#include "PagePacker.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace fontgen
{

namespace
{

constexpr int kGap = 1;

// Shelf placement in a page pageWidth wide; the height used, or -1 when a box is wider.
int PlaceInShelves( std::vector<Box_s>& boxes, const std::vector<std::size_t>& order, int pageWidth )
{
    int x = 0, y = 0, shelfHeight = 0;
    for ( std::size_t index : order )
    {
        Box_s& box = boxes[index];
        if ( box.width + kGap > pageWidth )
            return -1;
        if ( x + box.width + kGap > pageWidth )
        {
            y += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        box.x = x;
        box.y = y;
        x += box.width + kGap;
        shelfHeight = std::max( shelfHeight, box.height + kGap );
    }
    return y + shelfHeight;
}

} // namespace

bool PackBoxes( std::vector<Box_s>& boxes, int maxSide, int& width, int& height )
{
    std::vector<std::size_t> order( boxes.size() );
    std::iota( order.begin(), order.end(), 0 );
    std::stable_sort( order.begin(), order.end(),
                      [&]( std::size_t a, std::size_t b ) { return boxes[a].height > boxes[b].height; } );
    // Two 10 x 10 boxes: up to width 8 neither fits, 16 stacks them and needs height 32, 32 holds
    // both in one shelf 11 high, giving 32 x 16.
    for ( width = 1; width <= maxSide; width *= 2 )
    {
        const int used = PlaceInShelves( boxes, order, width );
        if ( used < 0 )
            continue;
        height = int( std::bit_ceil( unsigned( std::max( used, 1 ) ) ) );
        if ( height <= width )
            return true;
    }
    return false;
}

} // namespace fontgen
