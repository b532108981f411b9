/*
 * Drives the application: run sets up, then alternates frames with engine updates until the engine
 * reports that it should quit, and shuts down. A frame reads input, updates, draws and presents in
 * a fixed order, and is dropped as a whole when the window is minimised or no graphics frame can
 * be opened. The application's own work sits in the calls made from runFrame, while the frame
 * count and the timers move on in postdraw.
 */
#include "engine/lib/framework/kel_App.h"

#include "Core/Engine/Engine.h"
#include "GraphicsDevice/GfxContext.h"
#include "GraphicsDevice/GfxDevice.h"
#include "GraphicsDevice/GfxWindow.h"
#include "GraphicsUtil/Graphics2DSystem.h"
#include "Input/Sdl/SdlInputSystem.h"
#include "engine/lib/framework/FrameCount.h"
#include "engine/lib/framework/Mouse.h"
#include "engine/lib/framework/kel/kel_cgbase.h"

namespace framework
{

void kel_App::run()
{
    kel::Engine_c* engine = kel::Engine_c::Get();
    if ( !m_running && engine )
    {
        m_running = true;
        ResetFrameCount();
        cgbase::internal::InitCg();
        init();
        // Asked once before the first frame, so a quit during start-up draws nothing.
        bool quit = engine->Update();
        while ( !quit )
        {
            runFrame();
            // Reached even when runFrame gives up early, and Start comes before those early
            // returns, so the two calls stay paired.
            m_frameLock.Wait();
            quit = engine->Update();
        }
    }
    shutdown();
    cgbase::internal::ReleaseCg();
}

void kel_App::runFrame()
{
    m_frameLock.Start();
    kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
    if ( window && window->IsMinimised() )
        return;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // A frame that is already open is used as it is. If none can be opened, input and update are
    // skipped as well, not just drawing.
    if ( !context->IsFrameOpen() && !context->BeginFrame() )
        return;
    readInput();
    GetMouse().idle();
    update();
    predraw();
    draw();
    postdraw();
}

void kel_App::readInput()
{
    const kel::SdlInputSystem_c* input = kel::SdlInputSystem_c::Get();
    if ( !input )
        return;
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    kel::GfxDisplay_c* display = device ? device->GetDisplay() : nullptr;
    const kel::Keyboard_c& keyboard = input->GetKeyboard();
    if ( keyboard.IsLeftAltDown() )
    {
        // Quit does not leave the function; the rest of this frame still runs and the loop ends
        // when a later engine update returns true.
        if ( keyboard.WasPressed( kel::Keyboard_c::kKeyQ ) )
            kel::Engine_c::Get()->Quit();
        if ( keyboard.WasPressed( kel::Keyboard_c::kKeyF ) && display )
        {
            display->SetFullScreen( !display->IsFullScreen() );
            onFullScreenKey();
        }
    }
    const kel::MouseState_s* mouse = input->GetMouse();
    if ( mouse && mouse->updated )
    {
        if ( kel::GfxWindow_c* window = kel::GfxWindow_c::Get() )
            window->ClampCursorToWindow( display && display->IsFullScreen() );
        // Buttons are passed on before the position, so the motion call comes when the new button
        // state is already known.
        Mouse& framework = GetMouse();
        framework.mouseFunc( Mouse::kLeft, mouse->left ? 1 : 0 );
        framework.mouseFunc( Mouse::kMiddle, mouse->middle ? 1 : 0 );
        framework.mouseFunc( Mouse::kRight, mouse->right ? 1 : 0 );
        framework.motionFunc( mouse->x, mouse->y );
    }
}

void kel_App::postdraw()
{
    // Stopped before the 2D quads and EndFrame, so their cost is not in m_cpuTime. Both timers
    // restart at the end of this function, so they also cover the wait between frames, and dropped
    // frames lengthen the next measurement.
    m_cpuTime.end();
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // The queued 2D quads (text, menus) go over the frame before it is presented; queued while
    // no frame is open, they are dropped so that the queue cannot stay full.
    if ( kel::Graphics2DSystem_c* graphics = kel::Graphics2DSystem_c::Get() )
    {
        if ( context->IsFrameOpen() )
            graphics->DrawQuads();
        else
            graphics->ResetDrawState();
    }
    context->EndFrame();
    IncrFrameCount();
    m_frameTime.end();
    m_frameTime.begin();
    m_cpuTime.begin();
}

int kel_App::getWindowWidth()
{
    const kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
    // The size is 0 without a window, so check it before dividing by it.
    return window ? window->GetWidth() : 0;
}

int kel_App::getWindowHeight()
{
    const kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
    return window ? window->GetHeight() : 0;
}

} // namespace framework
