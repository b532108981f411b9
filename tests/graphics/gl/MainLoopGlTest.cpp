// The main loop on the real device, set up in the program's order (engine, window, device,
// resource interface): frames drawn between the wrapper's frame start and the render window's
// presentation reach the window letterboxed, with black bars around the area.

#include "DisplayRequired.h"
#include "GlObjectTestContext.h"
#include "PresentedFrames.h"
#include "ScratchFolder.h"

#include "core/engine/Engine.h"
#include "core/file/FileSystem.h"
#include "core/file/PackFile.h"
#include "graphics/gl/GlDevice.h"
#include "graphics/sdl/SdlWindow.h"
#include "graphics/util/ResourceInterface.h"
#include "host/app/AppRunWrapper.h"
#include "host/app/kel_App.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"

#include <gtest/gtest.h>

#include <array>

using namespace kel;

namespace
{

// Lets the test put its own display in front of the device's.
class Device_c : public GlDevice_c
{
public:
    GfxDisplay_c*& Display() { return m_display; }
};

// Quits the engine at its update after the given number of frames.
class QuitAfterFrames_c : public EngineSystem_c
{
public:
    explicit QuitAfterFrames_c( int frames ) : m_updatesLeft( frames + 1 ) { RegisterSystem( true ); }
    void Update( float ) override
    {
        if ( --m_updatesLeft <= 0 )
            Engine_c::Get()->Quit();
    }

private:
    int m_updatesLeft;
};

// Each frame clears the drawing area with the wrapper's clear colour.
class ClearingApp_c : public framework::kel_App
{
public:
    void draw() override
    {
        zon::Window::_instance.bindBackBuffer();
        zon::GlWrap::_context->clear( zon::COLOR_BUFFER_BIT );
    }
};

using MainLoopGlTest = DisplayTestContext;

TEST_F( MainLoopGlTest, FramesArePresentedLetterboxedInTheRenderWindowsClearColour )
{
    AppRunWrapper_c wrapper;
    ScratchFolder_c folder;
    Engine_c::Create()->Initialise( 0, nullptr ); // with its file and resource systems
    String_c error;
    SdlWindow_c* window = SdlWindow_c::Create( false, folder.Path().c_str(), error );
    if ( !window )
    {
        Engine_c::Destroy();
        LANTERN_NO_DISPLAY( error.c_str() );
    }
    PackFile_c pack( LANTERN_DATA_PACK, false );
    FileSystem_c::Get()->Mount( "/", &pack, true );
    Device_c* device = new Device_c; // from here on the engine owns what is made
    ASSERT_TRUE( device->Initialise() );
    device->RegisterSystem( false );
    PinGlDrivers();
    PresentedFrames_c* presented = new PresentedFrames_c( device->Display() );
    device->Display() = presented;
    ResourceInterface_c::Create();
    new QuitAfterFrames_c( 3 );
    window->SetPosition( 0, 0, 640, 400 );

    ClearingApp_c app;
    app.run();

    EXPECT_EQ( presented->GetCount(), 3 );
    EXPECT_EQ( app.getWindowWidth(), 640 );
    EXPECT_EQ( app.getWindowHeight(), 360 );
    EXPECT_EQ( app.getWindowOffsetY(), 20 );
    EXPECT_EQ( zon::GlWrap::_context, nullptr ) << "the wrapper goes at shutdown";
    const std::vector<unsigned char> pixels = presented->GetLast();
    Engine_c::Destroy();
    FileSystem_c* files = FileSystem_c::Get();
    if ( files )
        files->Unmount( "/" );

    ASSERT_EQ( pixels.size(), size_t( 640 * 400 * 4 ) );
    const auto at = [&]( int y )
    {
        const unsigned char* p = &pixels[( size_t( y ) * 640 + 320 ) * 4];
        return std::array<int, 4>{ p[0], p[1], p[2], p[3] };
    };
    for ( const int y : { 0, 19, 380, 399 } )
        EXPECT_EQ( at( y ), ( std::array<int, 4>{ 0, 0, 0, 255 } ) ) << "bar row " << y;
    for ( const int y : { 20, 200, 379 } )
    {
        const std::array<int, 4> grey = at( y );
        EXPECT_NEAR( grey[0], 128, 1 ) << "area row " << y;
        EXPECT_EQ( grey[0], grey[1] );
        EXPECT_EQ( grey[1], grey[2] );
    }
}

} // namespace
