/*
 * Builds the OpenGL device on a window's display and later takes both down. The display comes
 * first, so a failed creation leaves no device to undo.
 */
#include "GraphicsDevice/Gl/GlDevice.h"

#include "GraphicsDevice/Sdl/SdlWindow.h"

namespace kel
{

GlDevice_c* GlDevice_c::Create( SdlWindow_c& window )
{
    GfxDisplay_c* display = window.AttachOpenGl();
    if ( !display->Create( GfxDisplayDesc_c{ 18, 28, true, 2, 3 } ) )
    {
        // The attached display is freed here because no device exists yet to own it.
        delete display;
        return nullptr;
    }
    display->SetSwapInterval( 1 );
    GlDevice_c* device = new GlDevice_c;
    device->m_display = display;
    device->RegisterSystem( false );
    return device;
}

GlDevice_c::~GlDevice_c()
{
    m_display->Shutdown();
    delete m_display;
}

} // namespace kel
