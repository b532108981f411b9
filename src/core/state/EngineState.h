#pragma once
// The root program state that the engine creates. It keeps the game-state factories by
// name and can run a program as a loop: create the game state the configuration names,
// push it, and step the engine, the component system and the state tree until the tree
// empties or the engine quits, drawing the deepest game state each step.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/container/HashMap.h"
#include "core/state/State.h"

namespace kel
{

class Engine_c;

class EngineState_c : public State_c
{
public:
    typedef GameState_c* ( *GameStateFactory_t )();

    struct GameStateRegister_s
    {
        const char* name;           // the caller's text, not copied
        GameStateFactory_t factory; // makes a new game state
    };

    ~EngineState_c() override;

    // Stores the factory under the hash of name, replacing an earlier one.
    void RegisterGameState( const char* name, GameStateFactory_t factory );
    // A new game state from the factory registered under the class name (see
    // GameStateClassName), or null.
    GameState_c* CreateGameState( const char* name );
    // The game state named by the string value of the root configuration variable
    // "GameState" (see CreateGameState), or null without that variable.
    GameState_c* CreateConfigGameState();
    // Runs the configured game state until the tree empties or the engine quits, then pops
    // and deletes it. The loop measures its own frames: seconds is not consulted.
    void Update( float seconds ) override;
    // One step: the engine update, the component system and the state tree with the frame
    // time, then the Render of the deepest game state while the tree runs on.
    void UpdateState( Engine_c& engine );
    // Searches below state (at depth) for the deepest game state; among equally deep ones
    // the first found wins. best and bestDepth carry the search.
    static void GetGameStateToRender( State_c* state, s32 depth, s32& bestDepth, GameState_c*& best );
    // Creates and pushes the configured game state; returns it, or null.
    GameState_c* InitPerFrame();
    // One step while the tree runs and the engine does not quit (false); else the quit flag.
    bool UpdatePerFrame();
    // Pops every child and deletes the game state InitPerFrame pushed.
    void ShutdownPerFrame();

    // The registered class name for a configured name: name + "_c" unless it ends in "_c"
    // already or is empty.
    static String_c GameStateClassName( const char* name );

private:
    HashMap_c<u32, GameStateRegister_s> m_gameStates; // by the hash of the name
    GameState_c* m_perFrameState = nullptr;           // from InitPerFrame; owned until ShutdownPerFrame
};

} // namespace kel
