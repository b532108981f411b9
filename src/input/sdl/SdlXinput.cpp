/*
 * Decides whether a controller is of the XInput class by looking its GUID text and its name up in
 * two fixed lists; one match is enough.
 */
#include "input/sdl/SdlXinput.h"

#include <SDL2/SDL_stdinc.h>

namespace kel
{

const char* const XinputGUIDS[3] = {
    "5e048e02000000000000504944564944",
    "030000005e0400008e02000014010000",
    "5e040000000000008e02000000000000",
};

const char* const XinputNames[1] = { "X360 Controller" };

namespace
{

template <int Count> bool ListHolds( const char* const ( &list )[Count], const char* text )
{
    // SDL_strcasecmp needs real text, so a null GUID or name counts as not listed.
    if ( !text )
        return false;
    for ( const char* entry : list )
    {
        if ( SDL_strcasecmp( entry, text ) == 0 )
            return true;
    }
    return false;
}

} // namespace

bool IsXinputController( const char* guid, const char* name )
{
    return ListHolds( XinputGUIDS, guid ) || ListHolds( XinputNames, name );
}

} // namespace kel
