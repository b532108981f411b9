/*
 * Clamps position and count before cutting, so pos 3, count 9 on five characters gives two.
 */
#include "script/text/GM_WString.h"

#include <algorithm>

GM_WString* GM_WString::substr( int pos, int count ) const
{
    const size_t first = std::min( size_t( std::max( pos, 0 ) ), str.size() );
    const size_t length = std::min( size_t( std::max( count, 0 ) ), str.size() - first );
    return new GM_WString( str.substr( first, length ) );
}
