/*
 * Builds the screenless window and hands it out already registered with the engine.
 */
#include "graphics/null/NullWindow.h"

namespace kel
{

NullWindow_c* NullWindow_c::Create( const char* folder )
{
    NullWindow_c* window = new NullWindow_c( folder );
    window->RegisterSystem( true );
    return window;
}

} // namespace kel
