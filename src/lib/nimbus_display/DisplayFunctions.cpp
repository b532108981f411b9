#include "lib/nimbus_display/DisplayFunctions.h"

#include "engine/lib/zon/GlWrap.h"
#include "engine/lib/zon/Window.h"
#include "gm/gmMachine.h"
#include "gm/gmThread.h"
#include "lib/misc/ScriptArgs.h"
#include "lib/nimbus_display/GmOffscreenBinding.h"

#include <iterator>

namespace
{

// [SECTION] Clear values and clears

// Z.ClearColor( colour ) with one vector4, or Z.ClearColor( x, y, z, w ) with four numbers.
int gmfClearColor( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v4 colour{};
    if ( thread->GetNumParams() == 1 )
    {
        if ( !args.vector4( 0, "colour", colour ) )
            return GM_EXCEPTION;
    }
    else if ( !args.number( 0, "x", colour.x ) || !args.number( 1, "y", colour.y ) ||
              !args.number( 2, "z", colour.z ) || !args.number( 3, "w", colour.w ) )
        return GM_EXCEPTION;
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
        wrap->clearColor( colour.x, colour.y, colour.z, colour.w );
    return GM_OK;
}

// Z.Clear( mask ): a sum of COLOR_BUFFER_BIT 1, DEPTH_BUFFER_BIT 2 and STENCIL_BUFFER_BIT 4. The
// mask is the argument's payload, whatever its type.
int gmfClear( gmThread* thread )
{
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
        wrap->clear( thread->Param( 0 ).m_value.m_int );
    return GM_OK;
}

// [SECTION] Render window

// Calls the render window's method without arguments, once the wrapper exists.
template <void ( zon::Window::*method )()> int CallWindow( gmThread* )
{
    if ( zon::GlWrap::_context != nullptr )
        ( zon::Window::_instance.*method )();
    return GM_OK;
}

} // namespace

namespace lumo2d
{

void RegisterDisplayFunc( gmMachine& machine )
{
    RegisterOffscreen( machine );
    static const gmFunctionEntry s_functions[] = {
        { "ClearColor", gmfClearColor, nullptr },
        { "Clear", gmfClear, nullptr },
        { "SetScreenViewport", CallWindow<&zon::Window::setScreenViewport>, nullptr },
        { "BindBackBuffer", CallWindow<&zon::Window::bindBackBuffer>, nullptr },
        { "BindBackBufferNoScene", CallWindow<&zon::Window::bindBackBufferNoScene>, nullptr },
        { "UnbindBackBufferNoScene", CallWindow<&zon::Window::unbindBackBufferNoScene>, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace lumo2d
