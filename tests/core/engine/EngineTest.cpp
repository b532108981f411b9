/*
 * Tests the engine from construction to shutdown: frame timing, system registration, command line
 * arguments, the config file and the order of teardown. TestEngine_c supplies a clock that the
 * tests move by hand, while one test runs the platform engine against real time. The engine and
 * its systems are reached through static Get() functions, so a test that creates an engine
 * destroys it before the next is made. The order of events is checked through a log of strings
 * that the helper classes append to.
 */
#include "core/engine/Engine.h"
#include "core/common/Platform.h"
#include "core/componentsystem/ComponentSystem.h"
#include "core/config/ConfigSystem.h"
#include "core/engine/CommandLine.h"
#include "core/engine/EngineSystem.h"
#include "core/engine/OsxEngine.h"
#include "core/engine/TestEngine.h"
#include "core/event/EventSystem.h"
#include "core/event/PlatformEvents.h"
#include "core/file/FileSystem.h"
#include "core/file/TempFolder.h"
#include "core/resource/ResourceSystem.h"
#include "core/resource/TestResource.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <limits.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kel
{
namespace
{

TEST( EngineTest, ClampFrameTime )
{
    struct Case_s
    {
        // Seconds, in double precision; the clamped result is a float.
        double elapsed;
        float want;
    };
    // The limits are 1e-4 s and 10 s, both inclusive. Values between them pass through, and 0.5 is
    // exact in both types, so the comparison below can be exact.
    const Case_s cases[] = {
        { 25.0, 10.0f },  // a stall advances at most 10 s
        { 20e-6, 1e-4f }, // 20 us rounds up to the minimum
        { 0.0, 1e-4f },      { -1.0, 1e-4f }, { 0.5, 0.5f },
        { 10.0, 10.0f },     { NAN, 10.0f }, // not-a-number is treated as a stall
        { INFINITY, 10.0f },
    };
    for ( const Case_s& c : cases )
        EXPECT_EQ( Engine_c::ClampFrameTime( c.elapsed ), c.want ) << c.elapsed;
}

TEST( EngineTest, FrameTimeFirstFrameThenMeasured )
{
    TestEngine_c* engine = TestEngine_c::Start();
    engine->Advance( 5000 ); // time before the first update does not count
    EXPECT_FALSE( engine->Update() );
    // The first update has no earlier one to measure from, so it reports a nominal sixtieth of a
    // second.
    EXPECT_EQ( engine->GetFrameTime(), 1.0f / 60.0f );

    engine->Advance( 25000 );
    engine->Update();
    // Advance() counts milliseconds: 25000 is 25 s, which the clamp cuts to 10.
    EXPECT_EQ( engine->GetFrameTime(), 10.0f );

    engine->Update(); // no time passed
    EXPECT_EQ( engine->GetFrameTime(), 1e-4f );

    engine->Advance( 50 );
    engine->Update();
    // 50 ms lies within the limits and is reported as measured; the comparison allows for rounding
    // in the conversion to seconds.
    EXPECT_FLOAT_EQ( engine->GetFrameTime(), 0.05f );

    // Quitting only raises a request, which the next Update() reports by returning true.
    // Destroying the engine remains the caller's job.
    engine->Quit();
    EXPECT_TRUE( engine->Update() );
    Engine_c::Destroy();
}

// Records its updates, shutdown and destruction in a shared log.
class RecordingSystem_c : public EngineSystem_c
{
public:
    RecordingSystem_c( const char* name, std::vector<std::string>& log ) : m_name( name ), m_log( log ) {}
    ~RecordingSystem_c() override { m_log.push_back( "delete " + m_name ); }
    // std::to_string writes six decimals, so a first frame reads "0.016667". The tests build the
    // expected text with the same call.
    void Update( float seconds ) override { m_log.push_back( m_name + " " + std::to_string( seconds ) ); }
    void Shutdown() override { m_log.push_back( "shutdown " + m_name ); }

private:
    std::string m_name;
    // Held by reference and written to even by the destructor, so the log must outlive the engine
    // that deletes the system.
    std::vector<std::string>& m_log;
};

// Leaves the engine in its destructor, as systems with a static instance may.
class SelfUnregisteringSystem_c : public RecordingSystem_c
{
public:
    using RecordingSystem_c::RecordingSystem_c;
    // When Engine_c::Destroy() deletes the system, this calls back into the engine in the middle
    // of its teardown. The other systems must still be reached, and this one must not be deleted
    // twice.
    ~SelfUnregisteringSystem_c() override { UnregisterSystem(); }
};

TEST( EngineTest, RegistrationUpdateAndShutdownOrder )
{
    std::vector<std::string> log;
    TestEngine_c* engine = TestEngine_c::Start();
    auto* a = new RecordingSystem_c( "a", log );
    auto* b = new RecordingSystem_c( "b", log );
    auto* c = new SelfUnregisteringSystem_c( "c", log );
    auto* d = new RecordingSystem_c( "d", log );
    auto* gone = new RecordingSystem_c( "gone", log );
    a->RegisterSystem( true );
    // Not updated per frame, so b is missing from the frame's log below, yet it is shut down and
    // deleted like the others.
    b->RegisterSystem( false );
    c->RegisterSystem( true );
    gone->RegisterSystem( true );
    d->RegisterSystem( true );
    b->RegisterSystem( true ); // a repeat, its per-frame flag ignored
    a->RegisterSystem( true );
    // Unregistering hands the system back to the caller, which is why the test deletes it itself
    // and no shutdown is logged for it.
    gone->UnregisterSystem(); // the others keep their order
    delete gone;

    engine->Update();
    const std::string frame = std::to_string( 1.0f / 60.0f );
    // Updates follow the order of first registration, so the repeated calls for a and b neither
    // move them nor update them twice. The flag of b's second call has no effect either.
    EXPECT_EQ( log, ( std::vector<std::string>{ "delete gone", "a " + frame, "c " + frame, "d " + frame } ) );

    log.clear();
    // The engine's own systems must exist now, or the null checks after Destroy() would prove
    // nothing.
    ASSERT_NE( ConfigSystem_c::Get(), nullptr );
    ASSERT_NE( ResourceSystem_c::Get(), nullptr );
    ASSERT_NE( EventSystem_c::Get(), nullptr );
    ASSERT_NE( ComponentSystem_c::Get(), nullptr );
    ASSERT_NE( SuspendEventManager_t::Get(), nullptr );
    ASSERT_NE( ResumeEventManager_t::Get(), nullptr );
    Engine_c::Destroy();
    // Systems go in reverse order of registration, each one shut down and deleted before the next
    // is touched. A system can therefore still use those registered before it while it shuts down.
    EXPECT_EQ( log, ( std::vector<std::string>{ "shutdown d", "delete d", "shutdown c", "delete c",
                                                "shutdown b", "delete b", "shutdown a", "delete a" } ) );
    EXPECT_EQ( Engine_c::Get(), nullptr );
    EXPECT_EQ( ConfigSystem_c::Get(), nullptr );
    EXPECT_EQ( ResourceSystem_c::Get(), nullptr );
    EXPECT_EQ( EventSystem_c::Get(), nullptr );
    EXPECT_EQ( ComponentSystem_c::Get(), nullptr );
    EXPECT_EQ( SuspendEventManager_t::Get(), nullptr );
    EXPECT_EQ( ResumeEventManager_t::Get(), nullptr );
}

TEST( EngineTest, PlatformEngineClockAndStopwatch )
{
    Engine_c* engine = Engine_c::Create();
    EXPECT_EQ( Engine_c::Get(), engine );
    EXPECT_TRUE( engine->UsesHighResolutionTimer() );
    EXPECT_NE( FileSystem_c::Get(), nullptr );
    EXPECT_STREQ( engine->GetName().c_str(), "Engine" );
    EXPECT_TRUE( engine->LoadDLL( "kelInput" ) );
    const u32 before = engine->GetMilliseconds();
    engine->Initialise( 0, nullptr );
    // Sets the starting time for the measurement. Without it the update after the sleep would be
    // the first and report the nominal 1/60 s, which also passes the check below.
    engine->Update();
    // The argument is in microseconds, so this is 20 ms. The checks ask for only 15 ms, leaving
    // room for coarse timers.
    Platform_c::SleepThread( 20000 );
    engine->Update();
    EXPECT_GE( engine->GetFrameTime(), 0.015f );
    // Unsigned subtraction gives the right difference even if the millisecond counter wraps
    // between the two readings.
    EXPECT_GE( u32( engine->GetMilliseconds() - before ), 15u );
    Engine_c::Destroy();
}

TEST( EngineTest, SplitCommandLineArgument )
{
    struct Case_s
    {
        const char* argument;
        // When false, the name and value of the row are not compared.
        bool valid;
        const char* name;
        const char* value;
    };
    const Case_s cases[] = {
        { "level=2", true, "level", "2" },
        { "fullscreen", true, "fullscreen", "fullscreen" }, // one part names itself
        { "width=", true, "width=", "width=" },             // a trailing "=" is ignored: one part
        { "=x", true, "=x", "=x" },                         // so is a leading one
        { "a==b", true, "a", "b" },                         // a run of "=" is one separator
        { "==a=b==", true, "a", "b" },
        { "a=b=c", false, "", "" }, // three parts
        { "=", false, "", "" },
        { "", false, "", "" },
    };
    for ( const Case_s& c : cases )
    {
        // A new variable for each case, so a result cannot be left over from the row before.
        CommandLineVariable_s variable;
        ASSERT_EQ( SplitCommandLineArgument( c.argument, variable ), c.valid ) << c.argument;
        if ( !c.valid )
            continue;
        EXPECT_STREQ( variable.name.c_str(), c.name ) << c.argument;
        EXPECT_STREQ( variable.value.c_str(), c.value ) << c.argument;
    }
}

TEST( EngineTest, CommandLineArgumentsBecomeStringVariables )
{
    // The constructor already provides the config system, so a variable can be added before
    // Initialise() reads the arguments.
    Engine_c* engine = new TestEngine_c;
    const char* space = Engine_c::GetCommandLineNameSpace();
    // Starts as the int 3, so that "count=7" meets an existing variable of another type.
    ConfigSystem_c::Get()->AddIntVariable( "count", space, 3, true, true );
    // Laid out like argv, with the program name first. "level" appears twice to show that the
    // later value wins.
    const char* arguments[] = { "lantern", "level=1", "fullscreen", "width=",  "=x",   "a==b",
                                "a=b=c",   "=",       "count=7",    "level=2", "==y==" };
    engine->Initialise( int( std::size( arguments ) ), arguments );

    struct Case_s
    {
        const char* name;
        const char* value; // null: no such variable
    };
    // The rows for "b", "c", "x" and "y" make sure that pieces of a rejected or trimmed argument
    // do not turn up as variables. For example, "=x" is stored under its whole text and not under
    // "x".
    const Case_s cases[] = {
        { "level", "2" },               // a later argument replaces the value
        { "fullscreen", "fullscreen" }, // one part: the whole argument names itself
        { "width=", "width=" },         // the trailing "=" is ignored: one part
        { "=x", "=x" },                 // so is a leading one
        { "==y==", "==y==" },           // and both
        { "a", "b" },                   // a run of "=" is one separator
        { "count", "7" },               // an existing int variable becomes a string
        { "a=b=c", nullptr },           // three parts are ignored
        { "b", nullptr },
        { "c", nullptr },
        { "=", nullptr },
        { "x", nullptr },
        { "y", nullptr },
        { "lantern", nullptr }, // the program name is no argument
    };
    for ( const Case_s& c : cases )
    {
        const ConfigVariable_c* variable = ConfigSystem_c::Get()->GetVariable( c.name, space );
        if ( !c.value )
        {
            EXPECT_EQ( variable, nullptr ) << c.name;
            continue;
        }
        ASSERT_NE( variable, nullptr ) << c.name;
        EXPECT_EQ( variable->GetType(), ConfigVariable_c::kString ) << c.name;
        EXPECT_STREQ( variable->GetString().c_str(), c.value ) << c.name;
    }
    EXPECT_EQ( ConfigSystem_c::Get()->GetVariable( "level", "" ), nullptr ); // not in the root
    Engine_c::Destroy();
}

// Makes a folder the current one for its lifetime.
class CurrentFolder_c
{
public:
    // The old folder must be read before changing to the new one. EXPECT is used because the
    // ASSERT macros return from the function, which a constructor or destructor does not permit.
    explicit CurrentFolder_c( const char* path )
    {
        EXPECT_NE( getcwd( m_previous, sizeof( m_previous ) ), nullptr );
        EXPECT_EQ( chdir( path ), 0 );
    }
    ~CurrentFolder_c() { EXPECT_EQ( chdir( m_previous ), 0 ); }

private:
    // An absolute path, as getcwd() returns it, so the way back does not depend on the folder
    // current at the time.
    char m_previous[PATH_MAX];
};

TEST( EngineTest, ConfigFileIsReadFromTheCurrentFolderAtConstruction )
{
    TempFolder_c folder;
    folder.WriteFile( "Config.xml", "<?xml version=\"1.0\" ?>\n"
                                    "<string GameState=\"Title\"/>\n"
                                    "<namespace Name=\"Audio\"><int Volume=\"7\"/></namespace>\n" );
    {
        CurrentFolder_c current( folder.c_str() );
        // The constructor reads Config.xml from the current folder, so the folder has to be
        // changed first. Initialise() is not needed for this.
        Engine_c* engine = new TestEngine_c;
        const ConfigVariable_c* gameState = ConfigSystem_c::Get()->GetVariable( "GameState", "" );
        ASSERT_NE( gameState, nullptr );
        EXPECT_STREQ( gameState->GetString().c_str(), "Title" );
        const ConfigVariable_c* volume = ConfigSystem_c::Get()->GetVariable( "Volume", "Audio" );
        ASSERT_NE( volume, nullptr );
        EXPECT_EQ( volume->GetInt(), 7 );
        EXPECT_TRUE( engine->ReadConfigFile() ); // read again, into the same variables
        Engine_c::Destroy();
    }
    {
        // Declared before the folder change so that it is destroyed after it: the process has left
        // the folder by the time the folder object goes.
        TempFolder_c empty;
        CurrentFolder_c current( empty.c_str() );
        Engine_c* engine = new TestEngine_c;
        // The value read in the first block went away with that engine's config system.
        EXPECT_EQ( ConfigSystem_c::Get()->GetVariable( "GameState", "" ), nullptr );
        // This variable exists without any file, which shows that the config system is running and
        // that only the file's values are absent.
        EXPECT_NE( ConfigSystem_c::Get()->GetVariable( "ShowAllVars", "Config" ), nullptr );
        EXPECT_FALSE( engine->ReadConfigFile() );
        Engine_c::Destroy();
    }
}

// Logs its deletion, to show when resources go relative to the systems.
class LoggedResource_c : public TestResource_c
{
public:
    ~LoggedResource_c() override { ms_log->push_back( "delete resource" ); }
    // Static because the resource system creates the resource from its name, leaving the test no
    // constructor call to pass the log through. It must be set before a resource of this class is
    // destroyed.
    static inline std::vector<std::string>* ms_log = nullptr;
};

TEST( EngineTest, ResourcesGoBeforeAnySystemIsDestroyed )
{
    std::vector<std::string> log;
    LoggedResource_c::ms_log = &log;
    TestEngine_c::Start();
    ( new RecordingSystem_c( "late", log ) )->RegisterSystem( false );
    TestResource_c::ms_classId = ResourceSystem_c::Get()->RegisterResourceClass( "LoggedResource_c" );
    // A negative id means that the registration failed, and the load below would have no class to
    // work with.
    ASSERT_GE( TestResource_c::ms_classId, 0 );
    // Still held by the resource system when the engine shuts down.
    EXPECT_NE( ResourceSystem_c::Get()->LoadPtr<LoggedResource_c>( "kept", false ), nullptr );
    Engine_c::Destroy();
    // The resource goes before the first Shutdown() call, not just before the systems are deleted.
    // Its destructor can therefore still rely on a registered system.
    EXPECT_EQ( log, ( std::vector<std::string>{ "delete resource", "shutdown late", "delete late" } ) );
    // The id belonged to the resource system just destroyed, but the static outlives it; resetting
    // it keeps a stale id from later tests.
    TestResource_c::ms_classId = -1;
}

} // namespace
} // namespace kel
