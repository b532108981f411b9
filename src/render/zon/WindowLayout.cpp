#include "render/zon/WindowLayout.h"

#include <algorithm>

namespace zon
{

namespace
{
// Fills the ten strip positions (x, y) of the bars: pillarbox bars at |x| >= edge, letterbox
// bars at |y| >= edge.
void fillBars( WindowLayout& layout, float edge )
{
    const float e = edge;
    const float pillarbox[] = { -1, -1, -1, 1, -e, -1, -e, 1, -e, 1, e, -1, e, -1, e, 1, 1, -1, 1, 1 };
    const float letterbox[] = { -1, -1, -1, -e, 1, -1, 1, -e, 1, -e, -1, e, -1, e, -1, 1, 1, e, 1, 1 };
    const float* source = layout.bars == WindowLayout::BARS_PILLARBOX ? pillarbox : letterbox;
    std::copy( source, source + WindowLayout::kBarVertexCount * 2, layout.barVertices );
}

int roundToInt( double value )
{
    return int( value + 0.5 );
}
} // namespace

WindowLayout computeWindowLayout( int windowWidth, int windowHeight, int maxWidth, int maxHeight )
{
    const double w = std::max( windowWidth, 0 );
    const double h = std::max( windowHeight, 0 );
    const double limitW = std::max( maxWidth, WindowLayout::kMinLimitWidth );
    const double limitH = std::max( maxHeight, WindowLayout::kMinLimitHeight );
    // Widths per height as 16 / 9 and heights per width as 9 / 16, multiplied before dividing
    // so that exact 16:9 sizes come out exact.
    const auto widthOf = []( double height ) { return height * 16.0 / 9.0; };
    const auto heightOf = []( double width ) { return width * 9.0 / 16.0; };

    WindowLayout layout;
    int backW = int( w );
    int backH = int( h );
    double areaW = 0.0;
    double areaH = 0.0;
    if ( heightOf( w ) > h )
    {
        // Wider than 16:9: the area fills the height.
        if ( h > limitH )
        {
            backW = int( w * limitH / h );
            backH = int( limitH );
            areaW = std::min( limitW, widthOf( limitH ) );
            areaH = limitH;
        }
        else
        {
            areaW = widthOf( h );
            areaH = h;
        }
    }
    else if ( w > limitW )
    {
        // Taller than (or exactly) 16:9: the area fills the width.
        backW = int( limitW );
        backH = int( h * limitW / w );
        areaW = limitW;
        areaH = std::min( limitH, heightOf( limitW ) );
    }
    else
    {
        areaW = w;
        areaH = heightOf( w );
    }

    // A difference below half a pixel leaves no bar.
    if ( roundToInt( areaW ) != backW )
    {
        layout.bars = WindowLayout::BARS_PILLARBOX;
        fillBars( layout, float( areaW / backW ) );
    }
    else if ( roundToInt( areaH ) != backH )
    {
        layout.bars = WindowLayout::BARS_LETTERBOX;
        fillBars( layout, float( areaH / backH ) );
    }

    layout.mouseReferenceWidth = int( w );
    layout.mouseReferenceHeight = int( h );
    layout.offscreen = backW != int( w ) || backH != int( h );
    if ( layout.offscreen )
    {
        layout.mouseReferenceWidth = int( w * areaW / backW );
        layout.mouseReferenceHeight = int( h * areaH / backH );
        layout.mouseOffsetX = float( ( backW - areaW ) * 0.5 / areaW );
        layout.mouseOffsetY = float( ( backH - areaH ) * 0.5 / areaH );
        layout.blitHalfWidth = float( areaW / backW );
        layout.blitHalfHeight = float( areaH / backH );
        backW = int( areaW );
        backH = int( areaH );
    }
    layout.areaWidth = float( areaW );
    layout.areaHeight = float( areaH );
    layout.backBufferWidth = backW;
    layout.backBufferHeight = backH;
    layout.x = int( ( backW - areaW ) * 0.5 );
    layout.y = int( ( backH - areaH ) * 0.5 );
    layout.width = roundToInt( areaW );
    layout.height = roundToInt( areaH );
    return layout;
}

} // namespace zon
