#pragma once
// The engine singleton at the root of the core. It owns every registered engine system,
// measures the frame time once per frame and hands it to the per-frame systems in
// registration order, and carries the quit flag that ends the main loop (it only ever goes
// from false to true). Get returns the engine from the start of its constructor until
// Destroy. The engine, its lists and the frame time belong to the main thread.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/container/Vector.h"

namespace kel
{

class ConfigFile_c;
class EngineState_c;
class EngineSystem_c;
class Profiler_c;
class Stopwatch_c;

class Engine_c
{
public:
    static constexpr float kFirstFrameTime = 1.0f / 60.0f; // seconds
    static constexpr float kMinFrameTime = 0.0001f;        // seconds
    static constexpr float kMaxFrameTime = 10.0f;          // seconds: a stall advances at most this

    static constexpr const char* kConfigFileName = "Config.xml"; // read at construction

    // Makes the platform engine.
    static Engine_c* Create();
    static Engine_c* Get() { return ms_instance; }
    // Shuts the engine down and deletes it; nothing without an engine.
    static void Destroy();

    // Creates the stopwatch, the profiler and the engine state, turns each argument after
    // the program name into a string variable of GetCommandLineNameSpace() (see
    // SplitCommandLineArgument; a later argument of the same name replaces the value) and
    // creates the platform event managers. Always true.
    virtual bool Initialise( int argumentCount, const char* const* arguments );
    // Measures the frame time and updates the per-frame systems; returns the quit flag.
    virtual bool Update();
    // Monotonic milliseconds; wraps, so callers compare differences. Any thread.
    virtual u32 GetMilliseconds() const = 0;
    // Every system is part of the program: there is nothing to load.
    virtual void LoadSystemModule( [[maybe_unused]] int module ) {}
    virtual bool LoadDLL( [[maybe_unused]] const char* moduleName ) { return true; }
    virtual ~Engine_c();
    // Deletes the engine state, shuts the resource system down (every resource goes while
    // the other systems still exist), destroys every registered system (last registered
    // first), then the stopwatch, the profiler and the configuration file reader, and
    // clears the string-id table last.
    virtual void Shutdown();

    // Updates every per-frame system with the stored frame time, without measuring.
    void UpdateSystems();
    // Appends a system unless it is registered already (the repeat's perFrame is ignored).
    void RegisterSystem( EngineSystem_c* system, bool perFrame );
    // Removes the system from both lists, keeping the order of the others.
    void UnregisterSystem( EngineSystem_c* system );
    // Shuts down and deletes every registered system, last registered first.
    void DestroySystems();
    // Reads kConfigFileName through the mount manager into the configuration system when
    // the file exists there; the result of ConfigFile_c::Read, false without the file.
    bool ReadConfigFile();

    // The measured frame time limited to [kMinFrameTime, kMaxFrameTime] in single
    // precision; not-a-number gives kMaxFrameTime.
    static float ClampFrameTime( double elapsedSeconds );
    static const char* GetCommandLineNameSpace() { return "CommandLineArgs"; }

    float GetFrameTime() const { return m_frameTime; }
    bool IsQuitting() const { return m_quit; }
    void Quit() { m_quit = true; }
    const String_c& GetName() const { return m_name; }
    void SetName( const char* name ) { m_name = name; }
    bool UsesHighResolutionTimer() const { return m_useHighResolutionTimer; }
    void* GetNativeWindowHandle() const { return m_nativeWindowHandle; }
    void SetNativeWindowHandle( void* handle ) { m_nativeWindowHandle = handle; }
    EngineState_c* GetEngineState() const { return m_engineState; }

    Engine_c( const Engine_c& ) = delete;
    Engine_c& operator=( const Engine_c& ) = delete;

protected:
    // Publishes the engine, creates the core systems and reads the configuration file.
    Engine_c();

    bool m_useHighResolutionTimer = false; // copied by every stopwatch at its construction

private:
    // The systems the engine itself makes, in registration order; the configuration file
    // is read as soon as the file system exists, before the systems that may use it.
    void CreateCoreSystems();
    // Sets the command-line variable named by one argument; an unusable one is ignored.
    static void AddCommandLineVariable( const char* argument );

    static Engine_c* ms_instance; // the live engine, null when none

    Vector_c<EngineSystem_c*> m_systems;        // registered systems in registration order; owned
    Vector_c<EngineSystem_c*> m_updatedSystems; // the per-frame subset, same order; not owned
    String_c m_name;                            // window title; "Engine" until the program names it
    ConfigFile_c* m_configFile = nullptr;       // reader of kConfigFileName; owned
    Stopwatch_c* m_stopwatch = nullptr;         // frame timer, from Initialise; owned
    Profiler_c* m_profiler = nullptr;           // from Initialise; owned
    float m_frameTime = kFirstFrameTime;        // seconds, clamped
    EngineState_c* m_engineState = nullptr;     // root program state, from Initialise; owned
    bool m_quit = false;                        // set to end the main loop; never cleared
    void* m_nativeWindowHandle = nullptr;       // written by the window system, read by input
};

} // namespace kel
