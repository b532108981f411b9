/*
 * Builds game states from registered factories and steps the engine with them, in one of two ways.
 * Update owns the whole loop and returns when the tree is empty or the engine quits; alternatively
 * a host calls InitPerFrame once, UpdatePerFrame for each frame and ShutdownPerFrame at the end.
 * Both ways create the state through CreateConfigGameState and share UpdateState as the single
 * step.
 */
#include "core/state/EngineState.h"

#include "core/algorithm/Hash.h"
#include "core/componentsystem/ComponentSystem.h"
#include "core/config/ConfigSystem.h"
#include "core/engine/Engine.h"

#include <cassert>

namespace kel
{

namespace
{
constexpr const char* kClassSuffix = "_c";
constexpr s32 kClassSuffixLength = 2;
constexpr const char* kGameStateVariable = "GameState"; // root configuration variable
} // namespace

EngineState_c::~EngineState_c()
{
    delete m_perFrameState;
}

void EngineState_c::RegisterGameState( const char* name, GameStateFactory_t factory )
{
    // CreateGameState looks up the suffixed name, so it does not find a factory registered as
    // "Menu", while one registered as "Menu_c" serves both "Menu" and "Menu_c".
    m_gameStates[Hash( name )] = { name, factory };
}

String_c EngineState_c::GameStateClassName( const char* name )
{
    String_c className( name );
    const s32 length = className.length();
    const bool hasSuffix =
        length >= kClassSuffixLength &&
        className.compare( length - kClassSuffixLength, kClassSuffixLength, kClassSuffix ) == 0;
    if ( length > 0 && !hasSuffix )
        className += kClassSuffix;
    return className;
}

GameState_c* EngineState_c::CreateGameState( const char* name )
{
    const String_c className = GameStateClassName( name );
    const HashMap_c<u32, GameStateRegister_s>::Node_c* node =
        m_gameStates.Lookup( Hash( className.c_str() ) );
    return node && node->m_value.factory ? node->m_value.factory() : nullptr;
}

GameState_c* EngineState_c::CreateConfigGameState()
{
    ConfigSystem_c* config = ConfigSystem_c::Get();
    const ConfigVariable_c* variable = config ? config->GetVariable( kGameStateVariable, "" ) : nullptr;
    return variable ? CreateGameState( variable->GetString().c_str() ) : nullptr;
}

void EngineState_c::Update( float )
{
    Engine_c* engine = Engine_c::Get();
    assert( engine && "the engine state runs inside the engine" );
    if ( !engine )
        return;
    GameState_c* gameState = CreateConfigGameState();
    if ( gameState )
        PushState( gameState );
    while ( HasChildren() && !engine->IsQuitting() )
        UpdateState( *engine );
    if ( gameState )
    {
        // Popping comes before the delete so that the state gets its OnExit; its destructor would
        // only unlink it.
        Pop();
        delete gameState;
    }
}

void EngineState_c::UpdateState( Engine_c& engine )
{
    engine.Update();
    const float seconds = engine.GetFrameTime();
    if ( ComponentSystem_c* components = ComponentSystem_c::Get() )
        components->Update( seconds );
    // The qualified call updates the children; this class's own Update would start a nested loop.
    // The tree may be empty afterwards, hence the check before drawing.
    State_c::Update( seconds );
    if ( !HasChildren() || engine.IsQuitting() )
        return;
    s32 bestDepth = -1;
    GameState_c* best = nullptr;
    GetGameStateToRender( this, 0, bestDepth, best );
    if ( best )
        best->Render();
}

void EngineState_c::GetGameStateToRender( State_c* state, s32 depth, s32& bestDepth, GameState_c*& best )
{
    for ( State_c* child : state->GetChildren() )
        GetGameStateToRender( child, depth + 1, bestDepth, best );
    // Children are searched first and only a greater depth wins: of two game states at depth 1 the
    // first stays, and one at depth 2 beats its parent.
    if ( state->IsGameState() && depth > bestDepth )
    {
        bestDepth = depth;
        best = static_cast<GameState_c*>( state );
    }
}

GameState_c* EngineState_c::InitPerFrame()
{
    m_perFrameState = CreateConfigGameState();
    if ( m_perFrameState )
        PushState( m_perFrameState );
    return m_perFrameState;
}

bool EngineState_c::UpdatePerFrame()
{
    Engine_c* engine = Engine_c::Get();
    if ( !engine )
        return true;
    if ( HasChildren() && !engine->IsQuitting() )
    {
        UpdateState( *engine );
        return false;
    }
    return engine->IsQuitting();
}

void EngineState_c::ShutdownPerFrame()
{
    Pop();
    delete m_perFrameState;
    // The destructor deletes this pointer too, so it must be null by then.
    m_perFrameState = nullptr;
}

} // namespace kel
