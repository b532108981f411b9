/*
 * Checks the engine's frame timing, the life of its registered systems and the parsing of command
 * line arguments. The timing and registration tests use a test engine whose clock moves only when
 * told to, so frame times can be predicted; one test runs the platform engine against the real
 * clock. Each test that starts an engine destroys it at the end, since the engine is reached
 * through a global and would otherwise leak into the next test.
 */
#include "Core/Engine/Engine.h"
#include "Core/Common/Platform.h"
#include "Core/ComponentSystem/ComponentSystem.h"
#include "Core/Engine/CommandLine.h"
#include "Core/Engine/EngineSystem.h"
#include "Core/Engine/OsxEngine.h"
#include "Core/Engine/TestEngine.h"
#include "Core/Event/EventSystem.h"
#include "Core/Event/PlatformEvents.h"
#include "Core/File/FileSystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kel
{
namespace
{

TEST( EngineTest, ClampFrameTime )
{
    struct Case_s
    {
        double elapsed;
        float want;
    };
    const Case_s cases[] = {
        { 25.0, 10.0f },  // a stall advances at most 10 s
        { 20e-6, 1e-4f }, // 20 us rounds up to the minimum
        { 0.0, 1e-4f },      { -1.0, 1e-4f }, { 0.5, 0.5f },
        { 10.0, 10.0f },     { NAN, 10.0f }, // not-a-number is treated as a stall
        { INFINITY, 10.0f },
    };
    // Exact comparison is fine here: each result is either a limit or 0.5, which float and double
    // both hold exactly.
    for ( const Case_s& c : cases )
        EXPECT_EQ( Engine_c::ClampFrameTime( c.elapsed ), c.want ) << c.elapsed;
}

TEST( EngineTest, FrameTimeFirstFrameThenMeasured )
{
    // Advance counts in milliseconds while GetFrameTime is in seconds, so 50 below becomes 0.05.
    TestEngine_c* engine = TestEngine_c::Start();
    engine->Advance( 5000 ); // time before the first update does not count
    EXPECT_FALSE( engine->Update() );
    // With no earlier update to measure from, the first frame gets a fixed 1/60 s.
    EXPECT_EQ( engine->GetFrameTime(), 1.0f / 60.0f );

    // 25 s pass, and the frame time is cut to the 10 s limit.
    engine->Advance( 25000 );
    engine->Update();
    EXPECT_EQ( engine->GetFrameTime(), 10.0f );

    engine->Update(); // no time passed
    EXPECT_EQ( engine->GetFrameTime(), 1e-4f );

    engine->Advance( 50 );
    engine->Update();
    EXPECT_FLOAT_EQ( engine->GetFrameTime(), 0.05f );

    // Update returns true once the engine has been asked to quit, and false before that.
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
    void Update( float seconds ) override { m_log.push_back( m_name + " " + std::to_string( seconds ) ); }
    void Shutdown() override { m_log.push_back( "shutdown " + m_name ); }

private:
    std::string m_name;
    // A reference, so the log must outlive the engine, which deletes the systems still registered.
    std::vector<std::string>& m_log;
};

// Leaves the engine in its destructor, as systems with a static instance may.
class SelfUnregisteringSystem_c : public RecordingSystem_c
{
public:
    using RecordingSystem_c::RecordingSystem_c;
    // Runs before the base destructor, so the system has already left the engine when "delete" is
    // logged. Destroy must cope with its list changing during the delete.
    ~SelfUnregisteringSystem_c() override { UnregisterSystem(); }
};

TEST( EngineTest, RegistrationUpdateAndShutdownOrder )
{
    std::vector<std::string> log;
    TestEngine_c* engine = TestEngine_c::Start();
    // Allocated with new because Engine_c::Destroy deletes them; only gone, which is unregistered
    // first, is deleted by the test.
    auto* a = new RecordingSystem_c( "a", log );
    auto* b = new RecordingSystem_c( "b", log );
    auto* c = new SelfUnregisteringSystem_c( "c", log );
    auto* d = new RecordingSystem_c( "d", log );
    auto* gone = new RecordingSystem_c( "gone", log );
    a->RegisterSystem( true );
    b->RegisterSystem( false );
    c->RegisterSystem( true );
    gone->RegisterSystem( true );
    d->RegisterSystem( true );
    // Neither repeat moves a system: b stays second and, as first registered with false, gets no
    // updates.
    b->RegisterSystem( true ); // a repeat, its per-frame flag ignored
    a->RegisterSystem( true );
    gone->UnregisterSystem(); // the others keep their order
    delete gone;

    engine->Update();
    // Formatted as Update does it, so the strings match despite rounding to six decimals.
    const std::string frame = std::to_string( 1.0f / 60.0f );
    EXPECT_EQ( log, ( std::vector<std::string>{ "delete gone", "a " + frame, "c " + frame, "d " + frame } ) );

    log.clear();
    // Checked while the engine lives, so that the null checks after Destroy prove a change.
    ASSERT_NE( EventSystem_c::Get(), nullptr );
    ASSERT_NE( ComponentSystem_c::Get(), nullptr );
    ASSERT_NE( SuspendEventManager_t::Get(), nullptr );
    ASSERT_NE( ResumeEventManager_t::Get(), nullptr );
    Engine_c::Destroy();
    // Systems go in reverse order of registration, each shut down and deleted before the next one
    // is touched, and c appears once although it unregisters itself.
    EXPECT_EQ( log, ( std::vector<std::string>{ "shutdown d", "delete d", "shutdown c", "delete c",
                                                "shutdown b", "delete b", "shutdown a", "delete a" } ) );
    EXPECT_EQ( Engine_c::Get(), nullptr );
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
    engine->Update();
    // Only lower limits are tested after the sleep, as a busy machine may sleep longer.
    Platform_c::SleepThread( 20000 );
    engine->Update();
    EXPECT_GE( engine->GetFrameTime(), 0.015f );
    // Unsigned subtraction gives the right difference even if the counter wraps between the
    // readings.
    EXPECT_GE( u32( engine->GetMilliseconds() - before ), 15u );
    Engine_c::Destroy();
}

TEST( EngineTest, SplitCommandLineArgument )
{
    struct Case_s
    {
        const char* argument;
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
        CommandLineVariable_s variable;
        // Stops the test on a mismatch, so the name and value are never compared after an
        // unexpected rejection.
        ASSERT_EQ( SplitCommandLineArgument( c.argument, variable ), c.valid ) << c.argument;
        if ( !c.valid )
            continue;
        EXPECT_STREQ( variable.name.c_str(), c.name ) << c.argument;
        EXPECT_STREQ( variable.value.c_str(), c.value ) << c.argument;
    }
}

} // namespace
} // namespace kel
