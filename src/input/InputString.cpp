// Typed text of kel::InputString_c.

#include "input/InputString.h"

#include <cstring>

namespace kel
{

namespace
{
const unsigned char kIgnoredLeadBytes[] = { 0xEF };
}

void InputString_c::AddChar( const char* text )
{
    if ( !text || text[0] == '\0' )
        return;
    for ( unsigned char ignored : kIgnoredLeadBytes )
        if ( static_cast<unsigned char>( text[0] ) == ignored )
            return;
    // A text is taken whole or not at all, so no character is cut: at length 4094 two bytes still
    // fit, three do not.
    if ( s32( std::strlen( text ) ) <= kMaxLength - length() )
        append( text );
}

} // namespace kel
