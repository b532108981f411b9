// The program entry: builds the engine and its systems in a fixed order, runs the game's
// application until the engine's quit flag is set, then tears the platform objects down.
// The data folder ($LANTERN_DATA, else the build's default) is the current directory, and
// the pack "lantern" in it is mounted over it. A launch setting with a value it does not
// take ends the program with a message and status 2; a window or device that cannot be
// created, with a message and status 1. --help prints the usage; Ctrl+C and SIGTERM quit
// as closing the window does.

#include "audio/AudioDevice.h"
#include "core/dialog/SystemDialogManager.h"
#include "core/engine/Engine.h"
#include "core/file/FileSystem.h"
#include "core/file/FolderCloudStorage.h"
#include "core/file/FolderServices.h"
#include "core/file/MountManager.h"
#include "core/file/PackFile.h"
#include "core/file/SaveGame.h"
#include "core/memory/DefaultHeap.h"
#include "core/threading/JobManager.h"
#include "game/LaunchSettings.h"
#include "game/Nimbus_App.h"
#include "game/QuitSignals.h"
#include "graphics/gl/GlDevice.h"
#include "graphics/null/NullDevice.h"
#include "graphics/null/NullWindow.h"
#include "graphics/sdl/SdlWindow.h"
#include "graphics/util/FontSystem.h"
#include "graphics/util/Graphics2DSystem.h"
#include "graphics/util/ResourceInterface.h"
#include "host/PendingSubsystems.h"
#include "host/app/AppLauncher.h"
#include "input/sdl/SdlInputSystem.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// The engine's default allocator, installed before main.
const bool s_allocatorInstalled = ( kel::InitMemoryAllocator(), true );

// The window and its graphics device: the null pair for Device=null, else an SDL window
// with an OpenGL device. False, after a message on standard error, when they cannot be made.
bool CreateWindowAndDevice( const LaunchSettings_s& settings, const kel::String_c& folder )
{
    if ( settings.nullDevice )
    {
        kel::NullWindow_c::Create( folder.c_str() );
        // The null device records the OpenGL programs, so the program texts load as they would.
        kel::NullDevice_c::Create()->SetShaderPlatformWord( "gl" );
        return true;
    }
    kel::String_c error;
    kel::SdlWindow_c* window = kel::SdlWindow_c::Create( false, folder.c_str(), error );
    if ( !window )
    {
        std::fprintf( stderr,
                      "lantern: cannot create the window: %s; run under a display, under xvfb-run, "
                      "or with Device=null\n",
                      error.c_str() );
        return false;
    }
    if ( !kel::GlDevice_c::Create() )
    {
        std::fprintf( stderr, "lantern: cannot start OpenGL\n" );
        return false;
    }
    return true;
}

// The cloud copy target of the save-game store, when the platform offers one.
void AttachCloudStorage( kel::SaveGame_c& saves )
{
    kel::FolderCloudStorage_c* cloud = kel::FolderCloudStorage_c::CreateFromConfig();
    if ( cloud->IsAvailable() )
        saves.AttachCloudStorage( cloud );
    else
        delete cloud;
}

} // namespace

int main( int argc, char** argv )
{
    if ( AsksForUsage( argc, argv ) )
    {
        PrintUsage();
        return EXIT_SUCCESS;
    }
    InstallQuitSignalHandlers();
    const kel::String_c dataFolder = kel::os::GetDataDirectory();
    if ( !kel::os::SetCurrentDirectory( dataFolder.c_str() ) )
    {
        std::fprintf( stderr, "lantern: cannot enter the data folder %s\n", dataFolder.c_str() );
        return EXIT_FAILURE;
    }
    kel::Engine_c* engine = kel::Engine_c::Create();
    engine->Initialise( argc, argv );
    LaunchSettings_s settings;
    if ( !ReadLaunchSettings( argc, argv, settings ) )
    {
        kel::Engine_c::Destroy();
        return 2;
    }
    engine->SetName( "Brightmoss™ Lantern" );
    // Mounted last, so searched first: the pack hides plain files at the same paths.
    kel::PackFile_c* pack = new kel::PackFile_c( "lantern", false );
    kel::FileSystem_c::Get()->Mount( "/", pack, false );
    kel::GfxWindow_c::SetDefaultSize( 800, 450 );

    kel::SaveGame_c* saves = kel::SaveGame_c::Create();
    const kel::String_c saveRoot = saves->GetSaveGameDirectory( "BMLantern" );
    saves->SetSaveGameRootFolder( saveRoot );

    int status = EXIT_FAILURE;
    if ( CreateWindowAndDevice( settings, saveRoot ) )
    {
        kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
        window->ShowSplashDialog( 0, false );
        window->SetCursorIcon( "resources/cursor_menu.tif", 0, 0 );
        kel::SdlInputSystem_c::Create();
        window->SetResizeParams( kel::WindowResizeParams_s{ 512, 288, true, 0.5625 } );
        window->HideInactiveCursor( true );
        kel::ResourceInterface_c::Create();
        kel::Graphics2DSystem_c::Create();
        kel::FontSystem_c::Create();
        if ( !kel::AudioDevice_c::Create() )
            std::fprintf( stderr, "lantern: no audio device; the game runs without sound\n" );
        kel::JobManager_c::Create( 1 );
        kel::SystemDialogManager_c::Create();
        AttachCloudStorage( *saves );
        std::srand( 0 );

        framework::AppLauncher<Nimbus_App>( argc, argv, settings );

        window->SavePositionSetting();
        status = EXIT_SUCCESS;
    }
    kel::SaveGame_c::Destroy();
    kel::Engine_c::Destroy();
    // No later read (a static destructor's, a thread's) may reach the pack once it is gone.
    static_cast<kel::MountManager_c*>( kel::FileSystem_c::Get() )->Unmount( pack );
    delete pack;
    if ( status == EXIT_SUCCESS )
        std::printf( "falling off the end of main now...\n" );
    return status;
}
