/*
 * Drives the application from start-up to shutdown. run() alternates engine updates with
 * runFrame(), which opens a graphics frame, feeds input, updates, draws and ends in postdraw().
 * That last step lays the queued 2D quads over the picture, presents it and moves the frame count
 * on. The steps share the engine's singletons, which are fetched anew where they are used, and the
 * frame lock, started in runFrame() and waited on in run().
 */
#include "host/app/kel_App.h"

#include "core/engine/Engine.h"
#include "core/framework/FrameCount.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/GfxWindow.h"
#include "graphics/util/Graphics2DSystem.h"
#include "input/InputSystem.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/state/Mouse.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"

namespace framework
{

// Cg is set up before everything else and released last, so init() and shutdown() both run between
// InitCg and ReleaseCg.
void kel_App::run()
{
    kel::Engine_c* engine = kel::Engine_c::Get();
    if ( !m_running && engine )
    {
        m_running = true;
        cgbase::internal::InitCg();
        init_internal();
        init();
        // Updating before the loop means that an engine already reporting quit here gets no frame
        // at all.
        bool quit = engine->Update();
        while ( !quit )
        {
            runFrame();
            m_frameLock.Wait();
            quit = engine->Update();
        }
    }
    shutdown();
    shutdown_internal();
    cgbase::internal::ReleaseCg();
}

int kel_App::init_internal()
{
    ResetFrameCount();
    zon::GlWrap::_context->init();
    PS_Controller::Init();
    return zon::Window::_instance.setup();
}

void kel_App::shutdown_internal()
{
    zon::GlWrap::releaseContext();
}

void kel_App::runFrame()
{
    // Started ahead of the early returns, because run() waits on the lock after skipped frames
    // too.
    m_frameLock.Start();
    kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
    if ( window && window->IsMinimised() )
        return;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // A frame that is already open is carried on with; BeginFrame is called only when none is.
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
    const kel::InputSystem_c* input = kel::InputSystem_c::Get();
    if ( !input )
        return;
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // Without a device the display is null: the F key then does nothing and the cursor clamp is
    // told false.
    kel::GfxDisplay_c* display = device ? device->GetDisplay() : nullptr;
    const kel::Keyboard_c* keyboard = input->GetKeyboard();
    if ( keyboard && keyboard->GetModifiers().leftAlt )
    {
        // Quit does not cut the frame short. The rest of runFrame() still runs, and the loop ends
        // once Update reports the quit.
        if ( keyboard->IsKeyPressed( kel::kKeyQ ) )
            kel::Engine_c::Get()->Quit();
        if ( keyboard->IsKeyPressed( kel::kKeyF ) && display )
        {
            display->SetFullScreen( !display->IsFullScreen() );
            onFullScreenKey();
        }
    }
    const kel::Mouse_c* mouse = input->GetMouse();
    if ( mouse && mouse->IsValid() )
    {
        if ( kel::GfxWindow_c* window = kel::GfxWindow_c::Get() )
            window->ClampCursorToWindow( display && display->IsFullScreen() );
        Mouse& framework = GetMouse();
        // The position in this table is the button number handed to mouseFunc, so the order
        // matters: button 1 reads kButtonMiddle.
        const int buttons[Mouse::kButtonCount] = { kel::Mouse_c::kButtonLeft, kel::Mouse_c::kButtonMiddle,
                                                   kel::Mouse_c::kButtonRight };
        for ( int button = 0; button < Mouse::kButtonCount; ++button )
            framework.mouseFunc( button, mouse->IsButtonDown( buttons[button] ) ? 1 : 0,
                                 mouse->IsButtonPressed( buttons[button] ) );
        framework.motionFunc( mouse->GetPosition( kel::Mouse_c::kAxisX ),
                              mouse->GetPosition( kel::Mouse_c::kAxisY ) );
    }
}

void kel_App::predraw()
{
    zon::GlWrap::_context->beginFrame();
}

void kel_App::postdraw()
{
    // Ends before the quads and the swap, which keeps presentation out of the span.
    m_cpuTime.end();
    // The queued 2D quads (text, menus) go over the frame before it is presented; queued while
    // no frame is open, they are dropped so that the queue cannot stay full.
    if ( kel::Graphics2DSystem_c* graphics = kel::Graphics2DSystem_c::Get() )
    {
        if ( !kel::GfxContext_c::Get()->IsFrameOpen() )
            graphics->ResetDrawState();
        else if ( graphics->GetVertexCount() > 0 )
        {
            zon::Window::_instance.bindBackBuffer();
            graphics->DrawQuads();
        }
    }
    zon::Window::_instance.swapBuffers();
    // Skipped frames never get here, so only presented ones are counted.
    IncrFrameCount();
    m_frameTime.end();
    // Ending and restarting back to back makes each record run from one postdraw() to the next,
    // including passes skipped in between.
    m_frameTime.begin();
    m_cpuTime.begin();
}

int kel_App::getWindowWidth()
{
    return zon::Window::_instance.getArea().width;
}

int kel_App::getWindowHeight()
{
    return zon::Window::_instance.getArea().height;
}

int kel_App::getWindowOffsetX() const
{
    return zon::Window::_instance.getArea().x;
}

int kel_App::getWindowOffsetY() const
{
    return zon::Window::_instance.getArea().y;
}

} // namespace framework
