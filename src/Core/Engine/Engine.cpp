#include "Core/Engine/Engine.h"

#include "Core/Common/StrId.h"
#include "Core/ComponentSystem/ComponentSystem.h"
#include "Core/Engine/EngineSystem.h"
#include "Core/Engine/Profiler.h"
#include "Core/Engine/Stopwatch.h"
#include "Core/Event/EventSystem.h"
#include "Core/Event/PlatformEvents.h"
#include "Core/File/FileSystem.h"
#include "Core/State/EngineState.h"

#include <algorithm>
#include <cassert>

namespace kel
{

Engine_c* Engine_c::ms_instance = nullptr;

namespace
{
EngineSystem_c** FindSystem( Vector_c<EngineSystem_c*>& systems, EngineSystem_c* system )
{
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
    ms_instance = this;
    CreateCoreSystems();
}

void Engine_c::CreateCoreSystems()
{
    // todo: the configuration system comes first, before the file system, and ReadConfigFile
    // ("Config.xml") and the resource system follow the file system, once they exist.
    FileSystem_c::Create();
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
    engine->Shutdown();
    delete engine;
}

bool Engine_c::Initialise( [[maybe_unused]] int argumentCount, [[maybe_unused]] const char* const* arguments )
{
    m_stopwatch = new Stopwatch_c;
    m_profiler = new Profiler_c;
    m_engineState = new EngineState_c;
    // todo: each argument after the program name becomes a string variable of the namespace
    // GetCommandLineNameSpace() (see SplitCommandLineArgument) once the configuration system exists.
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
    if ( !( seconds <= kMaxFrameTime ) ) // not-a-number too
        return kMaxFrameTime;
    return seconds < kMinFrameTime ? kMinFrameTime : seconds;
}

bool Engine_c::Update()
{
    assert( m_stopwatch && "Update before Initialise" );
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
        m_stopwatch->Start();
        m_frameTime = kFirstFrameTime;
    }
    UpdateSystems();
    return m_quit;
}

void Engine_c::UpdateSystems()
{
    // By index: an update may register or unregister systems.
    for ( s32 i = 0; i < m_updatedSystems.Size(); ++i )
        m_updatedSystems[i]->Update( m_frameTime );
}

void Engine_c::RegisterSystem( EngineSystem_c* system, bool perFrame )
{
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
        EngineSystem_c* system = m_systems.Back();
        system->Shutdown();
        delete system;
        // A system whose destructor unregisters itself has already left both lists.
        if ( !m_systems.IsEmpty() && m_systems.Back() == system )
        {
            m_systems.PopBack();
            EraseSystem( m_updatedSystems, system );
        }
    }
}

void Engine_c::Shutdown()
{
    delete m_engineState;
    m_engineState = nullptr;
    // todo: shut the resource system down here, before any system is destroyed, once it exists.
    DestroySystems();
    delete m_stopwatch;
    m_stopwatch = nullptr;
    delete m_profiler;
    m_profiler = nullptr;
    StrId_c::Cleanup();
}

} // namespace kel
