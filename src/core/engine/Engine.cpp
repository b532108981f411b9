/*
 * Creates the core systems, drives them each frame and tears them down. The constructor sets
 * ms_instance and creates the systems; Initialise then adds the stopwatch, profiler, engine state
 * and command-line variables, and has to come before Update, which measures time with that
 * stopwatch. Update turns the elapsed time into a clamped m_frameTime and hands it to the systems
 * in m_updatedSystems, the per-frame part of m_systems. Destroy runs Shutdown, which deletes the
 * systems, before it deletes the engine itself.
 */
#include "core/engine/Engine.h"

#include "core/common/StrId.h"
#include "core/componentsystem/ComponentSystem.h"
#include "core/config/ConfigFile.h"
#include "core/config/ConfigSystem.h"
#include "core/engine/CommandLine.h"
#include "core/engine/EngineSystem.h"
#include "core/engine/Profiler.h"
#include "core/engine/Stopwatch.h"
#include "core/event/EventSystem.h"
#include "core/event/PlatformEvents.h"
#include "core/file/FileSystem.h"
#include "core/resource/ResourceSystem.h"
#include "core/state/EngineState.h"

#include <algorithm>
#include <cassert>

namespace kel
{

Engine_c* Engine_c::ms_instance = nullptr;

namespace
{
EngineSystem_c** FindSystem( Vector_c<EngineSystem_c*>& systems, EngineSystem_c* system )
{
    // Gives End() when the system is not in the list, which callers must test before using the
    // entry.
    return std::find( systems.Begin(), systems.End(), system );
}

void EraseSystem( Vector_c<EngineSystem_c*>& systems, EngineSystem_c* system )
{
    EngineSystem_c** entry = FindSystem( systems, system );
    if ( entry != systems.End() )
        systems.Erase( entry );
}
} // namespace

Engine_c::Engine_c() : m_name( "Engine" )
{
    // Set before the systems are created, so code that runs inside their Create calls can already
    // find the engine through ms_instance.
    ms_instance = this;
    CreateCoreSystems();
}

void Engine_c::CreateCoreSystems()
{
    ConfigSystem_c::Create();
    FileSystem_c::Create();
    // Has to follow FileSystem_c::Create, because the read goes through FileSystem_c::Get and
    // gives up when that is null.
    ReadConfigFile();
    ResourceSystem_c::Create();
    ComponentSystem_c::Create();
    EventSystem_c::Create();
}

Engine_c::~Engine_c()
{
    if ( ms_instance == this )
        ms_instance = nullptr;
}

void Engine_c::Destroy()
{
    Engine_c* engine = ms_instance;
    if ( !engine )
        return;
    // The destructor only clears ms_instance, so the systems must be shut down here, while the
    // engine still exists and can be found.
    engine->Shutdown();
    delete engine;
}

bool Engine_c::ReadConfigFile()
{
    // The object is created even when the file turns out to be missing, and a repeated call reuses
    // it.
    if ( !m_configFile )
        m_configFile = new ConfigFile_c;
    FileSystem_c* files = FileSystem_c::Get();
    return files && files->DoesFileExist( kConfigFileName ) && m_configFile->Read( kConfigFileName );
}

void Engine_c::AddCommandLineVariable( const char* argument )
{
    ConfigSystem_c* config = ConfigSystem_c::Get();
    CommandLineVariable_s variable;
    if ( !config || !argument || !SplitCommandLineArgument( argument, variable ) )
        return;
    // An existing variable keeps its value through AddStringVariable: set it again.
    ConfigVariable_c* added = config->AddStringVariable( variable.name.c_str(), GetCommandLineNameSpace(),
                                                         variable.value.c_str(), false, false );
    if ( added )
        added->SetString( variable.value.c_str() );
}

bool Engine_c::Initialise( int argumentCount, const char* const* arguments )
{
    m_stopwatch = new Stopwatch_c;
    m_profiler = new Profiler_c;
    m_engineState = new EngineState_c;
    // Index 0 holds the program name, so variables start at 1; a null array adds none.
    for ( int i = 1; arguments && i < argumentCount; ++i )
        AddCommandLineVariable( arguments[i] );
    if ( EventSystem_c::Get() )
    {
        // Each registers itself with the event system, which owns it from then on.
        new SuspendEventManager_t;
        new ResumeEventManager_t;
    }
    return true;
}

float Engine_c::ClampFrameTime( double elapsedSeconds )
{
    const float seconds = float( elapsedSeconds );
    // Every comparison with not-a-number is false, so the negated test catches it; a plain
    // "seconds > kMaxFrameTime" would let it fall through and be returned.
    if ( !( seconds <= kMaxFrameTime ) ) // not-a-number too
        return kMaxFrameTime;
    return seconds < kMinFrameTime ? kMinFrameTime : seconds;
}

bool Engine_c::Update()
{
    assert( m_stopwatch && "Update before Initialise" );
    // With asserts compiled out, a call before Initialise or after Shutdown ends here and updates
    // no system.
    if ( !m_stopwatch )
        return m_quit;
    if ( m_stopwatch->IsRunning() )
    {
        const double elapsed = m_stopwatch->GetElapsedTime();
        m_stopwatch->Reset();
        m_frameTime = ClampFrameTime( elapsed );
    }
    else
    {
        // There is no earlier update to measure from, so this frame gets a fixed time.
        m_stopwatch->Start();
        m_frameTime = kFirstFrameTime;
    }
    UpdateSystems();
    return m_quit;
}

// Size is read again on each pass, so a per-frame system registered by another's update joins the
// end and is updated in the same frame.
void Engine_c::UpdateSystems()
{
    // By index: an update may register or unregister systems.
    for ( s32 i = 0; i < m_updatedSystems.Size(); ++i )
        m_updatedSystems[i]->Update( m_frameTime );
}

void Engine_c::RegisterSystem( EngineSystem_c* system, bool perFrame )
{
    // The first registration decides: a repeat is dropped whole, so it cannot turn a system
    // registered without perFrame into an updated one.
    if ( !system || FindSystem( m_systems, system ) != m_systems.End() )
        return;
    m_systems.PushBack( system );
    if ( perFrame )
        m_updatedSystems.PushBack( system );
}

void Engine_c::UnregisterSystem( EngineSystem_c* system )
{
    EraseSystem( m_systems, system );
    EraseSystem( m_updatedSystems, system );
}

void Engine_c::DestroySystems()
{
    while ( !m_systems.IsEmpty() )
    {
        // Systems go in reverse order of registration: A, B, C are deleted as C, B, A. The last
        // entry is fetched anew each time because a Shutdown or destructor may change the list.
        EngineSystem_c* system = m_systems.Back();
        system->Shutdown();
        delete system;
        // A system whose destructor unregisters itself has already left both lists.
        if ( !m_systems.IsEmpty() && m_systems.Back() == system )
        {
            m_systems.PopBack();
            // The system is already deleted here, so its pointer serves only as a value to search
            // for and must not be followed.
            EraseSystem( m_updatedSystems, system );
        }
    }
}

void Engine_c::Shutdown()
{
    delete m_engineState;
    m_engineState = nullptr;
    // Resources hold device and audio objects: they go while those systems still exist.
    if ( ResourceSystem_c* resources = ResourceSystem_c::Get() )
        resources->Shutdown();
    DestroySystems();
    delete m_stopwatch;
    m_stopwatch = nullptr;
    delete m_profiler;
    m_profiler = nullptr;
    delete m_configFile;
    m_configFile = nullptr;
    StrId_c::Cleanup();
}

} // namespace kel
