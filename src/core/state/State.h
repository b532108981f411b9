#pragma once
// A node of the tree of program states, with stack-like push and pop: a state that pushes
// a child is suspended until its last child is popped. A state is active from entry or
// resumption until it is suspended; exit leaves its own flag alone and only passes down to
// its active children. A child has one parent at a time. States are owned by whoever
// created them: the tree links them but never deletes them, and a state that is deleted
// leaves its parent's list and frees its children from itself.

#include "core/common/String.h"

#include <list>

namespace kel
{

class State_c
{
public:
    typedef std::list<State_c*> StateList_t;

    State_c() = default;
    virtual ~State_c();
    State_c( const State_c& ) = delete;
    State_c& operator=( const State_c& ) = delete;

    // Appends the child and enters it, suspending this state when it is active.
    virtual void PushState( State_c* child );
    // Exits and unlinks the child; this state resumes when it was suspended and has no
    // child left. Nothing for a state that is not a child.
    virtual void PopState( State_c* child );
    // The parent's PopState of this state; a root pops all its children, first first.
    virtual void Pop();
    // As PushState, without suspending this state.
    virtual void AddState( State_c* child );
    // Exits and unlinks one of several children without resuming this state; an only
    // child is popped. Nothing for a state that is not a child.
    virtual void RemoveState( State_c* child );
    // The parent's RemoveState of this state.
    virtual void Remove();
    // Updates every child in order; a child may unlink itself while updating.
    virtual void Update( float seconds );
    virtual void OnEnter( State_c* state );
    // Passes the exit to every active child; this state's flag is unchanged.
    virtual void OnExit( State_c* state );
    virtual void OnSuspend( State_c* state );
    virtual void OnResume( State_c* state );

    // The child's position in the children, or their end.
    StateList_t::iterator GetState( State_c* child );

    const String_c& GetName() const { return m_name; }
    void SetName( const char* name ) { m_name = name; }
    State_c* GetParent() const { return m_parent; }
    const StateList_t& GetChildren() const { return m_children; }
    bool HasChildren() const { return !m_children.empty(); }
    bool IsActive() const { return m_active; }
    bool IsGameState() const { return m_gameState; }

protected:
    bool m_gameState = false; // set by game states, the states that draw

private:
    // Takes the child out of the list at position.
    void Unlink( StateList_t::iterator position );

    String_c m_name;
    State_c* m_parent = nullptr; // null for a root
    StateList_t m_children;      // in order of addition; the states are not owned
    bool m_active = false;
};

// A state that draws.
class GameState_c : public State_c
{
public:
    GameState_c() { m_gameState = true; }
    virtual void Render() = 0;
};

} // namespace kel
