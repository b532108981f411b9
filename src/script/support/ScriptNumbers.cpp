/*
 * Turns a float into a bounded int: -3.7 gives -3, 20000000 gives 16777216.
 */
#include "script/support/ScriptNumbers.h"

#include <cmath>

int ToPixels( float value )
{
    constexpr float kLimit = float( kPixelLimit );
    if ( std::isnan( value ) )
        return 0;
    return int( std::fmax( -kLimit, std::fmin( kLimit, std::trunc( value ) ) ) );
}
