/*
 * Logs each display call and keeps just a size and a full screen flag, so start-up, presenting and
 * shutdown run through without a screen.
 */
#include "graphics/null/NullDisplay.h"

#include "graphics/GfxWindow.h"
#include "graphics/null/NullDevice.h"

namespace kel
{

bool NullDisplay_c::Create( [[maybe_unused]] const GfxDisplayDesc_c& desc )
{
    NullDevice_c::Record( "Create" );
    // Without a window SetSize is not called and the size stays as it was; creation still
    // succeeds.
    if ( const GfxWindow_c* window = GfxWindow_c::Get() )
        SetSize( window->GetWidth(), window->GetHeight() );
    return true;
}

void NullDisplay_c::Shutdown()
{
    NullDevice_c::Record( "Shutdown" );
}

void NullDisplay_c::SwapBuffers()
{
    NullDevice_c::Record( "SwapBuffers" );
}

void NullDisplay_c::SetSwapInterval( int interval )
{
    NullDevice_c::Record( "SetSwapInterval %d", interval );
}

bool NullDisplay_c::IsFullScreen() const
{
    // Const queries log too, so asking for the mode adds a line between the caller's other calls.
    NullDevice_c::Record( "IsFullScreen" );
    return m_fullScreen;
}

void NullDisplay_c::SetFullScreen( bool on )
{
    NullDevice_c::Record( "SetFullScreen %d", int( on ) );
    m_fullScreen = on;
}

void NullDisplay_c::MakeCurrent()
{
    NullDevice_c::Record( "MakeCurrent" );
}

} // namespace kel
