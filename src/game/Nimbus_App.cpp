/*
 * Wraps the script host's start, frame and stop with the game's own parts. init brings up the
 * singletons before the host, and the script memory parameters and screenshots after it; shutdown
 * stops the host first, then the rest. After each draw, postdraw decides whether to raise the
 * engine's quit flag, which is how both the frame limit and a quit signal end the run.
 */
#include "game/Nimbus_App.h"

#include "core/engine/Engine.h"
#include "core/framework/FrameCount.h"
#include "effects/particles/MissileTrail.h"
#include "effects/particles/ParticleSystem.h"
#include "game/GameScriptRegistration.h"
#include "game/QuitSignals.h"
#include "host/HDRParams.h"
#include "host/PendingSubsystems.h"
#include "host/ScreenShot.h"
#include "liquid/FluidTest.h"
#include "liquid/LiquidCollisionPool.h"
#include "script/gmMachine.h"
#include "softbody/VerletBodyMng.h"

#include <cstdio>

namespace
{
// Each line is flushed, so a log file or pipe sees it when it is printed.
void PrintToStandardOutput( gmMachine*, const char* text )
{
    std::printf( "%s\n", text );
    std::fflush( stdout );
}
} // namespace

Nimbus_App::Nimbus_App( int argumentCount, char** arguments, const LaunchSettings_s& settings )
    : NimbusApp( argumentCount, arguments ), m_settings( settings )
{
}

bool Nimbus_App::init()
{
    if ( m_settings.scriptPrint )
        gmMachine::s_printCallback = PrintToStandardOutput;
    pending::InitGameSingletons();
    fluidtest::s_globals.init();
    tidewell::VerletBodyMng::Init();
    // A failed host ends init here, with the singletons above already initialised.
    if ( !NimbusApp::init() )
        return false;
    set_gm_mem( 0, 25600, 1500, 750, false, false );
    ScreenShot::Init();
    return true;
}

bool Nimbus_App::shutdown()
{
    // Kept until the end, so the game's singletons are shut down even when the host reports a
    // failure.
    const bool result = NimbusApp::shutdown();
    fluidtest::ShutdownFluidTest();
    windmere::MissileTrail::Shutdown();
    windmere::particles::ParticleSystem::Shutdown();
    ScreenShot::Shutdown();
    pending::ShutdownGameSingletons();
    fluidtest::s_globals.shoudown();
    tidewell::VerletBodyMng::Shutdown();
    return result;
}

void Nimbus_App::postdraw()
{
    NimbusApp::postdraw();
    // Zero is tested first, since any frame count reaches a limit of 0 and the first frame would
    // quit.
    const bool lastFrame =
        m_settings.quitAfterFrames != 0 && framework::FrameCount() >= m_settings.quitAfterFrames;
    if ( lastFrame || QuitSignalReceived() )
        kel::Engine_c::Get()->Quit();
}

void Nimbus_App::register_app_gm()
{
    lumo2d::RegisterHDRGm( GetMachine() );
    tidewell::gm_init( *GetMachine() );
    pending::RegisterServiceScriptFunctions( GetMachine() );
}
