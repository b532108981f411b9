#include "core/state/State.h"
#include "core/config/ConfigSystem.h"
#include "core/engine/TestEngine.h"
#include "core/state/EngineState.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kel
{
namespace
{

// Records every hook call as "<state> <hook>" and still runs the base behaviour.
class RecordingState_c : public State_c
{
public:
    RecordingState_c( const char* name, std::vector<std::string>& log ) : m_log( log ) { SetName( name ); }
    void OnEnter( State_c* state ) override
    {
        Record( "enter" );
        State_c::OnEnter( state );
    }
    void OnExit( State_c* state ) override
    {
        Record( "exit" );
        State_c::OnExit( state );
    }
    void OnSuspend( State_c* state ) override
    {
        Record( "suspend" );
        State_c::OnSuspend( state );
    }
    void OnResume( State_c* state ) override
    {
        Record( "resume" );
        State_c::OnResume( state );
    }

private:
    void Record( const char* hook ) { m_log.push_back( std::string( GetName().c_str() ) + " " + hook ); }
    std::vector<std::string>& m_log;
};

typedef std::vector<std::string> Log_t;

TEST( StateTest, PushSuspendsOnceAndResumesAfterTheLastPop )
{
    Log_t log;
    RecordingState_c root( "root", log ), a( "a", log ), b( "b", log );
    root.OnEnter( nullptr );
    root.PushState( &a );
    root.PushState( &b ); // the root is no longer active: no second suspend
    EXPECT_EQ( log, ( Log_t{ "root enter", "root suspend", "a enter", "b enter" } ) );
    EXPECT_EQ( a.GetParent(), &root );
    EXPECT_FALSE( root.IsActive() );

    log.clear();
    a.Pop();
    EXPECT_FALSE( root.IsActive() );
    b.Pop();
    EXPECT_EQ( log, ( Log_t{ "a exit", "b exit", "root resume" } ) );
    EXPECT_TRUE( root.IsActive() );
    EXPECT_FALSE( root.HasChildren() );
    EXPECT_EQ( a.GetParent(), nullptr );

    log.clear();
    root.PopState( &a ); // no longer a child: nothing happens
    EXPECT_TRUE( log.empty() );
}

TEST( StateTest, AddRemoveAndExitPropagation )
{
    Log_t log;
    RecordingState_c root( "root", log ), a( "a", log ), b( "b", log ), inner( "inner", log );
    root.OnEnter( nullptr );
    root.AddState( &a ); // added, not pushed: the root stays active
    root.AddState( &b );
    a.AddState( &inner );
    EXPECT_TRUE( root.IsActive() );

    log.clear();
    b.Remove(); // one of two children: exits without resuming
    EXPECT_EQ( log, ( Log_t{ "b exit" } ) );
    EXPECT_EQ( root.GetState( &b ), root.GetChildren().end() );

    log.clear();
    a.Remove(); // the only child: popped; the root was active, so no resume
    EXPECT_EQ( log, ( Log_t{ "a exit", "inner exit" } ) );
    EXPECT_TRUE( root.IsActive() );
    EXPECT_TRUE( a.HasChildren() );
}

TEST( StateTest, RootPopPopsEveryChildAndDeletedChildLeaves )
{
    Log_t log;
    RecordingState_c root( "root", log ), a( "a", log );
    auto* b = new RecordingState_c( "b", log );
    root.PushState( &a );
    root.PushState( b );
    delete b; // leaves the root's list
    EXPECT_EQ( root.GetChildren().size(), 1u );

    log.clear();
    root.Pop();
    EXPECT_EQ( log, ( Log_t{ "a exit", "root resume" } ) );
    EXPECT_FALSE( root.HasChildren() );
}

class DrawnState_c : public GameState_c
{
public:
    explicit DrawnState_c( const char* name ) { SetName( name ); }
    void Render() override { ++renderCount; }
    int renderCount = 0;
};

TEST( StateTest, DeepestFirstGameStateIsRendered )
{
    State_c root, plain;
    DrawnState_c depth1( "depth1" ), first2( "first2" ), second2( "second2" );
    root.AddState( &depth1 );
    depth1.AddState( &first2 );
    root.AddState( &plain );
    plain.AddState( &second2 );
    s32 bestDepth = -1;
    GameState_c* best = nullptr;
    EngineState_c::GetGameStateToRender( &root, 0, bestDepth, best );
    EXPECT_EQ( best, &first2 );
    EXPECT_EQ( bestDepth, 2 );
}

TEST( StateTest, GameStateClassName )
{
    struct Case_s
    {
        const char* name;
        const char* want;
    };
    const Case_s cases[] = {
        { "Menu", "Menu_c" },     { "Menu_c", "Menu_c" },
        { "Logic", "Logic_c" },   // ends in "c" but not in "_c"
        { "Title_", "Title__c" }, // ends in "_" but not in "_c"
        { "c", "c_c" },           { "", "" },
    };
    for ( const Case_s& c : cases )
        EXPECT_STREQ( EngineState_c::GameStateClassName( c.name ).c_str(), c.want ) << c.name;
}

// Game state that quits the engine after a number of updates.
class QuittingState_c : public DrawnState_c
{
public:
    QuittingState_c() : DrawnState_c( "quitting" ) { ++ms_liveCount; }
    ~QuittingState_c() override { --ms_liveCount; }
    void Update( float seconds ) override
    {
        DrawnState_c::Update( seconds );
        if ( ++updateCount == 3 )
            Engine_c::Get()->Quit();
    }
    int updateCount = 0;
    static inline int ms_liveCount = 0;
};

TEST( StateTest, EngineStateRegistryAndPerFrameSteps )
{
    TestEngine_c::Start();
    EngineState_c* engineState = Engine_c::Get()->GetEngineState();
    ASSERT_NE( engineState, nullptr );
    engineState->RegisterGameState( "Quitting_c", []() -> GameState_c* { return new QuittingState_c; } );
    GameState_c* made = engineState->CreateGameState( "Quitting" );
    ASSERT_NE( made, nullptr );
    EXPECT_EQ( engineState->CreateGameState( "Missing" ), nullptr );

    // Stepped by hand as the per-frame loop would, with the state pushed directly.
    auto* state = static_cast<QuittingState_c*>( made );
    engineState->PushState( state );
    EXPECT_FALSE( engineState->UpdatePerFrame() );
    EXPECT_FALSE( engineState->UpdatePerFrame() );
    EXPECT_FALSE( engineState->UpdatePerFrame() ); // quits during this step: no render
    EXPECT_TRUE( engineState->UpdatePerFrame() );
    EXPECT_EQ( state->updateCount, 3 );
    EXPECT_EQ( state->renderCount, 2 );
    engineState->Pop();
    delete state;
    EXPECT_EQ( QuittingState_c::ms_liveCount, 0 );
    Engine_c::Destroy();
}

// Sets the root configuration variable "GameState".
void ConfigureGameState( const char* value )
{
    ConfigSystem_c::Get()->AddStringVariable( "GameState", "", value, false, false )->SetString( value );
}

TEST( StateTest, GameStateVariableSelectsTheState )
{
    TestEngine_c::Start();
    EngineState_c* engineState = Engine_c::Get()->GetEngineState();
    engineState->RegisterGameState( "Quitting_c", []() -> GameState_c* { return new QuittingState_c; } );
    EXPECT_EQ( engineState->CreateConfigGameState(), nullptr ); // no variable

    struct Case_s
    {
        const char* value;
        bool found;
    };
    const Case_s cases[] = {
        { "Quitting", true }, // the class suffix is added
        { "Quitting_c", true },
        { "Missing", false },
        { "", false },
    };
    for ( const Case_s& c : cases )
    {
        ConfigureGameState( c.value );
        GameState_c* state = engineState->CreateConfigGameState();
        EXPECT_EQ( state != nullptr, c.found ) << c.value;
        delete state;
    }

    // The per-frame steps push the configured state and delete it at the end.
    ConfigureGameState( "Quitting" );
    GameState_c* pushed = engineState->InitPerFrame();
    ASSERT_NE( pushed, nullptr );
    EXPECT_EQ( QuittingState_c::ms_liveCount, 1 );
    EXPECT_EQ( pushed->GetParent(), engineState );
    EXPECT_FALSE( engineState->UpdatePerFrame() );
    EXPECT_EQ( static_cast<QuittingState_c*>( pushed )->updateCount, 1 );
    engineState->ShutdownPerFrame();
    EXPECT_FALSE( engineState->HasChildren() );
    EXPECT_EQ( QuittingState_c::ms_liveCount, 0 );

    // The loop runs the configured state until it quits the engine, then deletes it.
    engineState->Update( 0.0f );
    EXPECT_TRUE( Engine_c::Get()->IsQuitting() );
    EXPECT_FALSE( engineState->HasChildren() );
    EXPECT_EQ( QuittingState_c::ms_liveCount, 0 );
    Engine_c::Destroy();
}

} // namespace
} // namespace kel
