/*
 * Edits a colour as eight hex digits: the components become bytes, pass through input_text as text
 * and are parsed back on each call, so fractions are lost and 12.7 becomes 12.
 */
#include "devtools/simgui_input_text.h"

#include "devtools/simgui_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SIMGUI
{

namespace
{
constexpr int kHexFieldWidth = 80;

// A component as a byte: held to 0..255 first (NaN as 0), then truncated.
unsigned ComponentByte( float component )
{
    // std::clamp lets NaN through, and converting NaN to unsigned is undefined.
    if ( std::isnan( component ) )
        return 0;
    return unsigned( std::clamp( component, 0.0f, 255.0f ) );
}
} // namespace

int input_color_hex( const ID& id, math::v4& colour, const char* label, [[maybe_unused]] bool unused )
{
    if ( Layout::GetCurrent() == nullptr )
        return 0;
    char text[32];
    std::snprintf( text, sizeof( text ), "%02X%02X%02X%02X", ComponentByte( colour.x ), ComponentByte( colour.y ),
                   ComponentByte( colour.z ), ComponentByte( colour.w ) );
    input_text( id, text, int( sizeof( text ) ), label, true, INPUT_TEXT_HEX, kHexFieldWidth, false, false );
    // Pairs that cannot be read keep 255: "1020" gives 16, 32, 255, 255.
    unsigned read[4] = { 255, 255, 255, 255 };
    std::sscanf( text, "%02X%02X%02X%02X", &read[0], &read[1], &read[2], &read[3] );
    // %X also takes a sign, so "-1" reads as a huge number that the cap turns into 255.
    colour = { float( std::min( read[0], 255u ) ), float( std::min( read[1], 255u ) ),
               float( std::min( read[2], 255u ) ), float( std::min( read[3], 255u ) ) };
    return 0;
}

} // namespace SIMGUI
